// A preview pane as every binding shows it: its texts, and the view it keeps across previews
// (the first drawing fitted, then as the user leaves it), zoomed about the cursor by the wheel,
// moved by a drag and fitted again by a double-click.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "preview/preview.h"
#include "preview/view.h"

namespace orv::preview {

inline constexpr const char* kBlackBackgroundCaption = "黒背景";
inline constexpr const char* kBlackBackgroundTooltip = "プレビューの背景を黒にします。";
inline constexpr const char* kPaneTooltip =
    "ホイールで拡大・縮小、ドラッグで移動、ダブルクリックで全体表示";
// In the drawing's place before the first preview has come.
inline constexpr const char* kReadingNote = "図面を読み込んでいます…";
// The counts line while the drawing's place shows the message the run would show.
inline constexpr const char* kMessageCountsLine = "「実行」を押すと上のメッセージになります。";
// The drawing's smallest size in pixels at 96 DPI.
inline constexpr int kCanvasWidth = 360;
inline constexpr int kCanvasHeight = 300;
// The zoom of one notch of the wheel (120 of its units).
inline constexpr double kWheelZoom = 1.25;

// The counts line in lines that each fit the width shown, broken only between its parts: a
// toolkit's own wrapping has no word boundaries in Japanese and would break a word anywhere.
// Its parts (selected, written, kept and removed) share a line while they fit, the separator
// "　／　" left out where a line breaks; a part too wide alone breaks after a "・" of its list
// and keeps its lines to itself. fits(text) tells whether one line of text fits. A text
// without separators (a message) comes back as it is when it has no "・".
std::string Broken_at_separators(const std::string& line,
                                 const std::function<bool(const std::string&)>& fits);

class PaneView {
  public:
    // A newer preview. The first drawing, and the first after a message, is fitted; after that
    // the view stays as the user left it while the conditions change.
    void show(std::shared_ptr<const Preview> preview);
    // The drawing's place has a new size in pixels: a fitted view is fitted again.
    void resize(int width, int height);
    // notches of the wheel (positive: away from the user, zooming in) about pixel (px, py).
    void wheel(double px, double py, double notches);
    // A drag of (dx, dy) pixels.
    void pan(double dx, double dy);
    void fit();

    const std::shared_ptr<const Preview>& preview() const { return preview_; }
    // Whether there are figures to paint; otherwise the drawing's place shows a note.
    bool has_figures() const { return preview_ && preview_->outcome == Outcome::Figures; }
    const View& view() const { return view_; }
    // The line under the drawing (UTF-8): the counts, or kMessageCountsLine.
    std::string counts_line() const;
    // The same, broken into the lines that fit (Broken_at_separators).
    std::string counts_lines(const std::function<bool(const std::string&)>& fits) const;

  private:
    std::shared_ptr<const Preview> preview_;
    View view_;
    bool fitted_ = true;
};

}  // namespace orv::preview
