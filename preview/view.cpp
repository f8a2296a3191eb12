// The colours, the view and the paint list of a preview, and its SVG picture.
#include "preview/view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace orv::preview {
namespace {

// Turns a finished preview into a list of coloured strokes in pixels, and that list into SVG text.
// Make_paint_list sends the source figures through a Painter twice and the generated figures once,
// and the order of the list is the order of painting, so later passes lie on top. Each stroke owns
// a run of one shared point array, found by its first index and count. The view maps drawing units
// to pixels with y upward in the drawing and downward on the screen, which is why x and y differ
// in sign throughout.
constexpr double kPi = 3.14159265358979323846;

// The host's default screen colours of line colours 1 to 8 and 補助線色, as its settings show
// them before the user changes them: 水色, 黒 (白 on black), 緑, 黄, 桃, 青, 深緑, 赤, and the
// pink of auxiliary lines.
constexpr std::array<Rgb, 9> kOnWhite{{{0, 160, 192},
                                       {0, 0, 0},
                                       {0, 150, 0},
                                       {190, 150, 0},
                                       {220, 0, 220},
                                       {0, 0, 255},
                                       {0, 110, 110},
                                       {230, 0, 0},
                                       {255, 120, 180}}};
// Same order as kOnWhite, because Pen_colour picks an entry in either table by the same number.
constexpr std::array<Rgb, 9> kOnBlack{{{0, 255, 255},
                                       {255, 255, 255},
                                       {0, 255, 0},
                                       {255, 255, 0},
                                       {255, 0, 255},
                                       {64, 128, 255},
                                       {0, 200, 170},
                                       {255, 40, 40},
                                       {255, 150, 200}}};

// A figure smaller than this many pixels is painted as a dot.
constexpr double kDotBelow = 2.0;
// The corners of a curve: enough that no side shows, at most this many.
constexpr int kMostCorners = 720;

struct Role {
    Rgb colour;
    float width;
    bool own_colour;  // the figure's pen, not the role's colour
};

// Appends to a list and reads a view that it holds by reference, so both must outlive it. A pixel
// has one byte in drawn_ with one bit per role, which leaves room for eight roles.
class Painter {
  public:
    // drawn_ gets its size here and is indexed later with view_.width, so the view must not be
    // resized while the painter is in use.
    Painter(PaintList& out, const View& view) : out_(out), view_(view) {
        drawn_.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height),
                      0);
    }

    // The role is a bit number in drawn_, so it must stay below 8. A new role may put its dot on a
    // pixel an earlier role has dotted, which keeps a selected figure visible over an unchanged
    // one.
    void begin_role(std::uint8_t role) { role_ = role; }

    // Drops what lies outside the pane, reduces what is too small to a dot, and leaves the rest to
    // the branch for its shape.
    void figure(const Figure& f, Rgb colour, float width) {
        const Bounds b = Bounds_of(f);
        if (b.empty) return;
        const double x0 = view_.px(b.x0), x1 = view_.px(b.x1);
        // The vertical axis turns over, so the top of the box (b.y1) gives the smaller pixel row.
        const double y0 = view_.py(b.y1), y1 = view_.py(b.y0);
        // Two pixels of slack keep the half of a thick stroke that reaches in from just outside
        // the edge.
        if (x1 < -2 || y1 < -2 || x0 > view_.width + 2 || y0 > view_.height + 2) return;
        const bool tiny = f.shape == Shape::Point || f.shape == Shape::Mark ||
                          (x1 - x0 < kDotBelow && y1 - y0 < kDotBelow);
        if (tiny && f.shape != Shape::Mark) {
            const double cx = f.shape == Shape::Point ? view_.px(f.v[0]) : (x0 + x1) / 2;
            const double cy = f.shape == Shape::Point ? view_.py(f.v[1]) : (y0 + y1) / 2;
            dot(cx, cy, colour, f.shape == Shape::Point ? 3.0f : 1.5f);
            return;
        }
        switch (f.shape) {
            case Shape::Line:
                begin(Stroke::Polyline, colour, width);
                add(f.v[0], f.v[1]);
                add(f.v[2], f.v[3]);
                end();
                return;
            case Shape::Polygon:
                begin(Stroke::Filled, colour, width);
                for (std::size_t i = 0; i < f.points; ++i) add(f.v[2 * i], f.v[2 * i + 1]);
                end();
                return;
            case Shape::Curve:
                curve(f, colour, width);
                return;
            case Shape::Solid:
                solid(f, colour, width);
                return;
            case Shape::Mark:
                mark(view_.px(f.v[0]), view_.py(f.v[1]), colour);
                return;
            // Points have left as dots above; the case only completes the switch.
            case Shape::Point:
                return;
        }
    }

  private:
    // Opens a primitive at the current end of the point array. Points added until end() belong to
    // it, so two primitives can't be open at once.
    void begin(Stroke stroke, Rgb colour, float width) {
        Primitive p;
        p.stroke = stroke;
        p.colour = colour;
        p.width = width;
        p.first = static_cast<std::uint32_t>(out_.points.size());
        out_.items.push_back(p);
    }
    void add(double x, double y) { add_pixel(view_.px(x), view_.py(y)); }
    void add_pixel(double px, double py) {
        out_.points.push_back({static_cast<float>(px), static_cast<float>(py)});
    }
    // The count is what was added since begin(): with first at 10 and 14 points now in the array,
    // it is 4.
    void end() {
        Primitive& p = out_.items.back();
        p.count = static_cast<std::uint32_t>(out_.points.size()) - p.first;
    }

    // One dot per pixel and role: a million tiny figures paint no more than the pane holds.
    void dot(double px, double py, Rgb colour, float side) {
        const long ix = std::lround(px), iy = std::lround(py);
        // Also keeps the index below inside drawn_. In a pane 800 wide, pixel (5, 2) is cell 1605.
        if (ix < 0 || iy < 0 || ix >= view_.width || iy >= view_.height) return;
        std::uint8_t& cell =
            drawn_[static_cast<std::size_t>(iy) * static_cast<std::size_t>(view_.width) +
                   static_cast<std::size_t>(ix)];
        const auto bit = static_cast<std::uint8_t>(1u << role_);
        if (cell & bit) return;
        cell = static_cast<std::uint8_t>(cell | bit);
        begin(Stroke::Dot, colour, side);
        add_pixel(px, py);
        end();
    }

    // A text or a dimension value: a small triangle standing on its point.
    void mark(double px, double py, Rgb colour) {
        // The first corner is repeated at the end because a polyline doesn't close itself. The
        // offsets are pixels, so the triangle keeps its size at every zoom.
        begin(Stroke::Polyline, colour, 1);
        add_pixel(px - 3, py);
        add_pixel(px + 3, py);
        add_pixel(px, py - 5);
        add_pixel(px - 3, py);
        end();
    }

    // The point of an ellipse of radius r and flatness f, tilted by t, at the parameter angle a
    // (radians, from the major axis).
    void add_ellipse_point(const Figure& f, double a, double tilt) {
        // The point is found along the ellipse's own axes, then turned by the tilt. With r 10,
        // flatness 0.5, and both a and tilt at 90 degrees, (0, 5) becomes (-5, 0) from the centre.
        const double r = f.v[2], flat = f.v[3];
        const double lx = r * std::cos(a), ly = r * flat * std::sin(a);
        add(f.v[0] + lx * std::cos(tilt) - ly * std::sin(tilt),
            f.v[1] + lx * std::sin(tilt) + ly * std::cos(tilt));
    }

    // Sides for a sweep, in proportion to the longer half axis in pixels, held between 12 and 400
    // for a whole turn. A quarter turn at 100 pixels gets 25 sides; a very short arc still gets 4.
    int corners(const Figure& f, double sweep) const {
        const double r_px = std::fabs(f.v[2]) * std::max(1.0, std::fabs(f.v[3])) * view_.scale;
        const double n = std::ceil(std::fabs(sweep) / (2 * kPi) * std::clamp(r_px, 12.0, 400.0));
        return std::clamp(static_cast<int>(n), 4, kMostCorners);
    }

    // Angles of a curve are degrees from its major axis; a whole curve goes round once.
    void curve(const Figure& f, Rgb colour, float width) {
        const double tilt = f.v[4] * kPi / 180;
        double start = f.v[5] * kPi / 180;
        double sweep = 2 * kPi;
        if (!f.full) {
            // fmod keeps the sign, so an arc across zero comes out negative and is brought round:
            // from 350 to 10 degrees gives -340, then 20. Equal angles give 0 and so a whole turn.
            sweep = std::fmod((f.v[6] - f.v[5]) * kPi / 180, 2 * kPi);
            if (sweep <= 0) sweep += 2 * kPi;
        } else {
            start = 0;
        }
        const int n = corners(f, sweep);
        begin(Stroke::Polyline, colour, width);
        // n sides need n + 1 points; on a whole curve the last one falls on the first and closes
        // the outline.
        for (int i = 0; i <= n; ++i) add_ellipse_point(f, start + sweep * i / n, tilt);
        end();
    }

    // A solid's angles are radians; its sweep keeps its sign.
    void solid(const Figure& f, Rgb colour, float width) {
        const double tilt = f.v[4];
        double start = f.v[5];
        double sweep = f.v[6];
        // A sweep of a turn or more, or one that is not finite, is filled as one whole turn.
        if (f.edge == SolidEdge::Full || !std::isfinite(sweep) || std::fabs(sweep) >= 2 * kPi) {
            start = 0;
            sweep = 2 * kPi;
        }
        const int n = corners(f, sweep);
        begin(Stroke::Filled, colour, width);
        // The centre as first corner makes a sector; without it the fill would end at the chord.
        // The exact comparison holds because a whole turn was assigned from this same expression
        // above.
        if (f.edge == SolidEdge::Radii && sweep != 2 * kPi) add(f.v[0], f.v[1]);
        for (int i = 0; i <= n; ++i) add_ellipse_point(f, start + sweep * i / n, tilt);
        end();
    }

    PaintList& out_;
    const View& view_;
    std::vector<std::uint8_t> drawn_;
    std::uint8_t role_ = 0;
};

void Append_number(std::string& out, double value) {
    char buffer[32];
    const double rounded = std::round(value * 10) / 10;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                                   std::chars_format::fixed, 1);
    if (ec != std::errc{}) return;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.size() > 2 && text.substr(text.size() - 2) == ".0") text.remove_suffix(2);
    out.append(text);
}

void Append_colour(std::string& out, Rgb c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('#');
    for (std::uint8_t v : {c.r, c.g, c.b}) {
        out.push_back(kHex[v >> 4]);
        out.push_back(kHex[v & 15]);
    }
}

// Quotes are left as they are, so this suits element text and not attribute values. Going byte by
// byte is sound for UTF-8, whose multibyte characters contain no ASCII bytes.
void Append_escaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out.push_back(c);
        }
    }
}

}  // namespace

// A direct colour has red in its lowest byte, so 0x0000FF is red. Otherwise the value is a pen
// number from 1 to 9, and a number outside that range is drawn as pen 2.
Rgb Pen_colour(Pen pen, Background background) {
    if (pen.rgb) {
        return {static_cast<std::uint8_t>(pen.value & 0xFF),
                static_cast<std::uint8_t>((pen.value >> 8) & 0xFF),
                static_cast<std::uint8_t>((pen.value >> 16) & 0xFF)};
    }
    const auto& table = background == Background::White ? kOnWhite : kOnBlack;
    const std::uint32_t n = pen.value >= 1 && pen.value <= 9 ? pen.value : 2;
    return table[n - 1];
}

Palette Palette_of(Background background) {
    if (background == Background::White)
        return {{255, 255, 255}, {185, 185, 185}, {255, 140, 0}, {60, 60, 60}};
    return {{0, 0, 0}, {95, 95, 95}, {255, 170, 40}, {220, 220, 220}};
}

// Takes the smaller of the two scales so that the whole drawing fits. A drawing of 100 by 50 in a
// pane of 840 by 640 with margin 20 allows 8 across and 12 down, and gets 8. Empty bounds leave
// the view's default centre and scale.
View View::Fit(const Bounds& bounds, int width, int height, int margin) {
    View v;
    v.width = std::max(1, width);
    v.height = std::max(1, height);
    if (bounds.empty) return v;
    v.cx = (bounds.x0 + bounds.x1) / 2;
    v.cy = (bounds.y0 + bounds.y1) / 2;
    const double w = std::max(1.0, static_cast<double>(v.width - 2 * margin));
    const double h = std::max(1.0, static_cast<double>(v.height - 2 * margin));
    const double dx = bounds.x1 - bounds.x0, dy = bounds.y1 - bounds.y0;
    // A drawing of one point (or of figures all in one place) is shown at one unit a pixel.
    if (dx <= 0 && dy <= 0) return v;
    // An extent of zero sets no limit, so a level line is fitted by its width alone. The return
    // above ensures that at least one side is finite.
    v.scale = std::min(dx > 0 ? w / dx : INFINITY, dy > 0 ? h / dy : INFINITY);
    return v;
}

// Keeps the drawing point under the given pixel in place. In a pane 800 wide with cx 0 and scale
// 1, pixel 600 shows x 200; doubling the scale moves cx to 100, and pixel 600 still shows 200.
void View::zoom_about(double at_x, double at_y, double factor) {
    // Written as a negation so that NaN is turned away too.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    // Must be read before the scale changes, as x_at and y_at depend on it.
    const double x = x_at(at_x), y = y_at(at_y);
    const double s = scale * factor;
    // Far enough either way to look at a figure of a millionth or a drawing of a continent.
    if (!(s > 1e-12 && s < 1e12)) return;
    scale = s;
    cx = x - (at_x - width / 2.0) / scale;
    cy = y + (at_y - height / 2.0) / scale;
}

// The drawing follows the drag, so the centre moves the other way: at scale 4, 8 pixels to the
// right lower cx by 2.
void View::pan(double dx, double dy) {
    cx -= dx / scale;
    cy += dy / scale;
}

// Centre and scale stay, so the middle of the drawing stays in the middle and nothing is fitted
// anew.
void View::resize(int new_width, int new_height) {
    width = std::max(1, new_width);
    height = std::max(1, new_height);
}

// Needs one fate for each source figure, in the same order. A preview without figures gives an
// empty list.
PaintList Make_paint_list(const Preview& p, const View& view, Background background) {
    PaintList out;
    if (p.outcome != Outcome::Figures || !p.source) return out;
    const Palette palette = Palette_of(background);
    const Source& s = *p.source;
    Painter painter(out, view);
    painter.begin_role(0);
    // Counts every source figure, painted or not, because the increment sits in the condition; it
    // starts again at 0 for the second pass.
    std::size_t i = 0;
    for (const Figure& f : s.figures)
        if (p.fate[i++] == Fate::Unchanged) painter.figure(f, palette.unchanged, 1);
    painter.begin_role(1);
    i = 0;
    for (const Figure& f : s.figures)
        if (p.fate[i++] != Fate::Unchanged) painter.figure(f, palette.selected, 2.5f);
    painter.begin_role(2);
    for (const Figure& f : p.generated) painter.figure(f, Pen_colour(f.pen, background), 1.2f);
    return out;
}

// A preview that ended with a message still gives a complete picture: the background and the
// message in the bottom line.
std::string Svg_text(const Preview& p, int width, int height, Background background) {
    const Palette palette = Palette_of(background);
    constexpr int kLine = 22;  // the counts line under the drawing
    // The drawing is fitted above the strip for the counts line, so the two don't overlap.
    const View view = View::Fit(p.bounds, width, std::max(1, height - kLine));
    const PaintList list = Make_paint_list(p, view, background);
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
           " " + std::to_string(height) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"";
    Append_colour(svg, palette.background);
    svg += "\"/>\n<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const Primitive& item : list.items) {
        const PixelPoint* pts = list.points.data() + item.first;
        switch (item.stroke) {
            case Stroke::Dot:
                svg += "<rect x=\"";
                // A dot's point is its centre and a rect starts at its corner: side 3 at 100
                // starts at 98.5.
                Append_number(svg, pts[0].x - item.width / 2);
                svg += "\" y=\"";
                Append_number(svg, pts[0].y - item.width / 2);
                svg += "\" width=\"";
                Append_number(svg, item.width);
                svg += "\" height=\"";
                Append_number(svg, item.width);
                svg += "\" fill=\"";
                Append_colour(svg, item.colour);
                svg += "\"/>\n";
                break;
            case Stroke::Polyline:
            case Stroke::Filled:
                // A polygon closes itself back to its first point, which a sector or filled shape
                // relies on. Polylines take their missing fill from the group's fill="none".
                svg += item.stroke == Stroke::Filled ? "<polygon points=\"" : "<polyline points=\"";
                for (std::uint32_t i = 0; i < item.count; ++i) {
                    if (i > 0) svg.push_back(' ');
                    Append_number(svg, pts[i].x);
                    svg.push_back(',');
                    Append_number(svg, pts[i].y);
                }
                svg += item.stroke == Stroke::Filled ? "\" fill=\"" : "\" stroke=\"";
                Append_colour(svg, item.colour);
                if (item.stroke == Stroke::Polyline) {
                    svg += "\" stroke-width=\"";
                    Append_number(svg, item.width);
                }
                svg += "\"/>\n";
                break;
        }
    }
    svg += "</g>\n<text x=\"8\" y=\"" + std::to_string(height - 7) +
           "\" font-family=\"IPAexGothic, sans-serif\" font-size=\"13\" fill=\"";
    Append_colour(svg, palette.note);
    svg += "\">";
    // The line may be a message with characters that SVG reads as markup.
    Append_escaped(svg, Counts_line(p));
    svg += "</text>\n</svg>\n";
    return svg;
}

}  // namespace orv::preview
