// Input_Check: each step in its order with its message and focus, the combinations of output
// and selection kind with their corrections, and the messages of the refusals.
#include "dialog/validation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/model.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Control_name;
using test::RecordingView;

// Drives a DialogModel the way a user would, runs Input_Check on it and compares the refusal, as a
// message index and the name of the control to focus, with what is expected. Input_Check may also
// correct the model, and those corrections stay for the next check on the same Dialog, so several
// tests press again or look at the state afterwards. Tables of steps cover single conditions and
// pairs of output and selection kind; the later tests look closely at each correction and at the
// message texts.
struct Dialog {
    RecordingView view;
    // Members are constructed in the order they are declared, so the view has to stand before the
    // model that is built on it.
    DialogModel model{view};
    const DialogState& s() const { return model.state(); }

    void tick(Ctl box, int index) { model.set_check(box, index, 1); }
    void untick(Ctl box, int index) { model.set_check(box, index, 0); }
    void type(Ctl field, int index, const std::string& text) { model.set_text(field, index, text); }
    // One step of a row: "+Check13(3)" ticks a box, "-Check13(6)" unticks it, and
    // "Text11(1)=360" types into a field.
    void apply(std::string_view step) {
        // For a typing step this is just the first letter of the field's name, which is neither
        // sign and so leads to the last branch below.
        const char sign = step.front();
        if (sign == '+' || sign == '-') step.remove_prefix(1);
        const std::size_t open = step.find('(');
        const std::size_t close = step.find(')');
        const std::string_view name = step.substr(0, open);
        // In "Check13(10)" the brackets are at 7 and 10, so two characters are taken and the index
        // is 10.
        const int index = std::stoi(std::string(step.substr(open + 1, close - open - 1)));
        const std::pair<std::string_view, Ctl> controls[] = {
            {"Check10", Ctl::Check10}, {"Check11", Ctl::Check11}, {"Check12", Ctl::Check12},
            {"Check13", Ctl::Check13}, {"Text10", Ctl::Text10},   {"Text11", Ctl::Text11}};
        for (const auto& [known, ctl] : controls) {
            if (known != name) continue;
            if (sign == '+') {
                tick(ctl, index);
            } else if (sign == '-') {
                untick(ctl, index);
            } else {
                // Skips the bracket and the equals sign: in "Text11(1)=360" the bracket closes at
                // 8, so the text starts at 10 and is "360".
                type(ctl, index, std::string(step.substr(close + 2)));
            }
            return;
        }
        // A misspelt control fails the test instead of silently leaving the dialog as it was.
        ADD_FAILURE() << "no such step: " << step;
    }
    // Runs the check; returns the message index and the control to focus, or {-1, ""} when
    // accepted. The check itself shows nothing and moves no focus: the run does that.
    std::pair<int, std::string> check() {
        // Drops what the setup steps recorded, so that the expectation below concerns Input_Check
        // alone. Changes to controls go to a separate list and are allowed, since the check may
        // correct the model.
        view.clear();
        const std::optional<Refusal> refusal = Input_Check(model);
        EXPECT_TRUE(view.calls.empty());
        if (!refusal) return {-1, ""};
        return {refusal->Err_No, Control_name(refusal->focus)};
    }
};

// Circles selected; or arcs selected and arcs as output, where every output condition is usable
// and no combination test applies, so each row meets only the step it is about.
enum class Start { Nothing, Circles, ArcsToArcs };

struct StepRow {
    const char* name;
    Start start;
    // Applied in this order, which matters because ticking one box can tick or untick others:
    // "+Check13(3)" also ticks 6, so a row that wants the start angle alone follows it with
    // "-Check13(6)".
    std::vector<const char*> steps;
    int message;  // -1: accepted
    // Written as Control_name gives it; empty for an accepted row.
    const char* focus;
};

// Rows with two faulty conditions expect only the earlier one, which pins the order of the steps.
// Others sit on either side of a limit: a selection width of 32767 passes and 32768 is refused, a
// flatness of 1 passes and 1.01 is refused, a start angle of 360 passes and 360.5 is refused.
// Angles are limited upwards only in these rows: a start of -30 and a tilt of -400 both pass.
TEST(InputCheck, StepsRefuseInOrderWithTheirMessageAndFocus) {
    using enum Start;
    const StepRow rows[] = {
        {"no selection kind", Nothing, {"+Check12(0)"}, 11, "Check10(0)"},
        {"no kind, whatever else", Nothing, {"+Check12(1)", "+Check13(0)"}, 11, "Check10(0)"},
        {"kinds only", Circles, {}, -1, ""},
        // Check13(0) is refused too, but later.
        {"selection colour",
         Circles,
         {"+Check11(0)", "+Check12(1)", "+Check13(0)"},
         0,
         "Combo11(0)"},
        {"selection type", Circles, {"+Check11(1)"}, 1, "Combo11(1)"},
        {"selection radius empty", Circles, {"+Check11(2)"}, 2, "Text10(0)"},
        {"range lower empty", Circles, {"+Check11(3)", "Text10(2)=10"}, 2, "Text10(1)"},
        {"range upper empty", Circles, {"+Check11(3)", "Text10(1)=10"}, 2, "Text10(2)"},
        {"range equal values",
         Circles,
         {"+Check11(3)", "Text10(1)=10", "Text10(2)=10"},
         2,
         "Text10(2)"},
        {"range upper above lower",
         Circles,
         {"+Check11(3)", "Text10(1)=10", "Text10(2)=10.5"},
         -1,
         ""},
        {"selection width empty", Circles, {"+Check11(4)"}, 7, "Text10(3)"},
        {"selection width beyond an integer",
         Circles,
         {"+Check11(4)", "Text10(3)=32768"},
         7,
         "Text10(3)"},
        {"selection width", Circles, {"+Check11(4)", "Text10(3)=32767"}, -1, ""},
        {"output colour", ArcsToArcs, {"+Check13(0)", "+Check13(1)"}, 0, "Combo12(0)"},
        {"output type", ArcsToArcs, {"+Check13(1)"}, 1, "Combo12(1)"},
        // Check13(3) is refused too, but later.
        {"output radius 0",
         ArcsToArcs,
         {"+Check13(2)", "Text11(0)=0.0", "+Check13(3)"},
         2,
         "Text11(0)"},
        {"start angle empty", ArcsToArcs, {"+Check13(3)", "Text11(2)=20"}, 9, "Text11(1)"},
        {"start angle 360", ArcsToArcs, {"+Check13(3)", "-Check13(6)", "Text11(1)=360"}, -1, ""},
        {"start angle 360.5",
         ArcsToArcs,
         {"+Check13(3)", "-Check13(6)", "Text11(1)=360.5"},
         8,
         "Text11(1)"},
        {"start angle -30", ArcsToArcs, {"+Check13(3)", "Text11(1)=-30", "Text11(2)=0"}, -1, ""},
        // Check13(8) is refused too, but later.
        {"output width empty", ArcsToArcs, {"+Check13(4)", "+Check13(8)"}, 7, "Text11(3)"},
        {"output width beyond an integer",
         ArcsToArcs,
         {"+Check13(4)", "Text11(3)=99999"},
         7,
         "Text11(3)"},
        {"end angle empty", ArcsToArcs, {"+Check13(6)", "-Check13(3)"}, 9, "Text11(2)"},
        {"end angle above 360",
         ArcsToArcs,
         {"+Check13(6)", "Text11(1)=10", "Text11(2)=361"},
         8,
         "Text11(2)"},
        {"end angle 0 against an unticked, empty start",
         ArcsToArcs,
         {"+Check13(6)", "-Check13(3)", "Text11(2)=0"},
         6,
         "Text11(2)"},
        {"end angle equal to start",
         ArcsToArcs,
         {"+Check13(3)", "Text11(1)=30", "Text11(2)=30"},
         6,
         "Text11(2)"},
        {"flatness empty", ArcsToArcs, {"+Check13(7)"}, 3, "Text11(4)"},
        {"flatness 0", ArcsToArcs, {"+Check13(7)", "Text11(4)=0"}, 3, "Text11(4)"},
        {"flatness 1.01", ArcsToArcs, {"+Check13(7)", "Text11(4)=1.01"}, 5, "Text11(4)"},
        {"flatness 1", ArcsToArcs, {"+Check13(7)", "Text11(4)=1"}, -1, ""},
        {"tilt empty", ArcsToArcs, {"+Check13(8)"}, 9, "Text11(5)"},
        {"tilt above 360", ArcsToArcs, {"+Check13(8)", "Text11(5)=361"}, 8, "Text11(5)"},
        {"tilt negative", ArcsToArcs, {"+Check13(8)", "Text11(5)=-400"}, -1, ""},
        {"multiple count empty", ArcsToArcs, {"+Check13(9)"}, 12, "Text11(6)"},
        {"multiple count 0", ArcsToArcs, {"+Check13(9)", "Text11(6)=0.4"}, 12, "Text11(6)"},
        {"multiple count beyond an integer",
         ArcsToArcs,
         {"+Check13(9)", "Text11(6)=40000"},
         12,
         "Text11(6)"},
        {"multiple count", ArcsToArcs, {"+Check13(9)", "Text11(6)=3"}, -1, ""},
        {"scale empty", ArcsToArcs, {"+Check13(10)"}, 4, "Text11(7)"},
        {"scale 0", ArcsToArcs, {"+Check13(10)", "Text11(7)=0"}, 4, "Text11(7)"},
        {"scale -2", ArcsToArcs, {"+Check13(10)", "Text11(7)=-2"}, 4, "Text11(7)"},
        {"scale 0.5", ArcsToArcs, {"+Check13(10)", "Text11(7)=0.5"}, -1, ""},
        {"only cross lines as output", Circles, {"+Check12(6)"}, -1, ""},
    };
    for (const StepRow& row : rows) {
        // A new dialog for each row, so that neither ticks nor corrections carry over.
        Dialog d;
        // No output kind is ticked for circles, and the row "kinds only" shows that the check
        // accepts this.
        if (row.start == Circles) d.apply("+Check10(0)");
        if (row.start == ArcsToArcs) {
            d.apply("+Check10(1)");
            d.apply("+Check12(1)");
        }
        for (const char* step : row.steps) d.apply(step);
        auto [message, focus] = d.check();
        EXPECT_EQ(message, row.message) << row.name;
        EXPECT_EQ(focus, row.focus) << row.name;
    }
}

// The model lets radius and scale exclude each other, and the check relies on the same link. Scale
// is ticked last here, so the radius is off when the check finds that a multiple count on points
// needs one.
TEST(InputCheck, MultipleCountOnPointsTicksTheRadius) {
    Dialog d;
    d.tick(Ctl::Check10, 4);
    d.tick(Ctl::Check12, 0);
    d.tick(Ctl::Check13, 9);  // ticks the radius, points being selected
    d.type(Ctl::Text11, 6, "3");
    d.tick(Ctl::Check13, 10);  // unticks the radius again
    d.type(Ctl::Text11, 7, "2");
    ASSERT_EQ(d.s().Check13[2].value, 0);

    // The radius is ticked again but its field is still empty, hence the refusal. Ticking it also
    // switched the scale off and emptied the field that held "2".
    EXPECT_EQ(d.check(), std::make_pair(2, std::string("Text11(0)")));
    EXPECT_EQ(d.s().Check13[2].value, 1);
    EXPECT_TRUE(d.s().Text11[0].enabled);
    EXPECT_EQ(d.s().Check13[10].value, 0);
    EXPECT_EQ(d.s().Text11[7].text, "");
}

// Step 5: presses "実行" again and again, typing a valid value into each field that takes the
// focus, and records every refusal until the conditions pass.
TEST(InputCheck, CombinationsNeedTheirConditionsInOrder) {
    using Refusal = std::pair<int, std::string>;  // as Dialog::check gives it
    // One pair of kinds and the refusals expected from successive presses; an empty list means the
    // first press is accepted.
    struct Row {
        int output;
        int selection;
        std::vector<Refusal> refusals;
    };
    const Refusal radius{2, "Text11(0)"};
    const Refusal start{6, "Text11(1)"};
    const Refusal end_empty{9, "Text11(2)"};  // step 4 sees the end angle ticked with it
    const Refusal flat_one{13, "Text11(4)"};
    const Refusal flat_range{3, "Text11(4)"};
    // Traced for output 2 from selection 4: the first press asks for the start angle and gets 10,
    // the second finds the end angle empty and gets 20, the third asks for the radius and gets 5,
    // the fourth for the flatness and gets 0.5, and the fifth is accepted. The order differs
    // between outputs: for output 1 from the same selection the radius comes first.
    const Row rows[] = {
        {0, 4, {radius}},
        {1, 0, {start, end_empty}},
        {1, 3, {flat_one}},
        {1, 4, {radius, start, end_empty, flat_one}},
        {1, 5, {start, end_empty}},
        {2, 0, {flat_range}},
        {2, 1, {flat_range}},
        {2, 4, {start, end_empty, radius, flat_range}},
        {2, 5, {flat_range}},
        {3, 0, {start, end_empty, flat_range}},
        {3, 1, {flat_range}},
        {3, 2, {start, end_empty}},
        {3, 4, {start, end_empty, radius}},
        {3, 5, {start, end_empty, flat_range}},
        // Pairs without tests.
        {0, 0, {}},
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {}},
        {4, 0, {}},
        {5, 4, {}},
    };
    // The values must pass every later step: the angles differ, since an end equal to the start is
    // refused, and 0.5 lies within the range allowed for flatness.
    const std::pair<std::string, std::pair<int, const char*>> fixes[] = {
        {"Text11(0)", {0, "5"}},
        {"Text11(1)", {1, "10"}},
        {"Text11(2)", {2, "20"}},
        {"Text11(4)", {4, "0.5"}},
    };
    for (const Row& row : rows) {
        Dialog d;
        d.tick(Ctl::Check10, row.selection);
        d.tick(Ctl::Check12, row.output);
        std::vector<Refusal> seen;
        bool accepted = false;
        // The longest row takes four refusals and one accepted press; the limit of 8 ends the loop
        // if the check never accepts.
        for (int press = 0; press < 8 && !accepted; ++press) {
            Refusal r = d.check();
            accepted = r.first == -1;
            if (accepted) break;
            seen.push_back(r);
            // Typing 0.5 here would undo the correction to 1 and bring the same refusal on every
            // press.
            if (r.first == 13) continue;  // corrected by the check itself
            for (const auto& [focus, fix] : fixes) {
                if (focus == r.second) d.type(Ctl::Text11, fix.first, fix.second);
            }
        }
        // Comparing the whole list catches a missing, an extra and a misplaced refusal alike.
        EXPECT_EQ(seen, row.refusals) << row.output << " from " << row.selection;
        EXPECT_TRUE(accepted) << row.output << " from " << row.selection;
    }
}

// With selection 3 and output 1 the flatness has to be 1. The check sets it itself but still
// refuses once, so the user sees the changed value before the next press goes through.
TEST(InputCheck, FlatnessOfAnArcIsCorrectedToOne) {
    Dialog d;
    d.tick(Ctl::Check10, 3);
    d.tick(Ctl::Check12, 1);
    EXPECT_EQ(d.check(), std::make_pair(13, std::string("Text11(4)")));
    EXPECT_EQ(d.s().Check13[7].value, 1);
    EXPECT_TRUE(d.s().Text11[4].enabled);
    EXPECT_EQ(d.s().Text11[4].text, "1");
    EXPECT_EQ(d.check().first, -1);

    Dialog other;
    other.tick(Ctl::Check10, 3);
    other.tick(Ctl::Check12, 1);
    other.tick(Ctl::Check13, 7);
    // "1.0" passes although the correction writes "1", so the value counts and not its spelling.
    other.type(Ctl::Text11, 4, "1.0");
    EXPECT_EQ(other.check().first, -1);
    other.type(Ctl::Text11, 4, "0.5");
    EXPECT_EQ(other.check().first, 13);
    EXPECT_EQ(other.s().Text11[4].text, "1");
}

// Unlike the rows where both angles are missing, the start angle is already given, so the focus
// goes straight to the end angle and the typed "0" must survive.
TEST(InputCheck, MissingEndAngleIsTickedWithTheStartAngleKept) {
    for (int output : {1, 3}) {
        Dialog d;
        d.tick(Ctl::Check10, 0);
        d.tick(Ctl::Check12, output);
        d.tick(Ctl::Check13, 3);
        d.type(Ctl::Text11, 1, "0");
        // Ticking the start angle ticked this box as well, so it has to be taken off again to
        // reach the case.
        d.untick(Ctl::Check13, 6);
        EXPECT_EQ(d.check(), std::make_pair(6, std::string("Text11(2)"))) << output;
        EXPECT_EQ(d.s().Check13[6].value, 1);
        EXPECT_TRUE(d.s().Text11[2].enabled);
        EXPECT_EQ(d.s().Text11[1].text, "0");
    }
}

// The plain case of the correction: the radius was never ticked, and the check both ticks it and
// enables its field, so that the user can type where the focus lands.
TEST(InputCheck, PointsToCirclesTickTheRadiusThoughItWasOff) {
    Dialog d;
    d.tick(Ctl::Check10, 4);
    d.tick(Ctl::Check12, 0);
    EXPECT_EQ(d.check(), std::make_pair(2, std::string("Text11(0)")));
    EXPECT_EQ(d.s().Check13[2].value, 1);
    EXPECT_TRUE(d.s().Text11[0].enabled);
}

// What the box of a refusal says: the entry of the message table, with the full-width and
// ideographic characters as they are; an index outside the table says "unexpected error".
TEST(InputCheck, EachRefusalShowsItsEntryOfTheMessageTable) {
    // Index 15 lies inside the table and 17 and -1 outside it, yet all three give the same text.
    const std::pair<std::int16_t, const char*> entries[] = {
        {0, "線色が選択されていません。"},
        {3, "値の指定が不正です。"},
        {5, "扁平率は≦１です。"},
        {8, "角度の値は、0≦\u3000≦360です。"},
        {10, "角度の値は、-180≦\u3000≦180です。"},
        {11, "条件が選択されていません。"},
        {13, "値を修正しました。"},
        {14, ""},
        {15, "想定外のエラーです。"},
        {16, ""},
        {17, "想定外のエラーです。"},
        {-1, "想定外のエラーです。"},
    };
    for (const auto& [index, text] : entries) {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. The control is only a filler, as the text is looked up by index.
        EXPECT_STREQ((Refusal{index, {Ctl::Check10, 0}}.message()), text) << index;
    }
    Dialog d;
    // An untouched dialog has no selection kind, which is refusal 11, so the text is also checked
    // on a refusal that Input_Check made itself.
    const std::optional<Refusal> refusal = Input_Check(d.model);
    ASSERT_TRUE(refusal);
    EXPECT_STREQ(refusal->message(), "条件が選択されていません。");
}

}  // namespace
}  // namespace orv
