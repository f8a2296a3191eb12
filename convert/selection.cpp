// Selection: the selection conditions as texts, the tests of each kind and the six passes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/convert.h"
#include "core/conversions.h"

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
struct Conditions {
    Condition line_colour, line_type, radius, line_width, solid_colour;
    Bound lower, upper;
};

Conditions read_conditions(const RunState& rs) {
    const auto& c = rs.Search_Cond;
    Conditions k;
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
bool curve_selected(const Conditions& k, const Rec& e) {
    return colour_equals(k.line_colour, e.Color) && equals(k.line_type, e.Ty) &&
           equals(k.radius, e.Hankei) && within_range(k.lower, k.upper, e.Hankei) &&
           equals(k.line_width, e.lw);
}

// A point carries only its colour (its point kind). Conditions on what it does not carry (line
// type, radius, line width) are not made for it, as the radius range is not: they pass.
bool point_selected(const Conditions& k, const Ten_Rec& e) {
    return colour_equals(k.line_colour, e.Color);
}

// A solid circle carries its radius and its solid colour. Its Color is its solid colour, not a
// line colour, so the line-colour condition is not made for it, nor are the line-type and
// line-width conditions: they pass, as for points.
bool solid_selected(const Conditions& k, const Sc_Rec& e) {
    return equals(k.radius, e.Hankei) && within_range(k.lower, k.upper, e.Hankei) &&
           solid_colour_equals(k.solid_colour, e.Color);
}

template <typename Rec, typename Test>
void run_pass(RunState& rs, const DialogState& dlg, ElementList<Rec>& list, Kind kind,
              Test selected) {
    const Conditions k = read_conditions(rs);
    const std::int32_t n = list.n();
    for (std::int32_t t = 1; t <= n; ++t) {
        if (!selected(k, list[t])) continue;
        Trance(rs, dlg, t, static_cast<std::uint8_t>(kind));
        list[t].Conv_Mark = kConverted;
        rs.Spill_if_full(rs.Out_Text);
    }
}

}  // namespace

void Search_Condition_Input_works(RunState& rs, const DialogState& dlg) {
    auto& c = rs.Search_Cond;
    c[0] = dlg.Check11[0].ticked() ? Num_Str(dlg.Combo11[0].selected + 1) : kNo;
    c[1] = dlg.Check11[1].ticked() ? Num_Str(dlg.Combo11[1].selected + 1) : kNo;
    c[2] = dlg.Check11[2].ticked() ? dlg.Text10[0].text : kNo;
    c[3] = dlg.Check11[3].ticked() ? dlg.Text10[1].text : kNo;
    c[4] = dlg.Check11[3].ticked() ? dlg.Text10[2].text : kNo;
    c[5] = dlg.Check11[4].ticked() ? dlg.Text10[3].text : kNo;
    c[6] = dlg.Check11[5].ticked() ? Num_Str(static_cast<long long>(dlg.Shape1.colour)) : kNo;
}

void En_works_1(RunState& rs, const DialogState& dlg) {
    run_pass(rs, dlg, rs.En_List, Kind::En, curve_selected<En_Rec>);
}

void En_ko_works_1(RunState& rs, const DialogState& dlg) {
    run_pass(rs, dlg, rs.Enko_List, Kind::Enko, curve_selected<Enko_Rec>);
}

void Daen_works_1(RunState& rs, const DialogState& dlg) {
    run_pass(rs, dlg, rs.Daen_List, Kind::Daen, curve_selected<Enko_Rec>);
}

void Daen_ko_works_1(RunState& rs, const DialogState& dlg) {
    run_pass(rs, dlg, rs.Daenko_List, Kind::Daenko, curve_selected<Enko_Rec>);
}

void Point_works_1(RunState& rs, const DialogState& dlg) {
    run_pass(rs, dlg, rs.Ten_List, Kind::Ten, point_selected);
}

void Solid_works_1(RunState& rs, const DialogState& dlg) {
    run_pass(rs, dlg, rs.Sc_List, Kind::Sc, solid_selected);
}

void Selection_pass(RunState& rs, const DialogState& dlg, std::uint8_t kind) {
    switch (kind) {
        case 0:
            En_works_1(rs, dlg);
            break;
        case 1:
            En_ko_works_1(rs, dlg);
            break;
        case 2:
            Daen_works_1(rs, dlg);
            break;
        case 3:
            Daen_ko_works_1(rs, dlg);
            break;
        case 4:
            Point_works_1(rs, dlg);
            break;
        case 5:
            Solid_works_1(rs, dlg);
            break;
        default:
            break;  // cross and X lines are output kinds only: nothing to select
    }
}

}  // namespace orv
