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

// The elements whose figures the chunks converted ahead of their turn hold in all, at most: a
// few megabytes of figures.
constexpr std::size_t kHeldAhead = 65536;

// Converts the selected elements of a list. A long list is cut into chunks that threads convert
// in parallel, each into a slot of its own, and that are joined in order as soon as each one's
// turn comes (Run_handing_on_in_order). Every element loads all that its figures use of
// Cur_Elem but what the whole pass shares, so a chunk can start from the engine's state as the
// pass starts, and the state the pass leaves is the one its last chunk that converted anything
// left.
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
    const std::size_t threads =
        rs.Share.parts_for(static_cast<std::size_t>(n), rs.Share.min_part_elements);
    if (threads == 1) {
        convert(rs, cs, 1, n + 1);
        return;
    }
    // A slot holds a chunk's figures until its turn: a run state of its own, which holds only
    // the text and what the figure writers read of the run, its text's buffers where the result
    // is written as the run goes, and the engine's state as the chunk left it.
    struct Slot {
        explicit Slot(ResultSink* sink) : held(sink) {}
        RunState run;
        HeldBuffers held;
        ConversionState state;
        bool converted = false;
    };
    const ListChunks chunks(n, threads, kHeldAhead, rs.Share.min_part_elements);
    std::deque<Slot> slots;
    for (std::size_t i = 0; i < chunks.slots; ++i) {
        Slot& slot = slots.emplace_back(rs.Sink);
        slot.run.Pi_Value = rs.Pi_Value;
        slot.run.Centre_Texts = rs.Centre_Texts;
        if (rs.Sink) slot.run.Sink = &slot.held;
    }
    const ConversionState start = cs;
    Run_handing_on_in_order(
        chunks.count, threads, chunks.slots,
        [&](std::size_t chunk, std::size_t s) {
            Slot& slot = slots[s];
            slot.state = start;
            slot.converted =
                convert(slot.run, slot.state, chunks.first(chunk), chunks.first(chunk + 1));
        },
        [&](std::size_t, std::size_t s) {
            Slot& slot = slots[s];
            if (slot.converted) cs = slot.state;
            if (rs.Sink) {
                rs.Sink->take(rs.Out_Text);
                slot.held.hand_on(*rs.Sink);
                rs.Sink->take(slot.run.Out_Text);
            } else {
                rs.Out_Text.append(slot.run.Out_Text);
                slot.run.Out_Text.clear();
            }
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
