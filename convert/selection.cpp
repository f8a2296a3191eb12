// Selection: the selection conditions as texts, the tests of each kind and the six passes.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "core/conversions.h"
#include "core/parallel.h"

namespace orv {
namespace {

// One selection condition, read once per pass: the condition texts do not change during a run.
struct Condition {
    bool on = false;
    double value = 0;
};

// An equality condition: the text is read leniently.
Condition equality_condition(const std::string& text) {
    if (text == kNo) return {};
    return {true, Val_Text(text)};
}

// One end of the radius range, read strictly. An end that cannot be read is kept as "on, with
// no value", and then no element lies within the range: a range the user cannot have meant
// must not convert anything.
struct Bound {
    bool on = false;
    std::optional<double> value;
};

Bound bound_condition(const std::string& text) {
    if (text == kNo) return {};
    return {true, To_Double(text)};
}

// The conditions of Search_Cond, in the form the tests use.
struct SearchConditions {
    Condition line_colour, line_type, radius, line_width, solid_colour;
    Bound lower, upper;
};

SearchConditions search_conditions_of(const ConversionConditions& cc) {
    const auto& c = cc.Search_Cond;
    SearchConditions k;
    k.line_colour = equality_condition(c[0]);
    k.line_type = equality_condition(c[1]);
    k.radius = equality_condition(c[2]);
    k.lower = bound_condition(c[3]);
    k.upper = bound_condition(c[4]);
    k.line_width = equality_condition(c[5]);
    k.solid_colour = equality_condition(c[6]);
    return k;
}

bool equals(const Condition& c, double v) {
    return !c.on || c.value == v;
}

// A colour text is compared by its value; one that does not read as a number matches no
// condition that is on (it is simply not selected, and the run goes on).
bool colour_equals(const Condition& c, std::string_view colour) {
    if (!c.on) return true;
    std::optional<double> v = To_Double(colour);
    return v && *v == c.value;
}

// The solid colour of a solid circle: the host and the tool's own writers give an arbitrary
// solid colour as the line "lc10 " followed by the colour number, which the reader keeps as the
// colour text "10 255". That text stands for the colour 255, so it is read as that number.
bool solid_colour_equals(const Condition& c, std::string_view colour) {
    if (!c.on) return true;
    if (colour.size() > 3 && colour.substr(0, 3) == "10 ") {
        if (std::optional<double> v = To_Double(colour.substr(3))) return *v == c.value;
    }
    return colour_equals(c, colour);
}

bool within_range(const Bound& lower, const Bound& upper, double radius) {
    if (lower.on && !(lower.value && *lower.value <= radius)) return false;
    if (upper.on && !(upper.value && *upper.value >= radius)) return false;
    return true;
}

// Circles, arcs, ellipses and elliptical arcs share the tests; they stop at the first failure.
template <typename Rec>
bool curve_selected(const SearchConditions& k, const Rec& e) {
    return colour_equals(k.line_colour, e.Color) && equals(k.line_type, e.Ty) &&
           equals(k.radius, e.Hankei) && within_range(k.lower, k.upper, e.Hankei) &&
           equals(k.line_width, e.lw);
}

// A point carries only its colour (its point kind). Conditions on what it does not carry (line
// type, radius, line width) are not made for it, as the radius range is not: they pass.
bool point_selected(const SearchConditions& k, const Ten_Rec& e) {
    return colour_equals(k.line_colour, e.Color);
}

// A solid circle carries its radius and its solid colour. Its Color is its solid colour, not a
// line colour, so the line-colour condition is not made for it, nor are the line-type and
// line-width conditions: they pass, as for points.
bool solid_selected(const SearchConditions& k, const Sc_Rec& e) {
    return equals(k.radius, e.Hankei) && within_range(k.lower, k.upper, e.Hankei) &&
           solid_colour_equals(k.solid_colour, e.Color);
}

// The elements whose figures the parts of a round after the first hold in all, at most: a few
// megabytes of figures.
constexpr std::size_t kHeldPerRound = 65536;

// Converts the selected elements of a list. A long list is converted in rounds, each cut into
// parts that are converted in parallel and joined in order. Every element loads all that
// its figures use of Cur_Elem but what the whole pass shares, so a part can start from the
// engine's state as its round starts.
template <typename Rec, typename Test>
void run_pass(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
              ElementList<Rec>& list, Test selected) {
    const SearchConditions k = search_conditions_of(cc);
    // The output conditions are the same for every element of the pass: read once.
    Read_pass_conditions(cc, cs);
    struct PassEnd {
        ConversionState& cs;
        ~PassEnd() { cs.Pass_Cond = {}; }
    } pass_end{cs};
    const std::int32_t n = list.n();
    auto convert = [&](RunState& into, ConversionState& state, std::int32_t from, std::int32_t to) {
        bool any = false;
        for (std::int32_t t = from; t < to; ++t) {
            if (!selected(k, list[t])) continue;
            Trance_element(into, cc, state, list[t]);
            list[t].Conv_Mark = kConverted;
            any = true;
            into.Flush_if_full(into.Out_Text);
        }
        return any;
    };
    const std::size_t parts =
        rs.Share.parts_for(static_cast<std::size_t>(n), rs.Share.min_part_elements);
    if (parts == 1) {
        convert(rs, cs, 1, n + 1);
        return;
    }
    // The first part converts into the run state itself, the others into run states of their
    // own, which hold only their text and what the figure writers read of the run; each of
    // those parts works on a copy of the engine's state.
    std::vector<RunState> others(parts - 1);
    std::vector<ConversionState> others_state(parts - 1, cs);
    std::vector<char> converted(parts);
    std::deque<HeldBuffers> held;
    for (std::size_t i = 1; i < parts; ++i) {
        held.emplace_back(rs.Sink);
        others[i - 1].Pi_Value = rs.Pi_Value;
        others[i - 1].Centre_Texts = rs.Centre_Texts;
        if (rs.Sink) others[i - 1].Sink = &held[i - 1];
    }
    // The figures of the parts after the first wait in memory until their round ends: the more
    // parts, the fewer elements each converts in a round, so that those wait for no more than
    // kHeldPerRound elements in all.
    const std::size_t part_size =
        std::max<std::size_t>(1, std::min(rs.Share.min_part_elements, kHeldPerRound / (parts - 1)));
    Run_in_rounds(
        1, n, parts, part_size,
        [&](std::size_t i, std::int32_t from, std::int32_t to) {
            converted[i] = i == 0 ? convert(rs, cs, from, to)
                                  : convert(others[i - 1], others_state[i - 1], from, to);
        },
        [&] {
            for (std::size_t i = 1; i < parts; ++i) {
                RunState& b = others[i - 1];
                if (converted[i]) cs = others_state[i - 1];
                if (rs.Sink) {
                    rs.Sink->take(rs.Out_Text);
                    held[i - 1].hand_on(*rs.Sink);
                    rs.Sink->take(b.Out_Text);
                } else {
                    rs.Out_Text.append(b.Out_Text);
                    b.Out_Text.clear();
                }
            }
            // The next round starts where this one left the engine.
            for (ConversionState& state : others_state) state = cs;
        });
}

}  // namespace

void En_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    run_pass(rs, cc, cs, rs.En_List, curve_selected<En_Rec>);
}

void En_ko_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    run_pass(rs, cc, cs, rs.Enko_List, curve_selected<Enko_Rec>);
}

void Daen_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    run_pass(rs, cc, cs, rs.Daen_List, curve_selected<Enko_Rec>);
}

void Daen_ko_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    run_pass(rs, cc, cs, rs.Daenko_List, curve_selected<Enko_Rec>);
}

void Point_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    run_pass(rs, cc, cs, rs.Ten_List, point_selected);
}

void Solid_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    run_pass(rs, cc, cs, rs.Sc_List, solid_selected);
}

void Selection_pass(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    std::uint8_t kind) {
    switch (kind) {
        case 0:
            En_works_1(rs, cc, cs);
            break;
        case 1:
            En_ko_works_1(rs, cc, cs);
            break;
        case 2:
            Daen_works_1(rs, cc, cs);
            break;
        case 3:
            Daen_ko_works_1(rs, cc, cs);
            break;
        case 4:
            Point_works_1(rs, cc, cs);
            break;
        case 5:
            Solid_works_1(rs, cc, cs);
            break;
        default:
            break;  // cross and X lines are output kinds only: nothing to select
    }
}

}  // namespace orv
