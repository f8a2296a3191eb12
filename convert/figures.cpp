// The output figures: circle, arc, ellipse and elliptical arc with their solids and rings;
// point, solid circle, cross lines and X lines. Each writer appends one figure to Out_Text, put
// together first in a FigureText on the stack; the texts that repeat from figure to figure (the
// attribute lines, the radius, the ends of the curves' records, the rings' radii) are kept in
// ConversionState with the values they were made from and made anew only when those change.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "convert/convert.h"
#include "core/conversions.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

// The end of a full solid: flatness 1, tilt 0, from 0 through two pi (15 significant digits),
// and its flag.
constexpr char kFullSolidEnd[] = " 1 0 0 6.28318530717959 100\r\n";

// A number of a figure. One that is not finite (a coordinate, radius or angle computed beyond
// the range of a double) is no value the host can read: it stops the run instead of being
// written.
double finite(double value) {
    if (!std::isfinite(value)) [[unlikely]]
        throw NonFiniteFigure{};
    return value;
}

// One field of a record: a blank, then the number.
void field(std::string& out, double value) {
    out.push_back(' ');
    Append_Num(out, finite(value));
}

// A figure's lines put together on the stack and appended to Out_Text at once (in a few
// pieces for a long one): appending each of the many short pieces of a figure on its own
// costs a call and a look at the string's capacity each time. A piece whose text lies in an
// array of a known size is copied as a block of that size, which takes a few moves where a
// copy of a varying size is a call.
class FigureText {
  public:
    explicit FigureText(std::string& out) : out_(out) {}
    FigureText(const FigureText&) = delete;
    FigureText& operator=(const FigureText&) = delete;

    // A colour text: as the 16 bytes that hold it where it is held inside.
    void put(const ColourText& text) {
        if (const char* inside = text.inside_bytes())
            put_block<16>(inside, text.size());
        else
            put(text.view());
    }
    // Appends what is put together so far: at the end of the figure, and before anything
    // appends to Out_Text itself. A figure that stops half way (a number that is not finite)
    // stops the run, so nothing is appended then.
    void flush() {
        // By pointer and length: the form with two pointers takes the general replacing path.
        out_.append(buffer_, static_cast<std::size_t>(p_ - buffer_));
        p_ = buffer_;
    }
    void put(std::string_view text) {
        if (text.size() > room()) {
            flush();
            if (text.size() > sizeof buffer_) {
                out_.append(text);
                return;
            }
        }
        std::memcpy(p_, text.data(), text.size());
        p_ += text.size();
    }
    // The first `length` bytes of an array of at least kBlock bytes.
    template <std::size_t kBlock>
    void put_block(const char* text, std::size_t length) {
        static_assert(kBlock <= sizeof buffer_);
        if (length > kBlock) {
            put({text, length});
            return;
        }
        if (room() < kBlock) flush();
        std::memcpy(p_, text, kBlock);
        p_ += length;
    }
    template <std::size_t N>
    void put_literal(const char (&text)[N]) {
        put_block<N - 1>(text, N - 1);
    }
    // The text `length` bytes long in an array of kSize bytes, in blocks of kBlock as far as
    // the array allows.
    template <std::size_t kBlock, std::size_t kSize>
    void put_from(const char (&text)[kSize], std::size_t length) {
        static_assert(kBlock <= kSize);
        put_block<kBlock>(text, length);
    }

    // Room for n bytes (at most the whole buffer) at the pointer returned, for a caller that
    // writes them itself and then tells where it stopped.
    char* room_for(std::size_t n) {
        if (room() < n) flush();
        return p_;
    }
    void written_to(char* end) { p_ = end; }
    // A number as Num_Str writes it.
    void number(double value) {
        if (room() < kNumStrCapacity) flush();
        p_ = Put_Num(p_, finite(value));
    }

  private:
    std::size_t room() const { return static_cast<std::size_t>(buffer_ + sizeof buffer_ - p_); }

    std::string& out_;
    char buffer_[1024];
    char* p_ = buffer_;
};

// The records whose ends a writer keeps as text in ConversionState::Tail_Texts.
enum Tail : std::size_t {
    kArcRecord,
    kArcSolid,
    kEllipseRecord,
    kEllipseSolid,
    kEllipticArcRecord,
    kEllipticArcSolid,
    kRingEnd,
};

// The end of a record after its radius: `pattern` with each '#' replaced by the next of the
// numbers as Num_Str writes it, then CR LF. These numbers mostly repeat from element to element
// (the conditions give them), so the text is kept in the tail's slot with the numbers' bits and
// made anew only when one of them differs from the last time. The patterns here have at most
// four numbers and a few fixed characters, which the slot's text holds. The count of numbers is
// a constant of each call, so that the comparison of their bits is a few moves and compares.
template <std::size_t N>
const ConversionState::TailText& tail_text(ConversionState& cs, Tail which,
                                           std::string_view pattern,
                                           const std::array<double, N>& numbers) {
    static_assert(N <= 4);
    static_assert(sizeof(ConversionState::TailText::text) >= 4 * (1 + kNumStrCapacity) + 8);
    ConversionState::TailText& tail = cs.Tail_Texts[which];
    bool same = tail.length != 0;
    for (std::size_t i = 0; i < N; ++i)
        same &= tail.bits[i] == std::bit_cast<std::uint64_t>(numbers[i]);
    if (same) [[likely]]
        return tail;
    tail.length = 0;  // stays empty where a number is not finite
    char* p = tail.text;
    std::size_t next = 0;
    for (char c : pattern) {
        if (c == '#')
            p = Put_Num(p, finite(numbers[next++]));
        else
            *p++ = c;
    }
    *p++ = '\r';
    *p++ = '\n';
    tail.bits = {};
    for (std::size_t i = 0; i < N; ++i) tail.bits[i] = std::bit_cast<std::uint64_t>(numbers[i]);
    tail.length = static_cast<std::uint8_t>(p - tail.text);
    return tail;
}

template <std::size_t N>
void append_tail(FigureText& out, ConversionState& cs, Tail which, std::string_view pattern,
                 const std::array<double, N>& numbers) {
    const ConversionState::TailText& tail = tail_text(cs, which, pattern, numbers);
    out.put_from<64>(tail.text, tail.length);
}

// The attribute lines of every curve and line figure: ly, lc, lt, lw. Made anew only when an
// attribute differs from the figure before: where the colour is short, as it nearly always is,
// straight into a room of a known size that is copied as one block.
// Two texts compared byte by byte: a colour is a few bytes, for which a call to compare them
// costs more than the comparison.
bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void attribute_lines(FigureText& out, ConversionState& cs, const Cur_Elem_Rec& c) {
    ConversionState::FigureAttributes& last = cs.Last_Attributes;
    if (!last.valid || last.ly != c.Ly || last.ty != c.Ty || last.lw != c.lw ||
        !same_text(last.colour.view(), c.Color.view())) {
        static_assert(sizeof last.block >= syntax::kFigureLinesMost);
        const syntax::AttributeValues values{.ly = c.Ly, .lt = c.Ty, .lc = c.Color, .lw = c.lw};
        last.text.clear();
        last.block_length = 0;
        if (c.Color.size() <= syntax::kShortFigureColour)
            last.block_length = static_cast<std::uint8_t>(
                syntax::Put_figure_attribute_lines(last.block, values) - last.block);
        else
            syntax::Append_attribute_lines(last.text, syntax::kFigureLines, values);
        last.ly = c.Ly;
        last.ty = c.Ty;
        last.lw = c.lw;
        last.colour = c.Color;
        last.valid = true;
    }
    if (last.block_length != 0)
        out.put_from<sizeof last.block>(last.block, last.block_length);
    else
        out.put(last.text);
}

// The centre "x y" of a figure as text, formatted once: the main record, the solid and the
// rings of one figure all start with it, and formatting numbers is the costly part of a figure.
class CentreText {
    static constexpr std::size_t kTextSize = 2 * kNumStrCapacity + 1;

  public:
    CentreText(double x, double y) { put(x, y); }
    // The centre of the element in Cur_Elem: the text its record gave, while the centre is
    // still the one that text spells (the base point may have moved it).
    explicit CentreText(const ConversionState& cs) {
        const Cur_Elem_Rec& c = cs.Cur_Elem;
        const CentreTextRec& given = cs.Cur_Centre;
        if (!given.text.empty() && given.text.size() <= sizeof text_ &&
            std::bit_cast<std::uint64_t>(c.x1) == std::bit_cast<std::uint64_t>(given.x) &&
            std::bit_cast<std::uint64_t>(c.y1) == std::bit_cast<std::uint64_t>(given.y)) {
            // As a block where it fits one, as the store allows.
            static_assert(CentreTexts::kBlockBytes <= kTextSize);
            if (given.text.size() <= CentreTexts::kBlockBytes)
                std::memcpy(text_, given.text.data(), CentreTexts::kBlockBytes);
            else
                std::memcpy(text_, given.text.data(), given.text.size());
            length_ = given.text.size();
            return;
        }
        put(c.x1, c.y1);
    }
    void put_to(FigureText& out) const { out.put_from<48>(text_, length_); }
    std::string_view text() const { return {text_, length_}; }
    // The centre, a blank and a radius's text at p, which has room for kRoomWithRadius bytes.
    static constexpr std::size_t kRoomWithRadius = kTextSize + 1 + 32;
    char* put_with_radius(char* p, const ConversionState::RadiusText& radius) const {
        // As a block of 48 bytes where it fits one, as nearly every centre does.
        if (length_ <= 48)
            std::memcpy(p, text_, 48);
        else
            std::memcpy(p, text_, kTextSize);
        p += length_;
        *p++ = ' ';
        static_assert(sizeof radius.text == 32);
        std::memcpy(p, radius.text, sizeof radius.text);
        return p + radius.length;
    }

  private:
    void put(double x, double y) {
        char* p = Put_Num(text_, finite(x));
        *p++ = ' ';
        length_ = static_cast<std::size_t>(Put_Num(p, finite(y)) - text_);
    }

    char text_[kTextSize];
    std::size_t length_;
};

// The text of a radius, formatted anew only when it differs from the last one: the main
// record and the solid of a figure mostly have the same.
const ConversionState::RadiusText& radius_text(ConversionState& cs, double radius) {
    ConversionState::RadiusText& last = cs.Last_Radius;
    const auto bits = std::bit_cast<std::uint64_t>(radius);
    if (last.length == 0 || last.bits != bits) {
        last.length = static_cast<std::uint8_t>(Put_Num(last.text, finite(radius)) - last.text);
        last.bits = bits;
    }
    return last;
}

// "ci " and the centre and radius; the caller adds any further fields and the line end.
[[gnu::always_inline]] inline void circle_record(FigureText& out, ConversionState& cs,
                                                 const CentreText& centre, double radius) {
    const ConversionState::RadiusText& text = radius_text(cs, radius);
    // Written through a pointer of its own, which the bytes written cannot change, rather than
    // piece by piece through the FigureText's.
    char* p = out.room_for(3 + CentreText::kRoomWithRadius);
    std::memcpy(p, "ci ", 3);
    out.written_to(centre.put_with_radius(p + 3, text));
}

// "lc10 " with the solid colour, then "sc " with the centre and radius of the solid. A pass
// made the first part once where it is short.
void solid_start(FigureText& out, ConversionState& cs, const std::string& colour,
                 const CentreText& centre, double radius) {
    const ConversionState::SolidStart& start = cs.Pass_Cond.solid_start;
    if (cs.Pass_Cond.valid && start.length != 0) {
        out.put_from<sizeof start.text>(start.text, start.length);
    } else {
        out.put_literal("lc10 ");
        out.put(colour);
        out.put_literal("\r\nsc ");
    }
    const ConversionState::RadiusText& text = radius_text(cs, radius);
    out.written_to(centre.put_with_radius(out.room_for(CentreText::kRoomWithRadius), text));
}

// A line segment: four numbers, no keyword, no leading blank.
void line_record(FigureText& out, double xs, double ys, double xe, double ye) {
    out.number(xs);
    out.put_literal(" ");
    out.number(ys);
    out.put_literal(" ");
    out.number(xe);
    out.put_literal(" ");
    out.number(ye);
    out.put_literal("\r\n");
}

bool solid_on(const ConversionConditions& cc, const ConversionState& cs) {
    return cs.Pass_Cond.valid ? cs.Pass_Cond.on[5] : Condition_on(cc.Output_Cond[5]);
}

// The multiple count, when the condition is on and the count fits in 16 bits. A count beyond
// 16 bits gives no rings, as a count below 1 does (the ring writers skip it).
std::optional<std::int16_t> ring_count(const ConversionConditions& cc, ConversionState& cs) {
    if (cs.Pass_Cond.valid) return cs.Pass_Cond.rings;
    if (!Condition_on(cc.Output_Cond[9])) return std::nullopt;
    return To_Int(Condition_value(cs, 9, cc.Output_Cond[9]));
}

// The spacing of the rings, or nothing when no ring is to be written: a count below 1 would
// divide by zero or space the rings outwards, and rings closer than 0.1 are left out.
std::optional<double> ring_step(double hankei, std::int16_t kaisu) {
    if (kaisu < 1) return std::nullopt;
    const double step = hankei / kaisu;
    if (step < 0.1) return std::nullopt;
    return step;
}

}  // namespace

double Do_to_Radian(const RunState& rs, double Input_Kakudo) {
    return Input_Kakudo * rs.Pi_Value / 180;
}

void Enko_Sc_Kakudo(ConversionState& cs, double Skaku, double Ekaku) {
    cs.Sc_Skaku = Skaku > 180 ? Skaku - 360 : Skaku;
    // The solid covers the arc's own sweep: the angle from Skaku counter-clockwise to Ekaku,
    // above 0 and at most 360.
    double d = Ekaku - Skaku;
    // Far out of range, one turn at a time would take for ever (or never end: 1E300 - 360 is
    // 1E300); the exact remainder brings it within a few turns first.
    if (std::fabs(d) > 3600) d = std::fmod(d, 360.0);
    while (d <= 0) d += 360;
    while (d > 360) d -= 360;
    cs.Sc_Enkokaku = d;
}

namespace {

// The rings of one figure share their centre and, for curves, their tail of angles, flatness
// and tilt: those texts are formatted once and only each ring's radius is formatted anew.
[[gnu::always_inline]] inline void append_rings(FigureText& out, ConversionState& cs,
                                                const CentreText& centre, double step,
                                                std::int16_t kaisu, const double* tail) {
    // Restores the line colour after the solid's "lc10" line, solid or not.
    out.put_literal("lc");
    out.put(cs.Cur_Elem.Color);
    out.put_literal("\r\n");
    // What follows the radius on every ring line: the tail of a curve's rings, or the line end
    // (in an array as long as a block of the rest, below).
    static constexpr char kLineEnd[64] = "\r\n";
    const ConversionState::TailText* end =
        tail ? &tail_text(cs, kRingEnd, " # # # #", std::array{tail[0], tail[1], tail[2], tail[3]})
             : nullptr;
    const char* rest = end ? end->text : kLineEnd;
    const std::size_t rest_size = end ? end->length : 2;
    // The ring at i = kaisu would be the main figure itself (at scale 1): it is not written.
    ConversionState::RingRadii& radii = cs.Ring_Radii;
    if (radii.kaisu != kaisu || radii.step != step || radii.texts.empty()) {
        radii.texts.clear();
        for (std::int16_t i = 1; i < kaisu; ++i) {
            ConversionState::RingRadius& radius = radii.texts.emplace_back();
            radius.length =
                static_cast<std::uint8_t>(Put_Num(radius.text, finite(i * step)) - radius.text);
        }
        radii.step = step;
        radii.kaisu = kaisu;
    }
    // Every ring line: "ci ", the centre, a blank, the radius and the rest, written straight
    // into the figure's text with each piece copied as a block of a fixed size, which the
    // arrays they lie in allow.
    const std::string_view c = centre.text();
    constexpr std::size_t kCentreBlock = 48;
    constexpr std::size_t kRestBlock = 64;
    constexpr std::size_t kRadiusBlock = sizeof(ConversionState::RingRadius::text);
    static_assert(sizeof(ConversionState::TailText::text) >= kRestBlock &&
                  sizeof kLineEnd >= kRestBlock && 2 * kNumStrCapacity + 1 >= kCentreBlock);
    if (c.size() > kCentreBlock || rest_size > kRestBlock) {
        for (const ConversionState::RingRadius& radius : radii.texts) {
            out.put_literal("ci ");
            out.put(c);
            out.put_literal(" ");
            out.put_from<kRadiusBlock>(radius.text, radius.length);
            out.put({rest, rest_size});
        }
        return;
    }
    for (const ConversionState::RingRadius& radius : radii.texts) {
        char* p = out.room_for(3 + kCentreBlock + 1 + kRadiusBlock + kRestBlock);
        std::memcpy(p, "ci ", 3);
        p += 3;
        std::memcpy(p, c.data(), kCentreBlock);
        p += c.size();
        *p++ = ' ';
        std::memcpy(p, radius.text, kRadiusBlock);
        p += radius.length;
        std::memcpy(p, rest, kRestBlock);
        p += rest_size;
        out.written_to(p);
    }
}

// The rings of the circle writer and of the three curve writers, about a centre already
// formatted.
void circle_rings(FigureText& out, ConversionState& cs, const CentreText& centre, double hankei,
                  std::int16_t kaisu) {
    if (const std::optional<double> step = ring_step(hankei, kaisu))
        append_rings(out, cs, centre, *step, kaisu, nullptr);
}

void curve_rings(FigureText& out, ConversionState& cs, const CentreText& centre, double hankei,
                 std::int16_t kaisu, double S_kaku, double E_kaku, double Henpei, double Katamuki) {
    const double tail[] = {S_kaku, E_kaku, Henpei, Katamuki};
    if (const std::optional<double> step = ring_step(hankei, kaisu))
        append_rings(out, cs, centre, *step, kaisu, tail);
}

}  // namespace

void Tazyu_En_Draw(RunState& rs, ConversionState& cs, double T_x1, double T_y1, double hankei,
                   std::int16_t kaisu) {
    FigureText out(rs.Out_Text);
    circle_rings(out, cs, CentreText(T_x1, T_y1), hankei, kaisu);
    out.flush();
}

void Tazyu_Enko_Draw(RunState& rs, ConversionState& cs, double T_x1, double T_y1, double hankei,
                     std::int16_t kaisu, double S_kaku, double E_kaku, double Henpei,
                     double Katamuki) {
    FigureText out(rs.Out_Text);
    curve_rings(out, cs, CentreText(T_x1, T_y1), hankei, kaisu, S_kaku, E_kaku, Henpei, Katamuki);
    out.flush();
}

// The main figure is drawn at Bairitu x Hankei; its solid and its rings at Hankei.

void En_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    FigureText out(rs.Out_Text);
    attribute_lines(out, cs, c);
    const CentreText centre(cs);
    circle_record(out, cs, centre, c.Bairitu * c.Hankei);
    out.put_literal("\r\n");
    if (solid_on(cc, cs)) {
        solid_start(out, cs, cc.Output_Cond[5], centre, c.Hankei);
        out.put_literal(kFullSolidEnd);
    }
    if (std::optional<std::int16_t> kaisu = ring_count(cc, cs))
        circle_rings(out, cs, centre, c.Hankei, *kaisu);
    out.flush();
}

void Enko_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    FigureText out(rs.Out_Text);
    attribute_lines(out, cs, c);
    const CentreText centre(cs);
    circle_record(out, cs, centre, c.Bairitu * c.Hankei);
    append_tail(out, cs, kArcRecord, " # # 1 #", std::array{c.S_kaku, c.E_kaku, c.Katamuki});
    if (solid_on(cc, cs)) {
        Enko_Sc_Kakudo(cs, c.S_kaku, c.E_kaku);
        solid_start(out, cs, cc.Output_Cond[5], centre, c.Hankei);
        append_tail(out, cs, kArcSolid, " 1 # # # 5",
                    std::array{Do_to_Radian(rs, c.Katamuki), Do_to_Radian(rs, cs.Sc_Skaku),
                               Do_to_Radian(rs, cs.Sc_Enkokaku)});
    }
    // The rings are arcs of a circle, as the main record is: flatness 1.
    if (std::optional<std::int16_t> kaisu = ring_count(cc, cs))
        curve_rings(out, cs, centre, c.Hankei, *kaisu, c.S_kaku, c.E_kaku, 1, c.Katamuki);
    out.flush();
}

void Daen_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    FigureText out(rs.Out_Text);
    attribute_lines(out, cs, c);
    const CentreText centre(cs);
    circle_record(out, cs, centre, c.Bairitu * c.Hankei);
    append_tail(out, cs, kEllipseRecord, " 0 0 # #", std::array{c.Henpei, c.Katamuki});
    if (solid_on(cc, cs)) {
        solid_start(out, cs, cc.Output_Cond[5], centre, c.Hankei);
        append_tail(out, cs, kEllipseSolid, " # # 0 6.28318530717959 5",
                    std::array{c.Henpei, Do_to_Radian(rs, c.Katamuki)});
    }
    // The rings are whole ellipses, as the main record is: start and end angle 0.
    if (std::optional<std::int16_t> kaisu = ring_count(cc, cs))
        curve_rings(out, cs, centre, c.Hankei, *kaisu, 0, 0, c.Henpei, c.Katamuki);
    out.flush();
}

void Daen_ko_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    FigureText out(rs.Out_Text);
    attribute_lines(out, cs, c);
    const CentreText centre(cs);
    circle_record(out, cs, centre, c.Bairitu * c.Hankei);
    append_tail(out, cs, kEllipticArcRecord, " # # # #",
                std::array{c.S_kaku, c.E_kaku, c.Henpei, c.Katamuki});
    if (solid_on(cc, cs)) {
        Enko_Sc_Kakudo(cs, c.S_kaku, c.E_kaku);
        solid_start(out, cs, cc.Output_Cond[5], centre, c.Hankei);
        append_tail(out, cs, kEllipticArcSolid, " # # # # 5",
                    std::array{c.Henpei, Do_to_Radian(rs, c.Katamuki),
                               Do_to_Radian(rs, cs.Sc_Skaku), Do_to_Radian(rs, cs.Sc_Enkokaku)});
    }
    if (std::optional<std::int16_t> kaisu = ring_count(cc, cs))
        curve_rings(out, cs, centre, c.Hankei, *kaisu, c.S_kaku, c.E_kaku, c.Henpei, c.Katamuki);
    out.flush();
}

void Point_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    std::string& out = rs.Out_Text;
    // The point kind takes the colour text, whatever the source kind.
    syntax::Append_attribute_lines(out, syntax::kPointLines, {.ly = c.Ly, .pn = c.Color});
    out.append(cc.Dim_Suffix);
    out.append("pt ");
    Append_Num(out, finite(c.x1));
    field(out, c.y1);
    out.append("\r\n");
}

void Solid_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    std::string& out = rs.Out_Text;
    syntax::Append_layer_line(out, c.Ly);
    // Without a solid colour the element yields its layer line only.
    if (!solid_on(cc, cs)) return;
    FigureText text(out);
    solid_start(text, cs, cc.Output_Cond[5], CentreText(c.x1, c.y1), c.Bairitu * c.Hankei);
    text.put_literal(kFullSolidEnd);
    text.flush();
}

// The line figures are diameters of the circle of radius Hankei; the scale does not apply.

void Zyuzi_Save(RunState& rs, const ConversionConditions&, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    FigureText out(rs.Out_Text);
    attribute_lines(out, cs, c);
    line_record(out, c.x1 - c.Hankei, c.y1, c.x1 + c.Hankei, c.y1);
    line_record(out, c.x1, c.y1 - c.Hankei, c.x1, c.y1 + c.Hankei);
    out.flush();
}

void Cross_Save(RunState& rs, const ConversionConditions&, ConversionState& cs) {
    const Cur_Elem_Rec& c = cs.Cur_Elem;
    FigureText out(rs.Out_Text);
    attribute_lines(out, cs, c);
    const double d = c.Hankei / std::sqrt(2.0);
    line_record(out, c.x1 - d, c.y1 - d, c.x1 + d, c.y1 + d);
    line_record(out, c.x1 - d, c.y1 + d, c.x1 + d, c.y1 - d);
    out.flush();
}

}  // namespace orv
