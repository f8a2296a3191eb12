// Nothing lost: for generated interface files and random conditions, every line the reader
// passes on comes back in "temp.txt" byte for byte and in order, and every stored element comes
// back with its own values unless it was converted (and then too when the sources are kept).
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model.h"
#include "hostio/reader.h"
#include "hostio/writer.h"
#include "run/run.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::RecordingView;
using test::WorkingFolder;

// splitmix64: the same numbers with every compiler and library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

  private:
    std::uint64_t state_;
};

// ---- numbers as the host writes them --------------------------------------------------------

struct Number {
    std::string text;
    double value;
};

// The value of a number text, read independently of the tool's own conversions.
double Value_of(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) std::abort();
    return v;
}

std::string Digits(Rng& r, int count) {
    std::string d(1, static_cast<char>('1' + r.below(9)));
    for (int i = 1; i < count; ++i) d += static_cast<char>('0' + r.below(10));
    return d;
}

// Up to 15 significant digits, plain or in exponent form, "-0" and a "+" now and then.
Number Random_number(Rng& r, bool nonnegative = false) {
    std::string sign = nonnegative ? "" : r.chance(35) ? "-" : r.chance(3) ? "+" : "";
    std::string text;
    switch (r.below(8)) {
        case 0:
            text = sign + r.pick<std::string>({"0", "0.0", "0", "00"});
            break;
        case 1:
            text = sign + Digits(r, 1 + r.below(15));
            break;
        case 2:
        case 3: {
            const int n = 1 + r.below(15);
            const std::string d = Digits(r, n);
            const int point = r.below(n + 1);
            if (point == 0) {
                text = sign + "0." + std::string(static_cast<std::size_t>(r.below(4)), '0') + d;
            } else {
                text = sign + d.substr(0, static_cast<std::size_t>(point)) +
                       (point < n ? "." + d.substr(static_cast<std::size_t>(point)) : "");
            }
            break;
        }
        case 4:
        case 5: {
            const int n = 1 + r.below(15);
            const std::string d = Digits(r, n);
            const int e = r.below(17) - 8;
            std::string exponent = std::to_string(std::abs(e));
            const std::size_t width = static_cast<std::size_t>(1 + r.below(3));
            if (exponent.size() < width) exponent.insert(0, width - exponent.size(), '0');
            text = sign + d.substr(0, 1) + (n > 1 ? "." + d.substr(1) : "") +
                   (r.chance(50) ? "E" : "e") +
                   (e < 0          ? "-"
                    : r.chance(50) ? "+"
                                   : "") +
                   exponent;
            break;
        }
        default:
            text = sign + r.pick<std::string>({"1E-05", "1e-005", "2.5", "10", "0.5", "90", "1E+15",
                                               "123456789012345", "0.000001"});
            break;
    }
    return {text, Value_of(text)};
}

// ---- the generated interface file and what must come back -----------------------------------

enum class Kind { Circle, Arc, Ellipse, EllipticalArc, Point, Solid };

// One stored element as the file describes it.
struct Element {
    Kind kind;
    int lg, ly, lt, lw;
    std::string colour;  // the line colour; for a point the point kind as decimal text
    std::vector<double> values;
};

struct Generated {
    std::string bytes;
    std::string passed;  // what the reader must pass on: attribute lines and lines, CR LF each
    std::vector<Element> elements;
    std::size_t lines = 0;
};

std::string Hex(int v) {
    char buf[4];
    auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    return std::string(buf, r.ptr);
}

std::string Hex_text(Rng& r, int v) {
    std::string h = Hex(v);
    if (r.chance(30))
        for (char& c : h) c = static_cast<char>(c >= 'a' ? c - 32 : c);
    if (r.chance(15)) h = "0" + h;
    return h;
}

// Decimal text of a small whole number in the spellings Val_Text reads alike.
std::string Decimal_text(Rng& r, int v) {
    const std::string d = std::to_string(v);
    switch (r.below(6)) {
        case 0:
            return d + ".0";
        case 1:
            return v >= 0 ? "0" + d : d;
        case 2:
            return " " + d;
        default:
            return d;
    }
}

// Shift_JIS text with second bytes 0x5C, half-width kana, blanks and now and then a lone LF,
// which is an ordinary byte of its line.
std::string Sjis_text(Rng& r) {
    static const std::vector<std::string> pieces = {
        "\x95\x5c", "\x83\x5c", "\x94\x5c", "\x8f\x5c", "\x97\x5c", "\x8e\xa6",
        "\x90\x7d", "\x82\xa0", "\x81\x40", "\xb1\xb2", "abc",      " ",
        "  ",       "1.5",      "\"",       "\\",       "\n"};
    std::string out;
    for (int i = 0, n = 1 + r.below(12); i < n; ++i) {
        const std::string& p = r.pick(pieces);
        if (p == "\n" && !r.chance(10)) continue;
        out += p;
    }
    return out;
}

class Generator {
  public:
    Generator(std::uint64_t seed, int body_lines) : r_(seed), body_lines_(body_lines) {}

    Generated make() {
        header();
        for (int i = 0; i < body_lines_; ++i) body_line();
        // A last line without a line end is still a line.
        if (r_.chance(20) && out_.bytes.size() > 2 && out_.bytes.back() == '\n') {
            out_.bytes.resize(out_.bytes.size() - 2);
        } else if (r_.chance(20) && out_.bytes.back() == '\r') {
            out_.bytes.pop_back();
        }
        return out_;
    }

  private:
    void line(const std::string& text) {
        out_.bytes += text;
        out_.bytes += r_.chance(8) ? "\r" : "\r\n";
        ++out_.lines;
    }
    void expect(const std::string& text) { out_.passed += text + "\r\n"; }

    void header() {
        line("hq");
        if (r_.chance(50)) line("file=C:\\jww\\\x95\x5c\x8e\xa6.jww");
        line("hk 0");
        line("hs 1 100 100 50 50 1 1 1 1 1 1 1 1 1 1 1");
        line("hcc      1      1      2      2");
        line("hn -6523.15467220851 -4210.0031558817 7350.88012355212 5188.46137920144");
        for (int i = 0, n = r_.below(5); i < n; ++i) {
            if (r_.chance(30)) {
                const std::string font = "cn\"$" + Sjis_text(r_);
                line(font);
                expect(font);  // a font line of the header passes alone
            } else {
                attribute();
            }
        }
        if (r_.chance(20)) line("LY1");  // an unknown header line is dropped
        line(r_.chance(80) ? "#" : "#x");
    }

    void attribute() {
        switch (r_.below(6)) {
            case 0:
                lg_ = r_.below(256);
                line("lg" + Hex_text(r_, lg_));
                break;
            case 1:
                ly_ = r_.below(256);
                line("ly" + Hex_text(r_, ly_));
                break;
            case 2:
                lc_ = r_.pick<std::string>({"1", "2", "3", "5", "9", "", " 3 ", "10 255",
                                            "10 16777215", "03", "\x90\xd4"});
                line("lc" + lc_);
                break;
            case 3:
                lt_ = r_.below(10);
                line("lt" + Decimal_text(r_, lt_));
                break;
            case 4:
                lw_ = r_.below(12) - 2;
                line("lw" + Decimal_text(r_, lw_));
                break;
            default:
                pn_ = r_.below(10);
                line("pn" + Decimal_text(r_, pn_));
                break;
        }
    }

    std::string numbers(std::vector<Number> values) {
        std::string s;
        for (const Number& n : values) s += " " + n.text;
        return s;
    }

    void store(Kind kind, const std::vector<Number>& numbers, std::string colour) {
        Element e{kind, lg_, ly_, lt_, lw_, std::move(colour), {}};
        for (const Number& n : numbers) e.values.push_back(n.value);
        out_.elements.push_back(std::move(e));
    }

    // Two angles whose values differ: the texts then differ too, so the kind survives being
    // written back with other spellings.
    std::pair<Number, Number> two_angles() {
        Number s = Random_number(r_), e = Random_number(r_);
        while (s.value == e.value) e = Random_number(r_);
        return {s, e};
    }
    Number flatness_not_one() {
        Number f = Random_number(r_, true);
        while (f.value == 1) f = Random_number(r_, true);
        return f;
    }
    Number one() {
        const std::string t = r_.pick<std::string>({"1", "1.0", "1E0", "1e+00", "1.00"});
        return {t, 1.0};
    }

    void body_line() {
        const int roll = r_.below(100);
        if (roll < 25) return attribute();
        if (roll < 37) {
            std::vector<Number> v = {Random_number(r_), Random_number(r_), Random_number(r_, true)};
            line("ci" + numbers(v));
            return store(Kind::Circle, v, lc_);
        }
        if (roll < 52) {
            const Number x = Random_number(r_), y = Random_number(r_),
                         rad = Random_number(r_, true);
            const Number tilt = Random_number(r_);
            const int which = r_.below(3);
            std::vector<Number> v;
            Kind kind;
            if (which == 0) {
                auto [s, e] = two_angles();
                v = {x, y, rad, s, e, one(), tilt};
                kind = Kind::Arc;
            } else if (which == 1) {
                const Number s = Random_number(r_);
                v = {x, y, rad, s, s, flatness_not_one(), tilt};
                kind = Kind::Ellipse;
            } else {
                auto [s, e] = two_angles();
                v = {x, y, rad, s, e, flatness_not_one(), tilt};
                kind = Kind::EllipticalArc;
            }
            line("ci" + numbers(v));
            return store(kind, v, lc_);
        }
        if (roll < 60) {
            std::vector<Number> v = {Random_number(r_), Random_number(r_)};
            // Tokens after the second are ignored.
            line("pt" + numbers(v) + (r_.chance(20) ? " 9" : ""));
            return store(Kind::Point, v, std::to_string(pn_));
        }
        if (roll < 66) {
            std::vector<Number> v = {Random_number(r_),       Random_number(r_),
                                     Random_number(r_, true), Random_number(r_, true),
                                     Random_number(r_),       Random_number(r_),
                                     Random_number(r_)};
            const std::string flag =
                r_.pick<std::string>({"100", "100.0", "1E2", "1e+02", "100.00"});
            line("sc" + numbers(v) + " " + flag + (r_.chance(10) ? " 7" : ""));
            return store(Kind::Solid, v, lc_);
        }
        passed_record();
    }

    void passed_record() {
        const std::string lg = "lg" + Hex(lg_), ly = "ly" + Hex(ly_), lc = "lc" + lc_;
        const std::string lt = "lt" + std::to_string(lt_), lw = "lw" + std::to_string(lw_);
        std::string text;
        std::vector<std::string> before;
        switch (r_.below(9)) {
            case 0:
            case 1: {
                const std::string key = r_.chance(70) ? "ch" : "cv";
                text = key +
                       numbers({Random_number(r_), Random_number(r_), Random_number(r_),
                                Random_number(r_)}) +
                       " \"" + Sjis_text(r_);
                before = {lg, ly};
                break;
            }
            case 2:
                text = r_.pick<std::string>({"cs", "cr", "co", "cp", "ct", "cz", "c2", "cn"}) +
                       (r_.chance(50) ? "\"$" + Sjis_text(r_) : numbers({Random_number(r_)}));
                before = {lg, ly};
                break;
            case 3:
                text = r_.pick<std::string>({"sl", "sg"}) +
                       numbers({Random_number(r_), Random_number(r_)});
                before = {ly, lc};
                break;
            case 4:
                // A solid of another shape than a full circle.
                text = "sc" +
                       numbers({Random_number(r_), Random_number(r_), Random_number(r_),
                                Random_number(r_), Random_number(r_), Random_number(r_),
                                Random_number(r_)}) +
                       " " + r_.pick<std::string>({"5", "1", "101", "0", "99.5"});
                before = {ly, lc};
                break;
            case 5:
            case 6:
                text = numbers({Random_number(r_), Random_number(r_), Random_number(r_),
                                Random_number(r_)}) +
                       (r_.chance(10) ? "  " : "");
                before = {ly, lt, lc};
                break;
            case 7:
                text = r_.pick<std::string>({"#", "z1", "z2 1", "z3", "z4 0 0", "BL 1", "pl 3",
                                             "msg", "msg \x95\x5c\x8e\xa6  "});
                break;
            default: {
                // Flatness 1 and equal angle texts: no list takes it, so it is passed on.
                const Number s = Random_number(r_);
                text = "ci" + numbers({Random_number(r_), Random_number(r_),
                                       Random_number(r_, true), s, s, one(), Random_number(r_)});
                before = {ly, lt, lc, lw};
                break;
            }
        }
        line(text);
        for (const std::string& b : before) expect(b);
        expect(text);
    }

    Rng r_;
    int body_lines_;
    Generated out_;
    int lg_ = 0, ly_ = 0, lt_ = 0, lw_ = 0, pn_ = 0;
    std::string lc_;
};

// ---- the conditions -------------------------------------------------------------------------

struct Conditions {
    bool reduction = false;
    bool keep = false;
    std::string description;
};

// Random kinds, conditions and output kind, with the values that the validation asks of the
// pair of kinds, as a user would give them.
Conditions Choose(Rng& r, DialogModel& d) {
    Conditions c;
    auto tick = [&](Ctl box, int index) {
        d.set_check(box, index, 1);
        c.description += " " + test::Control_name({box, index});
    };
    if (r.chance(15)) {
        tick(Ctl::Check17, 0);
        c.reduction = true;
        return c;
    }
    int kinds = 1 + r.below(63);
    for (int k = 0; k < 6; ++k)
        if (kinds & (1 << k)) tick(Ctl::Check10, k);
    const bool points = (kinds & (1 << 4)) != 0;
    const int output = r.below(9);  // 8: no output kind at all
    if (output < 8) tick(Ctl::Check12, output);

    // Selection conditions.
    if (r.chance(20)) {
        tick(Ctl::Check11, 0);
        d.set_combo(Ctl::Combo11, 0, r.below(9));
    }
    if (r.chance(20)) {
        tick(Ctl::Check11, 1);
        d.set_combo(Ctl::Combo11, 1, r.below(9));
    }
    if (r.chance(15)) {
        tick(Ctl::Check11, 2);
        d.set_text(Ctl::Text10, 0, r.pick<std::string>({"5", "10", "2.5", "1"}));
    }
    if (r.chance(20)) {
        tick(Ctl::Check11, 3);
        d.set_text(Ctl::Text10, 1, r.pick<std::string>({"0", "1", "0.5"}));
        d.set_text(Ctl::Text10, 2, r.pick<std::string>({"100", "1000000", "5"}));
    }
    if (r.chance(15)) {
        tick(Ctl::Check11, 4);
        d.set_text(Ctl::Text10, 3, r.pick<std::string>({"0", "1", "2"}));
    }
    if (d.state().Check11[5].enabled && r.chance(30)) {
        tick(Ctl::Check11, 5);
        d.set_swatch(Ctl::Shape1, r.pick<std::int32_t>({255, 16777215, 0}));
    }

    // Output conditions: the ones the validation demands, then any others that apply.
    auto usable = [&](int k) { return d.state().Check13[static_cast<std::size_t>(k)].enabled; };
    const bool curve = output <= 3;
    const bool needs_angles = output == 1 || output == 3 || (output == 2 && points);
    std::vector<int> on;
    auto want = [&](int k) {
        if (usable(k)) on.push_back(k);
    };
    if (curve && points) want(2);
    if (needs_angles) want(3);
    if (output == 2 || output == 3) want(7);
    if (output == 1 && r.chance(70)) want(7);  // else the validation sets it to 1 itself
    for (int k : {0, 1, 4, 5, 8, 9, 11})
        if (r.chance(25)) want(k);
    if (!(curve && points) && r.chance(20)) want(r.chance(50) ? 2 : 10);
    for (int k : on) tick(Ctl::Check13, k);
    const auto& s = d.state();
    if (s.Check13[0].ticked()) d.set_combo(Ctl::Combo12, 0, r.below(9));
    if (s.Check13[1].ticked()) d.set_combo(Ctl::Combo12, 1, r.below(9));
    if (s.Check13[5].ticked()) d.set_swatch(Ctl::Shape2, r.pick<std::int32_t>({255, 65280}));
    const std::vector<std::vector<std::string>> texts = {
        {"5", "2.5", "0.1"},    {"0", "30", "-45"}, {"90", "300", "360"}, {"2", "0", "1"},
        {"0.5", "0.25", ".75"}, {"15", "-30", "0"}, {"3", "2", "7"},      {"2", "0.5"}};
    const int field_of[] = {-1, -1, 0, 1, 3, -1, 2, 4, 5, 6, 7, -1};
    for (int k = 0; k < 11; ++k) {
        const int field = field_of[k];
        if (field < 0 || !s.Check13[static_cast<std::size_t>(k)].ticked()) continue;
        std::string text = r.pick(texts[static_cast<std::size_t>(field)]);
        if (k == 7 && output == 1) text = r.pick<std::string>({"1", "1.0"});
        d.set_text(Ctl::Text11, field, text);
    }
    if (r.chance(50)) {
        tick(Ctl::Check18, 0);
        c.keep = true;
    }
    if (r.chance(20)) {
        tick(Ctl::Check1, 0);
        d.set_option(r.below(9), true);
    }
    return c;
}

// ---- what comes back ------------------------------------------------------------------------

std::string Shortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0);  // -0 is written 0
    return std::string(buf, r.ptr);
}

// An element as text, for comparisons that show what differs. The layer group is left out: no
// element carries it in the result.
std::string Describe(Kind kind, int ly, int lt, int lw, std::string_view colour,
                     const std::vector<double>& values) {
    static const char* names[] = {"circle", "arc", "ellipse", "elliptical arc", "point", "solid"};
    std::string s = std::string(names[static_cast<int>(kind)]) + " ly" + std::to_string(ly);
    if (kind != Kind::Point && kind != Kind::Solid)
        s += " lt" + std::to_string(lt) + " lw" + std::to_string(lw);
    s += " c[" + std::string(colour) + "]";
    for (double v : values) s.append(" ").append(Shortest(v));
    return s;
}

std::string Describe(const Element& e) {
    return Describe(e.kind, e.ly, e.lt, e.lw, e.colour, e.values);
}

struct Stored {
    std::string text;
    bool converted;
};

// Every element of the lists, list by list in the order of the result file.
std::vector<Stored> Stored_elements(const RunState& rs) {
    std::vector<Stored> out;
    for (std::int32_t i = 1; i <= rs.En_List.n(); ++i) {
        const En_Rec& e = rs.En_List[i];
        out.push_back({Describe(Kind::Circle, e.Ly, e.Ty, e.lw, e.Color, {e.x1, e.y1, e.Hankei}),
                       e.Conv_Mark == kConverted});
    }
    const std::pair<Kind, const ElementList<Enko_Rec>*> arcs[] = {
        {Kind::Arc, &rs.Enko_List},
        {Kind::Ellipse, &rs.Daen_List},
        {Kind::EllipticalArc, &rs.Daenko_List}};
    for (const auto& [kind, list] : arcs) {
        for (std::int32_t i = 1; i <= list->n(); ++i) {
            const Enko_Rec& e = (*list)[i];
            out.push_back(
                {Describe(kind, e.Ly, e.Ty, e.lw, e.Color,
                          {e.x1, e.y1, e.Hankei, e.S_kaku, e.E_kaku, e.Henpei, e.Katamuki}),
                 e.Conv_Mark == kConverted});
        }
    }
    for (std::int32_t i = 1; i <= rs.Ten_List.n(); ++i) {
        const Ten_Rec& e = rs.Ten_List[i];
        out.push_back(
            {Describe(Kind::Point, e.Ly, 0, 0, e.Color, {e.x1, e.y1}), e.Conv_Mark == kConverted});
    }
    for (std::int32_t i = 1; i <= rs.Sc_List.n(); ++i) {
        const Sc_Rec& e = rs.Sc_List[i];
        EXPECT_EQ(e.Flag, 100);
        out.push_back({Describe(Kind::Solid, e.Ly, 0, 0, e.Color,
                                {e.x1, e.y1, e.Hankei, e.Henpei, e.Katamuki, e.S_kaku, e.EnkoKaku}),
                       e.Conv_Mark == kConverted});
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<Stored>& stored) {
    std::vector<std::string> out;
    for (const Stored& s : stored) out.push_back(s.text);
    return out;
}

// The generated elements of one kind in file order, or of every kind in the order of the
// lists: kind by kind, file order within a kind.
std::vector<std::string> By_kind(const std::vector<Element>& elements, int only = -1) {
    std::vector<std::string> out;
    for (int kind = 0; kind < 6; ++kind)
        for (const Element& e : elements)
            if (static_cast<int>(e.kind) == kind && (only < 0 || only == kind))
                out.push_back(Describe(e));
    return out;
}

// The circles the reduction must leave: per layer, line type, colour, width and centre the
// largest radius, in the order of the groups' first circles.
std::vector<std::string> Reduced(const std::vector<Element>& elements) {
    std::vector<Element> groups;
    std::map<std::string, std::size_t> group_of;
    for (const Element& e : elements) {
        if (e.kind != Kind::Circle) continue;
        const std::string key = std::to_string(e.ly) + " " + std::to_string(e.lt) + " " +
                                std::to_string(e.lw) + " " + Shortest(e.values[0]) + " " +
                                Shortest(e.values[1]) + " " + e.colour;
        auto [at, added] = group_of.try_emplace(key, groups.size());
        if (added) {
            groups.push_back(e);
        } else if (e.values[2] >= groups[at->second].values[2]) {
            groups[at->second].values[2] = e.values[2];
        }
    }
    std::vector<std::string> out;
    for (const Element& g : groups) out.push_back(Describe(g));
    return out;
}

// Reads back records that the tool wrote, as a body after "#".
RunState Read_back(const std::string& records) {
    RunState again;
    again.empty_lists();
    const ReadResult r = Read_interface_bytes(again, "#\r\n" + records, nullptr);
    EXPECT_EQ(r.status, ReadStatus::Ok) << r.bad_line;
    EXPECT_EQ(again.Other_Text, "");
    return again;
}

struct Tool {
    RecordingView view;
    DialogModel dialog{view};
    Run run{dialog};
};

// One generated file through one run, and every property of nothing lost.
void Check_case(std::uint64_t seed, int body_lines) {
    Rng r(seed);
    const Generated file = Generator(r.next(), body_lines).make();
    WorkingFolder folder;
    folder.write("jwc_temp.txt", file.bytes);
    Tool t;
    t.run.Start_up();
    t.run.state().Share.min_part_bytes = std::size_t{1} << 20;
    const Conditions c = Choose(r, t.dialog);
    SCOPED_TRACE("seed " + std::to_string(seed) + ":" + c.description);

    RunOutcome outcome = t.run.Execute();
    // Corrections that the validation makes itself (the flatness set to 1) take a second press.
    for (int press = 0; press < 2 && outcome == RunOutcome::Refused; ++press)
        outcome = t.run.Execute();
    ASSERT_EQ(outcome, RunOutcome::Completed)
        << (t.view.messages.empty() ? "" : t.view.messages.back().text);

    const RunState& rs = t.run.state();
    const std::vector<Stored> stored = Stored_elements(rs);
    // The reader stored every element with its own values and attributes, but those of the
    // kinds that go back as they were read, which it wrote out at once, and the circles of the
    // multiple-circle mode, which it grouped as it read them (their groups are checked below).
    std::vector<std::string> to_store;
    for (int kind = 0; kind < 6; ++kind)
        if (!rs.Keep_As_Read[static_cast<std::size_t>(kind)] && !(kind == 0 && rs.Group_Circles))
            for (const std::string& e : By_kind(file.elements, kind)) to_store.push_back(e);
    ASSERT_EQ(Texts(stored), to_store);

    // The passed lines come first, byte for byte, in order, each with its attribute lines.
    const std::string result = folder.read("temp.txt");
    const std::string head = "hd\r\n" + file.passed;
    ASSERT_TRUE(result.compare(0, head.size(), head) == 0) << "passed records differ:\n"
                                                           << result.substr(0, head.size() + 200);
    // The run wrote its figures to the file as it went; the stored elements that stay come
    // last, as the writer writes them from the lists.
    RunState lists_only = rs;
    lists_only.Other_Text.clear();
    lists_only.Out_Text.clear();
    const std::string lists =
        Result_text(lists_only, c.reduction ? 1 : 0, c.keep ? 1 : 0).substr(4);  // after "hd"
    ASSERT_GE(result.size(), head.size() + lists.size());
    ASSERT_TRUE(result.compare(result.size() - lists.size(), lists.size(), lists) == 0);
    const std::string figures =
        result.substr(head.size(), result.size() - head.size() - lists.size());
    EXPECT_TRUE(figures.ends_with(rs.Out_Text));

    // Then every stored element that stays, read back with the same values.
    const RunState back = Read_back(lists);
    std::vector<std::string> expected;
    static const char* const kKindNames[] = {"circle ",         "arc ",   "ellipse ",
                                             "elliptical arc ", "point ", "solid "};
    for (int kind = 0; kind < 6; ++kind) {
        if (rs.Keep_As_Read[static_cast<std::size_t>(kind)]) {
            for (const std::string& e : By_kind(file.elements, kind)) expected.push_back(e);
            continue;
        }
        for (const Stored& s : stored) {
            if (s.text.rfind(kKindNames[kind], 0) != 0) continue;
            if (c.reduction ? kind != 0 : (c.keep || !s.converted)) expected.push_back(s.text);
        }
    }
    EXPECT_EQ(Texts(Stored_elements(back)), expected);
    if (c.reduction) {
        EXPECT_EQ(Texts(Stored_elements(Read_back(figures))), Reduced(file.elements));
        EXPECT_EQ(rs.Tazyu_Circles, static_cast<std::int64_t>(By_kind(file.elements, 0).size()));
    }
}

TEST(NothingLost, GeneratedFilesWithRandomConditions) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Check_case(seed, 20 + static_cast<int>(seed % 7) * 15);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The same file and conditions with all the work done in one part, and cut into many small parts
// that are read, converted and written in parallel: the same result, byte for byte.
TEST(NothingLost, WorkInPartsGivesTheResultOfWorkInOne) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Rng r(seed);
        const Generated file = Generator(r.next(), 20 + static_cast<int>(seed % 7) * 15).make();
        std::string results[2];
        std::string description;
        for (int in_parts = 0; in_parts < 2; ++in_parts) {
            WorkingFolder folder;
            folder.write("jwc_temp.txt", file.bytes);
            Tool t;
            t.run.Start_up();
            Sharing& share = t.run.state().Share;
            share.workers = in_parts ? 3 : 1;
            share.min_part_bytes = 1;
            share.min_part_elements = 1;
            Rng same_conditions(seed * 7919);
            description = Choose(same_conditions, t.dialog).description;
            RunOutcome outcome = t.run.Execute();
            for (int press = 0; press < 2 && outcome == RunOutcome::Refused; ++press)
                outcome = t.run.Execute();
            ASSERT_EQ(outcome, RunOutcome::Completed) << "seed " << seed;
            results[in_parts] = folder.read("temp.txt");
        }
        EXPECT_TRUE(results[0] == results[1]) << "seed " << seed << ":" << description;
    }
}

// Parts of thousands of circles, each drawn as several rings: a part's figures fill several
// buffers of the result in one round before the parts before it have handed theirs over. The
// same result as work in one part.
TEST(NothingLost, LargePartsGiveTheResultOfWorkInOne) {
    std::string bytes = "hd\r\n#\r\n";
    Rng r(7);
    for (int i = 0; i < 40000; ++i) {
        if (i % 500 == 0) bytes += "lc" + std::to_string(1 + i / 500 % 9) + "\r\n";
        bytes += "ci " + std::to_string(r.below(100000)) + "." + std::to_string(r.below(1000)) +
                 " -" + std::to_string(r.below(5000)) + " " + std::to_string(1 + r.below(50)) +
                 "\r\n";
    }
    std::string results[2];
    for (int in_parts = 0; in_parts < 2; ++in_parts) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", bytes);
        Tool t;
        t.run.Start_up();
        Sharing& share = t.run.state().Share;
        share.workers = in_parts ? 2 : 1;
        share.min_part_bytes = std::size_t{1} << 20;
        share.min_part_elements = 4096;
        DialogModel& d = t.dialog;
        d.set_check(Ctl::Check10, 0, 1);
        d.set_check(Ctl::Check12, 0, 1);
        d.set_check(Ctl::Check13, 9, 1);
        d.set_text(Ctl::Text11, 6, "3");
        ASSERT_EQ(t.run.Execute(), RunOutcome::Completed);
        results[in_parts] = folder.read("temp.txt");
    }
    // Each circle gave rings: far more than a buffer of the result for each part of a round.
    EXPECT_GT(results[0].size(), bytes.size() * 3);
    EXPECT_TRUE(results[0] == results[1]);
}

// A file of some megabytes, read in parts of 1 MB in parallel.
TEST(NothingLost, ALargeFileAcrossTheReadersBlocks) {
    Check_case(20240601, 120000);
}

}  // namespace
}  // namespace orv
