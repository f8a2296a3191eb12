// The thread that makes previews while the dialog goes on: each change of the conditions asks
// for a new one, a newer request abandons an older one, and the latest finished is kept.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "dialog/dialog_state.h"
#include "preview/preview.h"

namespace orv::preview {

class PreviewWorker {
  public:
    // open makes the previewer on the worker thread (reading the interface file there, not on
    // the caller's); ready is called on the worker thread whenever a newer preview is finished,
    // so that the binding can take it on its own thread.
    PreviewWorker(std::function<std::unique_ptr<Previewer>()> open, std::function<void()> ready);
    // Abandons what is being made and waits for the thread.
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // A preview of this state of the dialog, instead of any asked for before.
    void request(const DialogState& state);
    // The latest finished preview, and the number of its request (from 1); null before one.
    std::shared_ptr<const Preview> latest() const;
    std::uint64_t latest_number() const;
    // Whether every request so far has finished or been abandoned for a newer one that has.
    bool idle() const;

  private:
    void run();

    std::function<std::unique_ptr<Previewer>()> open_;
    std::function<void()> ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<DialogState> pending_;
    std::uint64_t requested_ = 0;  // the number of the newest request
    std::uint64_t finished_ = 0;   // the number of the latest finished preview
    bool working_ = false;
    bool stop_ = false;
    std::shared_ptr<const Preview> latest_;
    std::thread thread_;  // last: it starts when everything else is ready
};

}  // namespace orv::preview
