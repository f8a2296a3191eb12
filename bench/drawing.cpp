// The generator of the benchmarks' interface files: a host header, then a seeded stream of
// body records written the way the host writes them (attribute lines only where they change).
#include "bench/drawing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "core/conversions.h"

namespace orv::bench {
namespace {

// splitmix64: small and fully defined, so that a seed gives the same file with every compiler
// (the standard library's distributions are not specified bit for bit).
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n.
    std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
    }
    // 0 <= result < n, for counts beyond 32 bits.
    std::uint64_t below64(std::uint64_t n) { return next() % n; }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

  private:
    std::uint64_t state_;
};

// Collects lines into large pieces for the sink and counts what it wrote.
class LineWriter {
  public:
    LineWriter(const DrawingSink& sink, DrawingStats& stats) : sink_(sink), stats_(stats) {
        buf_.reserve(kPiece + 4096);
    }
    ~LineWriter() { flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // The text of the line being built; end_line() closes it.
    std::string& out() { return buf_; }
    void end_line() {
        buf_ += "\r\n";
        ++stats_.lines;
        if (buf_.size() >= kPiece) flush();
    }
    void line(std::string_view text) {
        buf_ += text;
        end_line();
    }
    bool ok() const { return ok_; }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    void flush() {
        if (ok_ && !buf_.empty()) {
            ok_ = sink_(buf_);
            if (ok_) stats_.bytes += static_cast<std::int64_t>(buf_.size());
        }
        buf_.clear();
    }

    const DrawingSink& sink_;
    DrawingStats& stats_;
    std::string buf_;
    bool ok_ = true;
};

// Texts of the drawing in Shift_JIS. Several hold a character whose second byte is 0x5C (the
// backslash): 表, ソ, 十, 能, 予, 構; ① and the half-width kana are Windows additions.
constexpr std::array<std::string_view, 17> kWords = {
    "\x95\x5C\x8E\xA6",          // 表示
    "\x83\x5C\x83\x74\x83\x40",  // ソファ
    "\x8F\x5C\x8E\x9A",          // 十字
    "\x8B\x40\x94\x5C",          // 機能
    "\x97\x5C\x92\xE8",          // 予定
    "\x8D\x5C\x91\xA2",          // 構造
    "\x90\x51\x8E\xBA",          // 寝室
    "\x8B\x8F\x8A\xD4",          // 居間
    "\x91\xE4\x8F\x8A",          // 台所
    "\x97\x81\x8E\xBA",          // 浴室
    "\x8C\xBA\x8A\xD6",          // 玄関
    "\x90\xF4\x96\xCA\x8F\x8A",  // 洗面所
    "\x8E\xFB\x94\x5B",          // 収納
    "\x8A\x4B\x92\x69",          // 階段
    "\x98\x4C\x89\xBA",          // 廊下
    "\xC3\xBD\xC4",              // ﾃｽﾄ
    "\x87\x40",                  // ①
};
constexpr std::string_view kTatami = "\x8F\xF4";  // 畳

constexpr std::array<std::string_view, 3> kFontLines = {
    "cn\"$<MS \x83\x53\x83\x56\x83\x62\x83\x4E>",  // MS ゴシック
    "cn\"$<MS \x96\xBE\x92\xA9>",                  // MS 明朝
    "cn\"$<Arial>",
};

// Colours of solids: R + G * 256 + B * 65536.
constexpr std::array<std::int32_t, 8> kSolidColours = {255,   65280,    16711680, 8421504,
                                                       42495, 15128749, 0,        16777215};

constexpr std::string_view kFullTurn = "6.28318530717959";

// Half the width of the drawing, in millimetres of paper space as the host writes them.
constexpr double kExtent = 50000;

// Writes the records' numbers in the chosen spelling. The plain spelling draws exactly the random
// numbers it always drew, so that its drawings stay the same bytes for a seed; the host's
// spelling draws more.
class Numbers {
  public:
    Numbers(Random& r, NumberSpelling spelling) : r_(r), host_(spelling == NumberSpelling::Host) {}

    // Numbers as drawings hold them: snapped to a grid when the user typed or snapped them, a
    // few decimals when measured, the full 15 significant digits when the host computed them.
    // The host spells a whole number now and then with ".0", a computed one with 16 digits,
    // and a coordinate that should have been zero as the rounding residue it is.
    void value(std::string& out, double lo, double hi) {
        double v = r_.between(lo, hi);
        std::uint32_t style = r_.below(100);
        if (style < 35) {
            v = std::round(v / 5) * 5;
            if (host_) {
                whole(out, v);
                return;
            }
        } else if (style < 55) {
            v = std::round(v * 100) / 100;
        } else if (host_) {
            std::uint32_t form = r_.below(100);
            if (lo < 0 && hi > 0 && form < 3) {
                residue(out);
            } else if (form < 50) {
                digits(out, v, 16);
            } else {
                Append_Num(out, v);
            }
            return;
        }
        Append_Num(out, v);
    }
    void blank_value(std::string& out, double lo, double hi) {
        out += ' ';
        value(out, lo, hi);
    }

    // A tilt or an angle near zero, in the spellings the host uses now and then (in a tenth of
    // them in the host's spelling, else in a hundredth).
    void small_angle(std::string& out) {
        std::uint32_t pick = r_.below(1000);
        const std::uint32_t zeros = host_ ? 900 : 990;
        const std::uint32_t step = (1000 - zeros) / 10;
        if (pick < zeros) {
            out += '0';
        } else if (pick < zeros + 4 * step) {
            out += "-0";
        } else if (pick < zeros + 7 * step) {
            out += "1E-05";
        } else {
            out += "1e-005";
        }
    }

    // A number that is mostly whole: in the host's spelling half of the whole ones with ".0",
    // and zero now and then as -0.
    void whole(std::string& out, double v) {
        if (!host_ || v != std::floor(v)) {
            Append_Num(out, v);
            return;
        }
        if (v == 0 && r_.chance(0.3)) {
            out += "-0";
            return;
        }
        Append_Num(out, v);
        if (r_.chance(0.5)) out += ".0";
    }

    // A computed value of 16 significant digits when the host's spelling wants one: decided
    // once for a value that is written many times alike.
    bool long_form() { return host_ && r_.chance(0.5); }
    // v with at most `precision` significant digits, no trailing zeros (as C's %.16g).
    static void digits(std::string& out, double v, int precision) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
        out.append(buf, res.ptr);
    }

  private:
    // A tiny value in exponent form: 15 significant digits, then E and a two-digit exponent
    // as the host's own formatting writes it, or e and three digits as a C library on Windows
    // does (3.5527136788005E-15, -1.13686837721616e-013).
    void residue(std::string& out) {
        const double v =
            (r_.unit() * 2 - 1) * std::ldexp(1.0, -36 - static_cast<int>(r_.below(16)));
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
        std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
        const std::size_t e = text.find('e');
        std::string_view mantissa = text.substr(0, e);
        while (mantissa.back() == '0') mantissa.remove_suffix(1);
        if (mantissa.back() == '.') mantissa.remove_suffix(1);
        int exponent = 0;
        std::from_chars(text.data() + e + 1, text.data() + text.size(), exponent);
        const bool c_style = r_.chance(0.5);
        out += mantissa;
        out += c_style ? "e-" : "E-";
        std::string magnitude = std::to_string(-exponent);
        const std::size_t width = c_style ? 3 : 2;
        if (magnitude.size() < width) out.append(width - magnitude.size(), '0');
        out += magnitude;
    }

    Random& r_;
    bool host_;
};

void write_header(LineWriter& w, Numbers& n) {
    w.line("hq");
    // The file name holds 0x5C both as path separators and as second bytes: 図面\表示.jww.
    w.line("file=C:\\jww\\\x90\x7D\x96\xCA\\\x95\x5C\x8E\xA6.jww");
    w.line("hk 0");
    w.line("hs 1 100 100 50 50 1 1 1 1 1 1 1 1 1 1 1");
    w.line("hcw 2 2.5 3 4 5 6 7 8 9 10");
    w.line("hch 2 2.5 3 4 5 6 7 8 9 10");
    w.line("hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1");
    w.line("hcc      1      1      2      2      3      3      4      4      5      5");
    std::string& out = w.out();
    out += "hn";
    n.blank_value(out, -kExtent * 1.2, -kExtent);
    n.blank_value(out, -kExtent * 1.2, -kExtent);
    n.blank_value(out, kExtent, kExtent * 1.2);
    n.blank_value(out, kExtent, kExtent * 1.2);
    w.end_line();
    w.line("hp1 0 0");
    w.line("lg0");
    w.line("ly0");
    w.line("lc1");
    w.line("lt1");
    w.line("lw0");
    w.line("cn3");
    w.line(kFontLines[0]);
    w.line("#");
}

// The host's current attributes while it writes the body: it writes an attribute line only
// when the next record needs a value other than the current one.
class Attributes {
  public:
    explicit Attributes(LineWriter& w) : w_(w) {}

    void layer_group(std::uint8_t v) { set_hex("lg", lg_, v); }
    void layer(std::uint8_t v) { set_hex("ly", ly_, v); }
    void line_type(int v) { set_dec("lt", lt_, v); }
    void line_width(int v) { set_dec("lw", lw_, v); }
    void point_kind(int v) { set_dec("pn", pn_, v); }
    void colour(int v) { colour_text(std::to_string(v)); }
    void solid_colour(std::int32_t rgb) { colour_text("10 " + std::to_string(rgb)); }

  private:
    void set_hex(std::string_view key, int& current, std::uint8_t v) {
        if (current == v) return;
        current = v;
        std::string& out = w_.out();
        out += key;
        static constexpr char kDigits[] = "0123456789abcdef";
        if (v >= 16) out.push_back(kDigits[v >> 4]);
        out.push_back(kDigits[v & 15]);
        w_.end_line();
    }
    void set_dec(std::string_view key, int& current, int v) {
        if (current == v) return;
        current = v;
        std::string& out = w_.out();
        out += key;
        Append_Num(out, static_cast<long long>(v));
        w_.end_line();
    }
    void colour_text(std::string text) {
        if (lc_ == text) return;
        std::string& out = w_.out();
        out += "lc";
        out += text;
        w_.end_line();
        lc_ = std::move(text);
    }

    LineWriter& w_;
    int lg_ = -1, ly_ = -1, lt_ = -1, lw_ = -1, pn_ = -1;
    std::string lc_;
};

void write_mixed(LineWriter& w, Random& r, Numbers& n, std::int64_t records, DrawingStats& stats) {
    Attributes at(w);
    std::uint8_t lg = 0, ly = 0;
    int colour = 1, type = 1, width = 0, point_kind = 1;
    std::int32_t solid = kSolidColours[0];
    // The host starts the body with the current layer group, layer and colour.
    at.layer_group(lg);
    at.layer(ly);
    at.colour(colour);

    for (std::int64_t i = 0; i < records && w.ok(); ++i) {
        // Attribute changes between figures, at rates of real drawings.
        if (r.chance(0.003)) lg = static_cast<std::uint8_t>(r.below(16));
        if (r.chance(0.04)) ly = static_cast<std::uint8_t>(r.below(16));
        if (r.chance(0.06)) colour = 1 + static_cast<int>(r.below(9));
        if (r.chance(0.03)) type = 1 + static_cast<int>(r.below(9));
        if (r.chance(0.01)) width = static_cast<int>(r.below(4)) * 2;
        at.layer_group(lg);
        at.layer(ly);

        std::uint32_t kind = r.below(1000);
        std::string* out = nullptr;
        if (kind < 330) {  // line segment, with the host's leading blank
            at.colour(colour);
            at.line_type(type);
            at.line_width(width);
            out = &w.out();
            for (int k = 0; k < 4; ++k) n.blank_value(*out, -kExtent, kExtent);
        } else if (kind < 660) {  // circle
            at.colour(colour);
            at.line_type(type);
            at.line_width(width);
            out = &w.out();
            *out += "ci";
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, 1, 3000);
            ++stats.circles;
        } else if (kind < 840) {  // arc, ellipse or elliptical arc: "ci" with 7 numbers
            at.colour(colour);
            at.line_type(type);
            at.line_width(width);
            out = &w.out();
            *out += "ci";
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, 1, 3000);
            bool ellipse = kind >= 740 && kind < 790;
            bool flat = kind >= 740;
            if (ellipse) {
                // Start and end angle texts equal: a whole ellipse.
                const char* a = r.chance(0.8) ? " 0 0" : " 90 90";
                *out += a;
            } else {
                double s = std::round(r.between(0, 360) / 15) * 15;
                double e = std::fmod(s + 15 + std::round(r.between(0, 300) / 15) * 15, 360);
                if (r.chance(0.3)) e = std::fmod(s + r.between(1, 359), 360);
                if (s == e) e += 0.5;  // the angle texts must differ for an arc
                *out += ' ';
                n.whole(*out, s);
                *out += ' ';
                n.whole(*out, e);
            }
            if (flat) {
                double f = r.chance(0.8) ? r.between(0.1, 0.95) : r.between(1.05, 3);
                *out += ' ';
                Append_Num(*out, std::round(f * 1000) / 1000);
            } else {
                *out += r.chance(0.9) ? " 1" : " 1.0";
            }
            *out += ' ';
            if (r.chance(0.6)) {
                n.small_angle(*out);
            } else {
                n.value(*out, -180, 180);
            }
        } else if (kind < 900) {  // point, after its point kind
            if (r.chance(0.2)) point_kind = 1 + static_cast<int>(r.below(6));
            at.point_kind(point_kind);
            out = &w.out();
            *out += "pt";
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, -kExtent, kExtent);
        } else if (kind < 950) {  // solid: a full circle (flag 100) or another shape
            if (r.chance(0.3)) solid = kSolidColours[r.below(kSolidColours.size())];
            at.solid_colour(solid);
            out = &w.out();
            *out += "sc";
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, 1, 3000);
            if (kind < 940) {
                *out += " 1 0 0 ";
                *out += kFullTurn;
                *out += " 100";
            } else {
                *out += " 1 0 0.523598775598299 2.0943951023932 5";
            }
        } else {  // text, now and then after a change of text kind or font
            if (r.chance(0.15)) {
                std::string& cn = w.out();
                cn += "cn";
                Append_Num(cn, static_cast<long long>(1 + r.below(10)));
                w.end_line();
            }
            if (r.chance(0.05)) w.line(kFontLines[r.below(kFontLines.size())]);
            out = &w.out();
            *out += r.chance(0.95) ? "ch" : "cv";
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, -kExtent, kExtent);
            n.blank_value(*out, 500, 5000);
            *out += r.chance(0.9) ? " 0" : " 175.5776";
            *out += " \"";
            *out += kWords[r.below(kWords.size())];
            std::uint32_t tail = r.below(4);
            if (tail == 1) {
                *out += ' ';
                Append_Num(*out, static_cast<long long>(4 + r.below(12)));
                *out += kTatami;
            } else if (tail == 2) {
                *out += kWords[r.below(kWords.size())];
            }
        }
        w.end_line();
        ++stats.records;
    }
}

// The groups' attributes: layers 0 to 5 by line colours 1 to 4, some in line type 2.
constexpr std::uint32_t kGroupSets = 24;

void write_circle_groups(LineWriter& w, Random& r, Numbers& numbers, std::int64_t records,
                         DrawingStats& stats) {
    if (records <= 0) return;
    const std::uint64_t n = static_cast<std::uint64_t>(records);
    const std::uint64_t groups = std::max<std::uint64_t>(1, n / 10);

    // Every group owns a centre of its own on a grid of 1820, some with computed decimals. Its
    // circles spell it alike, but for a ".0" after a whole number, so that they are one group.
    struct Centre {
        double x, y;
        bool long_form;  // computed decimals written with 16 significant digits
    };
    std::vector<Centre> centres(groups);
    const std::uint64_t columns = 1 + static_cast<std::uint64_t>(std::sqrt(double(groups)));
    for (std::uint64_t g = 0; g < groups; ++g) {
        double x = static_cast<double>(g % columns) * 1820 - kExtent;
        double y = static_cast<double>(g / columns) * 1820 - kExtent;
        bool long_form = false;
        if (r.chance(0.4)) {
            x += r.between(0, 1800);
            y += r.between(0, 1800);
            long_form = numbers.long_form();
        }
        centres[g] = {x, y, long_form};
    }

    // One circle for every group, the rest in random groups: about ten circles a group.
    std::vector<std::uint32_t> circle_group(n);
    for (std::uint64_t i = 0; i < n; ++i)
        circle_group[i] = static_cast<std::uint32_t>(i < groups ? i : r.below64(groups));
    // The host writes a drawing layer by layer and colour by colour, so the attribute lines are
    // few; within one set the groups' circles come in random order.
    std::vector<std::uint64_t> start(kGroupSets + 1, 0);
    for (std::uint32_t g : circle_group) ++start[g % kGroupSets + 1];
    for (std::uint32_t s = 0; s < kGroupSets; ++s) start[s + 1] += start[s];
    std::vector<std::uint32_t> order(n);
    {
        std::vector<std::uint64_t> next(start.begin(), start.end() - 1);
        for (std::uint32_t g : circle_group) order[next[g % kGroupSets]++] = g;
    }
    circle_group.clear();
    circle_group.shrink_to_fit();
    for (std::uint32_t s = 0; s < kGroupSets; ++s) {
        for (std::uint64_t i = start[s + 1]; i > start[s] + 1; --i) {
            std::uint64_t j = start[s] + r.below64(i - start[s]);
            std::swap(order[i - 1], order[j]);
        }
    }

    Attributes at(w);
    at.layer_group(0);
    for (std::uint32_t g : order) {
        if (!w.ok()) break;
        std::uint32_t set = g % kGroupSets;
        at.layer(static_cast<std::uint8_t>(set % 6));
        at.line_width(0);
        at.line_type(set % 5 == 0 ? 2 : 1);
        at.colour(static_cast<int>(1 + set / 6));
        std::string& out = w.out();
        out += "ci ";
        const Centre& c = centres[g];
        if (c.long_form) {
            Numbers::digits(out, c.x, 16);
            out += ' ';
            Numbers::digits(out, c.y, 16);
        } else {
            numbers.whole(out, c.x);
            out += ' ';
            numbers.whole(out, c.y);
        }
        numbers.blank_value(out, 10, 900);
        w.end_line();
        ++stats.records;
        ++stats.circles;
    }
    stats.groups = static_cast<std::int64_t>(groups);
}

}  // namespace

DrawingStats Write_drawing(const DrawingRecipe& recipe, const DrawingSink& sink) {
    DrawingStats stats;
    {
        LineWriter w(sink, stats);
        Random r(recipe.seed);
        Numbers numbers(r, recipe.spelling);
        write_header(w, numbers);
        switch (recipe.mix) {
            case DrawingMix::Mixed:
                write_mixed(w, r, numbers, recipe.records, stats);
                break;
            case DrawingMix::CircleGroups:
                write_circle_groups(w, r, numbers, recipe.records, stats);
                break;
        }
    }
    return stats;
}

std::string Drawing_text(const DrawingRecipe& recipe, DrawingStats* stats) {
    std::string text;
    DrawingStats s = Write_drawing(recipe, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    if (stats) *stats = s;
    return text;
}

}  // namespace orv::bench
