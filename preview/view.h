// How a preview is shown, the same for every binding: the colours of the host's screen, the
// view of the drawing (fit, zoom about a point, pan) and the list of what to paint in pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/drawing.h"
#include "preview/preview.h"

namespace orv::preview {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Background : std::uint8_t { White, Black };

// The host's usual screen colours: line colours 1 to 8 and 補助線色 (9) on the chosen
// background; a colour number of a solid as it is; any other line colour as line colour 2.
Rgb Pen_colour(Pen pen, Background background);

struct Palette {
    Rgb background;
    Rgb unchanged;  // figures that stay as they are
    Rgb selected;   // figures of the interface file that the conditions select
    Rgb note;       // the text of a message or note
};
Palette Palette_of(Background background);

// Which drawing point stands at the centre of the pane, and how many pixels a drawing unit
// takes. The pane's y goes down, the drawing's up.
struct View {
    int width = 1;
    int height = 1;
    double scale = 1;
    double cx = 0;
    double cy = 0;

    // The whole of bounds in the pane with margin pixels on every side.
    static View Fit(const Bounds& bounds, int width, int height, int margin = 12);
    double px(double x) const { return width / 2.0 + (x - cx) * scale; }
    double py(double y) const { return height / 2.0 - (y - cy) * scale; }
    double x_at(double px) const { return cx + (px - width / 2.0) / scale; }
    double y_at(double py) const { return cy - (py - height / 2.0) / scale; }
    // Zoom by factor, keeping the drawing point under pixel (px, py) where it is.
    void zoom_about(double px, double py, double factor);
    // Moves the drawing by (dx, dy) pixels.
    void pan(double dx, double dy);
    // The pane has a new size; the drawing point at its centre stays.
    void resize(int new_width, int new_height);
};

// One thing to paint, in pixels: a line through points, a filled outline, a dot (one point: a
// figure smaller than a pixel or two, or a point of the drawing) or the mark of a text.
enum class Stroke : std::uint8_t { Polyline, Filled, Dot };

struct PixelPoint {
    float x = 0;
    float y = 0;
};

struct Primitive {
    Stroke stroke = Stroke::Polyline;
    Rgb colour;
    float width = 1;  // of a line in pixels; the side of a dot
    std::uint32_t first = 0;
    std::uint32_t count = 0;  // points of PaintList::points
};

// In the order of painting: the figures that stay (grey), the selected figures of the interface
// file (highlighted), then the generated figures in their colours.
struct PaintList {
    std::vector<Primitive> items;
    std::vector<PixelPoint> points;
};

PaintList Make_paint_list(const Preview& preview, const View& view, Background background);

// The preview as an SVG picture of width x height pixels, the drawing fitted, the counts line
// (or the message) under it.
std::string Svg_text(const Preview& preview, int width, int height, Background background);

}  // namespace orv::preview
