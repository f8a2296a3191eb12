// Figures of the stored elements and of record text, and their bounds.
#include "preview/drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "core/conversions.h"
#include "hostio/record_syntax.h"

namespace orv::preview {
namespace {

// A curve whose end angle lies a whole number of turns from its start is closed.
bool Whole_turn(double start, double end) {
    if (start == end) return true;
    const double sweep = std::fabs(end - start);
    return sweep >= 360 && std::fmod(sweep, 360.0) == 0;
}

Figure Curve(std::uint8_t layer, Pen pen, double x, double y, double r, double s, double e,
             double f, double t, bool full) {
    Figure fig;
    fig.shape = Shape::Curve;
    fig.pen = pen;
    fig.layer = layer;
    fig.full = full;
    fig.v = {x, y, r, f, t, s, e, 0};
    return fig;
}

// A figure drawn at one place: a point, or the mark of a text or a dimension value.
Figure At(Shape shape, std::uint8_t layer, Pen pen, double x, double y) {
    Figure fig;
    fig.shape = shape;
    fig.pen = pen;
    fig.layer = layer;
    fig.v[0] = x;
    fig.v[1] = y;
    return fig;
}

SolidEdge Edge_of_flag(double flag) {
    if (flag == 100) return SolidEdge::Full;
    // The tool's own solids of arcs and ellipses are segments (flag 5); other flags bound the
    // solid by its radii.
    return flag == 5 ? SolidEdge::Chord : SolidEdge::Radii;
}

Figure Solid(std::uint8_t layer, Pen pen, const double* n) {
    Figure fig;
    fig.shape = Shape::Solid;
    fig.pen = pen;
    fig.layer = layer;
    fig.edge = Edge_of_flag(n[7]);
    fig.full = fig.edge == SolidEdge::Full;
    for (std::size_t i = 0; i < 7; ++i) fig.v[i] = n[i];
    return fig;
}

std::uint8_t Layer_of(std::string_view hex) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    (void)end;
    return ec == std::errc{} ? static_cast<std::uint8_t>(value & 0xFFu) : 0;
}

// Up to max numbers of a record, tokens 'skip' and on; how many read, or -1 where one did not.
int Numbers(std::string_view line, int skip, double* out, int max) {
    syntax::TokenReader tokens(line);
    tokens.skip(skip);
    int n = 0;
    while (!tokens.at_end() && n < max) {
        if (!tokens.number(out[n])) return -1;
        ++n;
    }
    return tokens.at_end() ? n : -1;
}

}  // namespace

void FigureList::append(std::vector<Figure>&& block) {
    if (block.empty()) return;
    size_ += block.size();
    blocks_.push_back(std::move(block));
}

Pen Pen_of_colour_text(std::string_view lc) {
    // Nearly every colour is a line colour number of a few digits, read here at once.
    if (!lc.empty() && lc.size() <= 3 &&
        std::all_of(lc.begin(), lc.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::uint32_t value = 0;
        for (char c : lc) value = value * 10 + static_cast<std::uint32_t>(c - '0');
        return value <= 255 ? Pen{false, value} : Pen{};
    }
    if (lc.size() > 3 && lc.substr(0, 3) == "10 ") {
        if (std::optional<double> v = To_Double(lc.substr(3)); v && *v >= 0 && *v <= 16777215)
            return {true, static_cast<std::uint32_t>(*v)};
    }
    if (std::optional<double> v = To_Double(lc); v && *v >= 0 && *v <= 255 && *v == std::floor(*v))
        return {false, static_cast<std::uint32_t>(*v)};
    return {};
}

Figure Figure_of(const En_Rec& e) {
    return Curve(e.Ly, Pen_of_colour_text(e.Color), e.x1, e.y1, e.Hankei, 0, 0, 1, 0, true);
}

Figure Figure_of(const Enko_Rec& e) {
    return Curve(e.Ly, Pen_of_colour_text(e.Color), e.x1, e.y1, e.Hankei, e.S_kaku, e.E_kaku,
                 e.Henpei, e.Katamuki, Whole_turn(e.S_kaku, e.E_kaku));
}

Figure Figure_of(const Ten_Rec& e) {
    return At(Shape::Point, e.Ly, Pen_of_colour_text(e.Color), e.x1, e.y1);
}

Figure Figure_of(const Sc_Rec& e) {
    const double n[8] = {e.x1,       e.y1,     e.Hankei,   e.Henpei,
                         e.Katamuki, e.S_kaku, e.EnkoKaku, static_cast<double>(e.Flag)};
    return Solid(e.Ly, Pen_of_colour_text(e.Color), n);
}

void RecordFigures::read(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        line(l);
        at = end + 1;
    }
}

void RecordFigures::line(std::string_view l) {
    if (l.empty()) return;
    double n[8];
    auto mark_bad = [this] { ++unreadable_; };
    // Line segments: the host's begin with a blank, the tool's own with their first number.
    if (l[0] == ' ' || l[0] == '-' || l[0] == '.' || (l[0] >= '0' && l[0] <= '9')) {
        if (Numbers(l, l[0] == ' ' ? 1 : 0, n, 4) != 4) return mark_bad();
        Figure fig;
        fig.shape = Shape::Line;
        fig.pen = pen_;
        fig.layer = layer_;
        fig.v = {n[0], n[1], n[2], n[3], 0, 0, 0, 0};
        out_.push_back(fig);
        return;
    }
    const std::string_view key = syntax::Line_key(l);
    const std::string_view rest = syntax::Line_rest(l);
    if (key == "ly") {
        layer_ = Layer_of(rest);
    } else if (key == "lc") {
        pen_ = Pen_of_colour_text(rest);
    } else if (key == "pn") {
        point_pen_ = Pen_of_colour_text(rest);
    } else if (key == "ci") {
        // The rings and the other circles about one centre repeat its text: the centre read
        // last is taken again where the record begins with the same text.
        int count;
        const std::string_view numbers = l.size() > 3 && l[2] == ' ' ? l.substr(3) : "";
        if (!centre_text_.empty() && numbers.size() > centre_text_.size() &&
            numbers[centre_text_.size()] == ' ' && numbers.starts_with(centre_text_)) {
            n[0] = centre_[0];
            n[1] = centre_[1];
            count = Numbers(numbers.substr(centre_text_.size() + 1), 0, n + 2, 5);
            if (count >= 0) count += 2;
        } else {
            count = Numbers(l, 1, n, 7);
            // The centre's text: up to the blank after the second number.
            const std::size_t blank = numbers.find(' ');
            const std::size_t second =
                blank == std::string_view::npos ? blank : numbers.find(' ', blank + 1);
            if (count >= 3 && second != std::string_view::npos && second <= kCentreText) {
                centre_text_.assign(numbers.substr(0, second));
                centre_[0] = n[0];
                centre_[1] = n[1];
            } else {
                centre_text_.clear();
            }
        }
        if (count == 3) {
            out_.push_back(Curve(layer_, pen_, n[0], n[1], n[2], 0, 0, 1, 0, true));
        } else if (count == 7) {
            out_.push_back(Curve(layer_, pen_, n[0], n[1], n[2], n[3], n[4], n[5], n[6],
                                 Whole_turn(n[3], n[4])));
        } else {
            mark_bad();
        }
    } else if (key == "pt") {
        syntax::TokenReader tokens(l);
        tokens.skip(1);
        if (!tokens.number(n[0]) || !tokens.number(n[1])) return mark_bad();
        out_.push_back(At(Shape::Point, layer_, point_pen_, n[0], n[1]));
    } else if (key == "sc") {
        if (Numbers(l, 1, n, 8) != 8) return mark_bad();
        out_.push_back(Solid(layer_, pen_, n));
    } else if (key == "sl") {
        const int count = Numbers(l, 1, n, 8);
        if (count < 4 || count % 2 != 0) return mark_bad();
        Figure fig;
        fig.shape = count == 4 ? Shape::Line : Shape::Polygon;
        fig.pen = pen_;
        fig.layer = layer_;
        fig.points = static_cast<std::uint8_t>(count / 2);
        for (int i = 0; i < count; ++i) fig.v[static_cast<std::size_t>(i)] = n[i];
        if (fig.shape == Shape::Line) fig.points = 0;
        out_.push_back(fig);
    } else if (key == "ch" || key == "cv" || key == "cs" || key == "cr" || key == "co" ||
               key == "cp" || key == "ct") {
        // A text or a dimension value stands at the first two numbers of its record.
        syntax::TokenReader tokens(l);
        tokens.skip(1);
        if (!tokens.number(n[0]) || !tokens.number(n[1])) return mark_bad();
        out_.push_back(At(Shape::Mark, layer_, pen_, n[0], n[1]));
    }
}

std::vector<Figure> Figures_of_text(std::string_view text) {
    std::vector<Figure> figures;
    RecordFigures reader(figures);
    reader.read(text);
    return figures;
}

void Bounds::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (empty) {
        x0 = x1 = x;
        y0 = y1 = y;
        empty = false;
        return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

void Bounds::add(const Bounds& b) {
    if (b.empty) return;
    add(b.x0, b.y0);
    add(b.x1, b.y1);
}

Bounds Bounds_of(const Figure& f) {
    Bounds b;
    switch (f.shape) {
        case Shape::Line:
            b.add(f.v[0], f.v[1]);
            b.add(f.v[2], f.v[3]);
            break;
        case Shape::Polygon:
            for (std::size_t i = 0; i < f.points; ++i) b.add(f.v[2 * i], f.v[2 * i + 1]);
            break;
        case Shape::Curve:
        case Shape::Solid: {
            // The box of the whole figure, flatness either way: the arc lies inside it.
            const double r = std::fabs(f.v[2]) * std::max(1.0, std::fabs(f.v[3]));
            b.add(f.v[0] - r, f.v[1] - r);
            b.add(f.v[0] + r, f.v[1] + r);
            break;
        }
        case Shape::Point:
        case Shape::Mark:
            b.add(f.v[0], f.v[1]);
            break;
    }
    return b;
}

}  // namespace orv::preview
