// The view a preview pane keeps across previews and the user's zoom, pan and fit.
#include "preview/pane.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::preview {

// The old state is read before preview_ is replaced, so the fit happens only on the step from no
// figures to figures; going from one drawing to the next leaves zoom and position alone.
void PaneView::show(std::shared_ptr<const Preview> preview) {
    const bool first = !has_figures();
    preview_ = std::move(preview);
    if (first && has_figures()) fit();
}

void PaneView::resize(int width, int height) {
    if (width == view_.width && height == view_.height) return;
    // fit() takes its size from view_, so the new size is stored first.
    if (fitted_) {
        view_.width = width;
        view_.height = height;
        fit();
    } else {
        view_.resize(width, height);
    }
}

// Notches multiply: 2 give 1.25 * 1.25 = 1.5625, -1 gives 0.8. Zero returns early, so that a
// fitted view still follows later resizes.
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

// Without a preview an empty Bounds is fitted; the size in pixels is kept either way.
void PaneView::fit() {
    view_ = View::Fit(preview_ ? preview_->bounds : Bounds{}, view_.width, view_.height);
    fitted_ = true;
}

std::string PaneView::counts_line() const {
    if (!preview_) return {};
    return has_figures() ? Counts_line(*preview_) : kMessageCountsLine;
}

std::string PaneView::counts_lines(const std::function<bool(const std::string&)>& fits) const {
    return Broken_at_separators(counts_line(), fits);
}

namespace {

// Pieces between joints, empty ones included, so n joints give n + 1 pieces. They point into text,
// which must outlive them, and joint must not be empty or the loop would not advance.
std::vector<std::string_view> Split(std::string_view text, std::string_view joint) {
    std::vector<std::string_view> pieces;
    std::size_t at;
    while ((at = text.find(joint)) != std::string_view::npos) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + joint.size());
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace

std::string Broken_at_separators(const std::string& line,
                                 const std::function<bool(const std::string&)>& fits) {
    constexpr std::string_view kSeparator = kCountsSeparator;
    constexpr std::string_view kKindJoint = "・";
    std::vector<std::string> lines;
    bool open = false;  // whether the last line may take the next part
    for (std::string_view part : Split(line, kSeparator)) {
        if (open) {
            std::string longer = lines.back();
            longer += kSeparator;
            longer += part;
            if (fits(longer)) {
                lines.back() = std::move(longer);
                continue;
            }
        }
        std::string whole(part);
        // A part without a "・" has nowhere to break and takes a line even when too wide.
        if (fits(whole) || part.find(kKindJoint) == std::string_view::npos) {
            lines.push_back(std::move(whole));
            open = true;
            continue;
        }
        // Too wide alone: its list breaks after a "・", and the part keeps its lines to itself.
        bool first = true;
        // The first kind starts a new line, so lines.back() below belongs to this part. If only
        // two of A・B・C fit, the lines are "A・B・" and "C".
        for (std::string_view kind : Split(part, kKindJoint)) {
            if (!first) {
                std::string longer = lines.back();
                longer += kKindJoint;
                longer += kind;
                if (fits(longer)) {
                    lines.back() = std::move(longer);
                    continue;
                }
                lines.back() += kKindJoint;
            }
            lines.emplace_back(kind);
            first = false;
        }
        // The next part starts a new line, even if it would fit behind the last kind.
        open = false;
    }
    std::string out;
    for (const std::string& one : lines) {
        if (!out.empty()) out += '\n';
        out += one;
    }
    return out;
}

}  // namespace orv::preview
