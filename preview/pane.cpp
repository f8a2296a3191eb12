// The view a preview pane keeps across previews and the user's zoom, pan and fit.
#include "preview/pane.h"

#include <cmath>
#include <utility>

namespace orv::preview {

void PaneView::show(std::shared_ptr<const Preview> preview) {
    const bool first = !has_figures();
    preview_ = std::move(preview);
    if (first && has_figures()) fit();
}

void PaneView::resize(int width, int height) {
    if (width == view_.width && height == view_.height) return;
    if (fitted_) {
        view_.width = width;
        view_.height = height;
        fit();
    } else {
        view_.resize(width, height);
    }
}

void PaneView::wheel(double px, double py, double notches) {
    if (notches == 0) return;
    view_.zoom_about(px, py, std::pow(kWheelZoom, notches));
    fitted_ = false;
}

void PaneView::pan(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    view_.pan(dx, dy);
    fitted_ = false;
}

void PaneView::fit() {
    view_ = View::Fit(preview_ ? preview_->bounds : Bounds{}, view_.width, view_.height);
    fitted_ = true;
}

std::string PaneView::counts_line() const {
    if (!preview_) return {};
    return has_figures() ? Counts_line(*preview_) : kMessageCountsLine;
}

}  // namespace orv::preview
