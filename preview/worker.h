// The threads that work while the dialog goes on: a worker that does only the newest of its
// requests, and on it the thread that makes previews and those that paint them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "dialog/dialog_state.h"
#include "preview/preview.h"

namespace orv::preview {

// A thread that does one job at a time, the newest asked for. A request replaces one still
// waiting, and a job being done is abandoned at its next look at abandoned(), so that a quick
// run of changes costs one job, not one for each. Requests are numbered from 1; the result of
// the latest job finished is kept with its number until it is taken or a newer one comes.
//
// work(job, abandoned) runs on the thread and returns the job's result, or nothing when it was
// abandoned or failed; ready() is called on the thread whenever a newer result is kept, so that
// the caller can take it on its own thread.
template <typename Job, typename Result>
class NewestRequestWorker {
  public:
    using Work = std::function<std::optional<Result>(const Job&, const std::function<bool()>&)>;
    struct Finished {
        Result result;
        std::uint64_t number = 0;
    };

    NewestRequestWorker(Work work, std::function<void()> ready)
        : work_(std::move(work)), ready_(std::move(ready)), thread_([this] { run(); }) {}
    // Abandons what is being done and waits for the thread.
    ~NewestRequestWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    NewestRequestWorker(const NewestRequestWorker&) = delete;
    NewestRequestWorker& operator=(const NewestRequestWorker&) = delete;

    // Asks for job instead of any asked for before; returns its number.
    std::uint64_t request(Job job) {
        std::uint64_t number = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = std::move(job);
            number = ++requested_;
        }
        wake_.notify_all();
        return number;
    }
    // The number of the newest request, 0 before one.
    std::uint64_t requested() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requested_;
    }
    // The result kept, left kept (for a result that can be copied); empty before one.
    std::optional<Finished> latest() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    // The result kept, which is kept no longer; empty when none has come since the last take.
    std::optional<Finished> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(done_, std::nullopt);
    }
    // Whether every request so far is done or abandoned for a newer one that is.
    bool idle() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !working_ && !pending_;
    }

  private:
    void run() {
        for (;;) {
            std::optional<Job> job;
            std::uint64_t number = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
                if (stop_) return;
                job = std::move(pending_);
                pending_.reset();
                number = requested_;
                working_ = true;
            }
            const std::function<bool()> abandoned = [this, number] {
                std::lock_guard<std::mutex> lock(mutex_);
                return stop_ || requested_ != number;
            };
            std::optional<Result> result = work_(*job, abandoned);
            bool tell = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                working_ = false;
                if (result && !stop_) {
                    done_.emplace(Finished{std::move(*result), number});
                    tell = true;
                }
            }
            if (tell && ready_) ready_();
        }
    }

    Work work_;
    std::function<void()> ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    std::uint64_t requested_ = 0;
    std::optional<Finished> done_;
    bool working_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: it starts when everything else is ready
};

// Makes the previews of the dialog's states as they change.
class PreviewWorker {
  public:
    // open makes the previewer on the worker thread (reading the interface file there, not on
    // the caller's); ready is called on the worker thread whenever a newer preview is finished,
    // so that the binding can take it on its own thread.
    PreviewWorker(std::function<std::unique_ptr<Previewer>()> open, std::function<void()> ready);

    // A preview of this state of the dialog, instead of any asked for before.
    void request(const DialogState& state) { worker_.request(state); }
    // The latest finished preview, and the number of its request (from 1); null before one.
    std::shared_ptr<const Preview> latest() const;
    std::uint64_t latest_number() const;
    // Whether every request so far has finished or been abandoned for a newer one that has.
    bool idle() const { return worker_.idle(); }

  private:
    std::function<std::unique_ptr<Previewer>()> open_;
    std::unique_ptr<Previewer> previewer_;  // made and used on the worker's thread only
    // Last: its thread stops and is joined before the previewer goes.
    NewestRequestWorker<DialogState, std::shared_ptr<const Preview>> worker_;
};

}  // namespace orv::preview
