// Selection: the condition texts, the tests of every kind, marks and the order of the passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "dialog/conditions.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Lines;
using Text = std::vector<std::string>;

// Seven condition texts come from six tick boxes and their fields. A text is "no" while its box is
// unticked, so a default dialog gives "no" throughout.
TEST(SelectionConditions, TextsOfEveryConditionOrNo) {
    DialogState dlg;
    for (const std::string& entry : Conversion_conditions(dlg, 0).Search_Cond)
        EXPECT_EQ(entry, "no");

    for (CheckBox& box : dlg.Check11) box.value = 1;
    // The list index counts from 0 and the condition text from 1, so index 2 becomes "3" and,
    // below, index 8 becomes "9".
    dlg.Combo11[0].selected = 2;  // "線　色　３"
    dlg.Combo11[1].selected = 8;  // "補助線種"
    // Typed texts must come through unchanged: the trailing ".0" here and the leading space of "
    // 12" are both expected again in the result.
    dlg.Text10[0].text = "10.0";
    dlg.Text10[1].text = "5";
    dlg.Text10[2].text = " 12";
    dlg.Text10[3].text = "1";
    dlg.Shape1.colour = 255;
    auto texts = Conversion_conditions(dlg, 0).Search_Cond;
    // The order is line colour, line type, radius, lower and upper end of the radius range, line
    // width, solid colour. The match cases below use these positions as entry numbers.
    EXPECT_EQ(Text(texts.begin(), texts.end()), (Text{"3", "9", "10.0", "5", " 12", "1", "255"}));

    // This one box governs both ends of the radius range, so entries 3 and 4 go back to "no"
    // together.
    dlg.Check11[3].value = 2;  // only the value 1 counts as ticked
    texts = Conversion_conditions(dlg, 0).Search_Cond;
    EXPECT_EQ(texts[3], "no");
    EXPECT_EQ(texts[4], "no");
}

// One element, the conditions that are on, and whether the pass of its kind selects it.
struct MatchCase {
    const char* name;
    std::function<void(RunState&)> element;
    // 0 is a circle, 1 an arc, 2 an ellipse, 3 an elliptical arc, 4 a point and 5 a solid. It must
    // agree with the list that element fills, because the mark is read from the list of this kind.
    std::uint8_t kind;
    // Entries left out keep the default of ConversionConditions, which lets the element pass.
    std::vector<std::pair<int, const char*>> conditions;  // entry of Search_Cond, text
    bool selected;
};

// The lambda copies the pointer, not the characters, so colour must outlive the returned function.
// The string literals passed in the table do.
std::function<void(RunState&)> circle(const char* colour, double radius, std::uint8_t type = 1,
                                      std::int16_t width = 0) {
    return [=](RunState& rs) { rs.Get_En(0, 0, type, colour, 0, 0, radius, width); };
}
std::function<void(RunState&)> arc(std::uint8_t type, std::int16_t width) {
    return [=](RunState& rs) { rs.Get_Enko(0, 0, type, "1", 0, 0, 5, 0, 90, 1, 0, width); };
}
// The kind text of a point is what the line colour condition is compared with: kind "3" passes
// colour 3 and kind "4" does not.
std::function<void(RunState&)> point(const char* kind) {
    return [=](RunState& rs) { rs.Get_Ten(0, 0, kind, 3, 4); };
}
// The colour text may hold one number or two. With two, the second is compared with the solid
// colour, so "10 255" matches 255; a lone "10" matches 10.
std::function<void(RunState&)> solid(const char* colour, double radius = 5) {
    return [=](RunState& rs) {
        rs.Get_Sc(0, 0, colour, 0, 0, radius, 1, 0, 0, 6.28318530717959, 100);
    };
}

// Colours compare as numbers, so "03" and "3.0" both match "3", while text that is no number fails
// the test. The single radius must be equal, and 10.0000001 already misses 10. The range includes
// both ends: 5 and 10 pass 5..10, 4.999 and 10.001 do not. A condition on something the kind does
// not carry is passed over.
TEST(Matching, EveryTestOfEveryKind) {
    const MatchCase cases[] = {
        {"no condition", circle("5", 1), 0, {}, true},
        {"line colour 3, colour 3", circle("3", 1), 0, {{0, "3"}}, true},
        {"line colour 3, colour 2", circle("2", 1), 0, {{0, "3"}}, false},
        {"line colour 3, colour 03", circle("03", 1), 0, {{0, "3"}}, true},
        {"line colour 3, colour 3.0", circle("3.0", 1), 0, {{0, "3"}}, true},
        {"unreadable colour text", circle("abc", 1), 0, {{0, "3"}}, false},
        {"a line colour is not a solid colour", circle("10 3", 1), 0, {{0, "3"}}, false},
        {"radius 10, radius 10", circle("1", 10), 0, {{2, "10"}}, true},
        {"radius 10, radius 10.0000001", circle("1", 10.0000001), 0, {{2, "10"}}, false},
        {"radius 10.0, radius 10", circle("1", 10), 0, {{2, "10.0"}}, true},
        {"range 5..10, radius 5", circle("1", 5), 0, {{3, "5"}, {4, "10"}}, true},
        {"range 5..10, radius 7.5", circle("1", 7.5), 0, {{3, "5"}, {4, "10"}}, true},
        {"range 5..10, radius 10", circle("1", 10), 0, {{3, "5"}, {4, "10"}}, true},
        {"range 5..10, radius 4.999", circle("1", 4.999), 0, {{3, "5"}, {4, "10"}}, false},
        {"range 5..10, radius 10.001", circle("1", 10.001), 0, {{3, "5"}, {4, "10"}}, false},
        {"unreadable lower end", circle("1", 7.5), 0, {{3, "."}, {4, "10"}}, false},
        {"unreadable upper end", circle("1", 7.5), 0, {{3, "5"}, {4, "1.2.3"}}, false},
        {"solid colour is not tested for circles", circle("1", 1), 0, {{6, "255"}}, true},
        {"line type 2 width 1, arc 2 1", arc(2, 1), 1, {{1, "2"}, {5, "1"}}, true},
        {"line type 2 width 2, arc 2 1", arc(2, 1), 1, {{1, "2"}, {5, "2"}}, false},
        {"line type 2, arc 3", arc(3, 1), 1, {{1, "2"}}, false},
        {"ellipse kind, line width",
         [](RunState& rs) { rs.Get_Daen(0, 0, 1, "1", 0, 0, 5, 0, 0, 0.5, 0, 4); },
         2,
         {{5, "4"}},
         true},
        {"elliptical arc kind, radius",
         [](RunState& rs) { rs.Get_Daenko(0, 0, 1, "1", 0, 0, 5, 0, 90, 0.5, 0, 4); },
         3,
         {{2, "6"}},
         false},
        {"point kind 3, colour 3", point("3"), 4, {{0, "3"}}, true},
        {"point kind 4, colour 3", point("4"), 4, {{0, "3"}}, false},
        {"points pass the radius range", point("1"), 4, {{3, "5"}, {4, "10"}}, true},
        {"points pass what they do not carry",
         point("1"),
         4,
         {{1, "2"}, {2, "10"}, {5, "1"}},
         true},
        {"solid colour 255, colour 255", solid("255"), 5, {{6, "255"}}, true},
        {"solid colour 255, colour 10 255", solid("10 255"), 5, {{6, "255"}}, true},
        {"solid colour 255, colour 10 254", solid("10 254"), 5, {{6, "255"}}, false},
        {"solid colour 10, colour 10", solid("10"), 5, {{6, "10"}}, true},
        {"unreadable solid colour", solid("10 abc"), 5, {{6, "255"}}, false},
        {"solid radius", solid("1", 450), 5, {{2, "450"}}, true},
        {"solid outside the range", solid("1", 450), 5, {{3, "5"}, {4, "10"}}, false},
        {"solids pass what they do not carry",
         solid("10 255"),
         5,
         {{0, "3"}, {1, "2"}, {5, "1"}},
         true},
    };
    for (const MatchCase& c : cases) {
        // A fresh state for each row puts the element at index 1 of its list, where the switch
        // below looks for it, and leaves no output from the row before.
        RunState rs;
        ConversionConditions cc;
        for (const auto& [entry, text] : c.conditions)
            cc.Search_Cond[static_cast<std::size_t>(entry)] = text;
        c.element(rs);
        // Without an output kind a selected element would be marked but write nothing, and the
        // check on Out_Text would fail.
        cc.output_kinds[4] = true;  // every kind gives a figure: a point
        ConversionState cs;
        Selection_pass(rs, cc, cs, c.kind);
        std::uint8_t mark = 0;
        switch (c.kind) {
            case 0:
                mark = rs.En_List[1].Conv_Mark;
                break;
            case 1:
                mark = rs.Enko_List[1].Conv_Mark;
                break;
            case 2:
                mark = rs.Daen_List[1].Conv_Mark;
                break;
            case 3:
                mark = rs.Daenko_List[1].Conv_Mark;
                break;
            case 4:
                mark = rs.Ten_List[1].Conv_Mark;
                break;
            case 5:
                mark = rs.Sc_List[1].Conv_Mark;
                break;
            default:
                break;
        }
        EXPECT_EQ(mark, c.selected ? 255 : 0) << c.name;
        // Text must appear exactly when the element is selected, so a mark without a figure, or a
        // figure without a mark, fails the row.
        EXPECT_EQ(rs.Out_Text.empty(), !c.selected) << c.name;
    }
}

TEST(Passes, MarkWhatTheyConvertAndWriteInListThenKindOrder) {
    RunState rs;
    rs.Get_En(0, 0, 1, "3", 1, 1, 1, 0);
    rs.Get_En(0, 0, 1, "2", 2, 2, 1, 0);  // not line colour 3
    rs.Get_En(0, 0, 1, "3", 3, 3, 1, 0);
    rs.Get_Enko(0, 0, 1, "3", 4, 4, 1, 0, 90, 1, 0, 0);
    // Its colour would match. It stays unmarked only because no pass for kind 2 is run below.
    rs.Get_Daen(0, 0, 1, "3", 5, 5, 1, 0, 0, 0.5, 0, 0);  // its kind is not selected
    DialogState dlg;
    // Ticked with list index 2, this sets the line colour condition to "3", which the second
    // circle fails.
    dlg.Check11[0].value = 1;
    dlg.Combo11[0].selected = 2;
    dlg.Check12[4].value = 1;
    const ConversionConditions cc = Conversion_conditions(dlg, 0);
    ConversionState cs;
    Selection_pass(rs, cc, cs, 0);
    Selection_pass(rs, cc, cs, 1);
    Selection_pass(rs, cc, cs, 6);  // output kinds only: nothing to select
    // Circles 1 and 3 come out in list order, then the arc from the later pass. Each figure
    // repeats its layer and pen lines, even when they are the same as for the figure before.
    EXPECT_EQ(Lines(rs.Out_Text),
              (Text{"ly0", "pn3", "pt 1 1", "ly0", "pn3", "pt 3 3", "ly0", "pn3", "pt 4 4"}));
    EXPECT_EQ(rs.En_List[1].Conv_Mark, 255);
    EXPECT_EQ(rs.En_List[2].Conv_Mark, 0);
    EXPECT_EQ(rs.En_List[3].Conv_Mark, 255);
    EXPECT_EQ(rs.Enko_List[1].Conv_Mark, 255);
    EXPECT_EQ(rs.Daen_List[1].Conv_Mark, 0);
    // Selection changes nothing but the mark.
    EXPECT_EQ(rs.En_List[1].Color, "3");
    EXPECT_EQ(rs.En_List[1].x1, 1);
}

// Default conditions select the point but name no output kind. The mark therefore records that the
// element matched, not that something was written for it.
TEST(Passes, AnElementIsMarkedEvenWithoutAnOutputKind) {
    RunState rs;
    rs.Get_Ten(0, 0, "1", 0, 0);
    ConversionState cs;
    Point_works_1(rs, ConversionConditions{}, cs);
    EXPECT_EQ(rs.Ten_List[1].Conv_Mark, 255);
    EXPECT_EQ(rs.Out_Text, "");
}

}  // namespace
}  // namespace orv
