// The thread that makes previews: the interface file read once, on the first request, then a
// preview of each newest state of the dialog.
#include "preview/worker.h"

#include <utility>

namespace orv::preview {

PreviewWorker::PreviewWorker(std::function<std::unique_ptr<Previewer>()> open,
                             std::function<void()> ready)
    : open_(std::move(open)),
      worker_(
          [this](const DialogState& state, const std::function<bool()>& abandoned)
              -> std::optional<std::shared_ptr<const Preview>> {
              if (!previewer_) previewer_ = open_();
              std::shared_ptr<const Preview> made =
                  previewer_ ? previewer_->make(state, abandoned) : nullptr;
              if (!made) return std::nullopt;
              return made;
          },
          std::move(ready)) {}

std::shared_ptr<const Preview> PreviewWorker::latest() const {
    const auto done = worker_.latest();
    return done ? done->result : nullptr;
}

std::uint64_t PreviewWorker::latest_number() const {
    const auto done = worker_.latest();
    return done ? done->number : 0;
}

}  // namespace orv::preview
