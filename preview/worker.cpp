// The preview thread: one request at a time, the newest one; an older one is abandoned at its
// next step once a newer one arrives.
#include "preview/worker.h"

#include <utility>

namespace orv::preview {

PreviewWorker::PreviewWorker(std::function<std::unique_ptr<Previewer>()> open,
                             std::function<void()> ready)
    : open_(std::move(open)), ready_(std::move(ready)), thread_([this] { run(); }) {}

PreviewWorker::~PreviewWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PreviewWorker::request(const DialogState& state) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = state;
        ++requested_;
    }
    wake_.notify_all();
}

std::shared_ptr<const Preview> PreviewWorker::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

std::uint64_t PreviewWorker::latest_number() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

bool PreviewWorker::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !working_ && !pending_;
}

void PreviewWorker::run() {
    std::unique_ptr<Previewer> previewer;
    for (;;) {
        DialogState state;
        std::uint64_t number = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
            if (stop_) return;
            state = std::move(*pending_);
            pending_.reset();
            number = requested_;
            working_ = true;
        }
        // The interface file is read once, when the first preview is asked for.
        if (!previewer) previewer = open_();
        const auto cancelled = [this, number] {
            std::lock_guard<std::mutex> lock(mutex_);
            return stop_ || requested_ != number;
        };
        std::shared_ptr<const Preview> made =
            previewer ? previewer->make(state, cancelled) : nullptr;
        bool tell = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            working_ = false;
            if (made && !stop_) {
                latest_ = std::move(made);
                finished_ = number;
                tell = true;
            }
        }
        if (tell && ready_) ready_();
    }
}

}  // namespace orv::preview
