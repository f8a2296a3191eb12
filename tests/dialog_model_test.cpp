// The dialog model: the click rules of every box family, the input filters, the colour choice,
// the multiple-circle confirmation and the values the model refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dialog/captions.h"
#include "dialog/model.h"
#include "dialog/view.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::RecordingView;

// The set-up each test builds anew, so no state passes from one test to the next. The view must
// stay declared before the model: members are built in order of declaration, and the model is
// built on a reference to the view.
struct Dialog {
    RecordingView view;
    DialogModel model{view};
    // Hands out the model's own state by reference, so an expectation after a change reads the new
    // values without fetching anything again.
    const DialogState& s() const { return model.state(); }
    // Sets the value 1 directly instead of clicking, so it works from 0 and from 2 alike. A failed
    // ASSERT in these helpers records the failure but returns only from the helper; the test that
    // called it runs on.
    void tick(Ctl box, int index) { ASSERT_TRUE(model.set_check(box, index, 1)); }
    void untick(Ctl box, int index) { ASSERT_TRUE(model.set_check(box, index, 0)); }
    // Replaces the whole text of the field, as one change; it does not append. Keystroke by
    // keystroke typing has to be built up by the caller.
    void type(Ctl field, int index, const std::string& text) {
        ASSERT_TRUE(model.set_text(field, index, text));
    }
};

// Enabled states of a box array as a text of 0 and 1, e.g. "111100".
template <typename Boxes>
std::string enabled(const Boxes& boxes) {
    // Character i belongs to box i, so "111110" reads as: boxes 0 to 4 enabled, box 5 disabled.
    std::string out;
    for (const auto& b : boxes) out += b.enabled ? '1' : '0';
    return out;
}
// The values of a box array as digits in box order. A check box holds 0, 1 or 2, so each box gives
// one character and a greyed box shows as 2.
template <typename Boxes>
std::string values(const Boxes& boxes) {
    std::string out;
    for (const auto& b : boxes) out += std::to_string(b.value);
    return out;
}

// No option is chosen here: Option1(4) is selected from the start, and ticking and unticking
// Check1 must only switch the frame and leave that selection alone.
TEST(Check1, EnablesTheBasePointFrameAndKeepsTheSelectedOption) {
    Dialog d;
    d.tick(Ctl::Check1, 0);
    EXPECT_TRUE(d.s().Frame[6].enabled);
    d.untick(Ctl::Check1, 0);
    EXPECT_FALSE(d.s().Frame[6].enabled);
    EXPECT_TRUE(d.s().Option1[4]);
}

TEST(Check10, SelectionConditionsFollowTheTickedKinds) {
    struct Row {
        std::vector<int> kinds;
        std::string check11_enabled;
    };
    // Any one of the listed kinds enables conditions 0 to 4, but Check11(5) needs Check10(5). So
    // {4} gives "111110" and {1, 5} gives "111111". The empty row ticks nothing and shows the
    // starting state.
    const Row rows[] = {
        {{0}, "111110"}, {{4}, "111110"}, {{5}, "111111"}, {{1, 5}, "111111"}, {{}, "000000"},
    };
    for (const Row& row : rows) {
        Dialog d;
        for (int k : row.kinds) d.tick(Ctl::Check10, k);
        EXPECT_EQ(enabled(d.s().Check11), row.check11_enabled) << row.check11_enabled;
    }
}

// Fills every selection condition first, so that each cleared value below is a change and not just
// the starting state. Kind 5 is used because it is the one that enables all six boxes.
TEST(Check10, UntickingTheLastKindClearsEverySelectionCondition) {
    Dialog d;
    d.tick(Ctl::Check10, 5);
    for (int i = 0; i < 6; ++i) d.tick(Ctl::Check11, i);
    d.model.set_combo(Ctl::Combo11, 0, 2);
    d.model.set_combo(Ctl::Combo11, 1, 3);
    for (int i = 0; i < 4; ++i) d.type(Ctl::Text10, i, "12");
    // Checks the starting point: without these two, the final checks on the button and the swatch
    // would also pass if they had never been switched on.
    ASSERT_TRUE(d.s().Shape1.visible);
    ASSERT_TRUE(d.s().Command[2].enabled);

    d.untick(Ctl::Check10, 5);
    EXPECT_EQ(values(d.s().Check11), "000000");
    EXPECT_EQ(enabled(d.s().Check11), "000000");
    for (const TextBox& t : d.s().Text10) {
        EXPECT_EQ(t.text, "");
        EXPECT_FALSE(t.enabled);
    }
    for (const ComboBox& c : d.s().Combo11) {
        // -1 means that no list entry is selected; 0 would be the first entry.
        EXPECT_EQ(c.selected, -1);
        EXPECT_FALSE(c.enabled);
    }
    EXPECT_FALSE(d.s().Command[2].enabled);
    EXPECT_FALSE(d.s().Shape1.visible);
}

// Kind 0 stays ticked, so the conditions as a whole remain usable. Only Check11(5), which depends
// on kind 5, loses its tick and is disabled; Check11(2) keeps its tick and its text "7".
TEST(Check10, DroppingSolidCirclesDropsOnlyTheSolidColour) {
    Dialog d;
    d.tick(Ctl::Check10, 0);
    d.tick(Ctl::Check10, 5);
    d.tick(Ctl::Check11, 5);
    d.tick(Ctl::Check11, 2);
    d.type(Ctl::Text10, 0, "7");
    d.untick(Ctl::Check10, 5);
    EXPECT_EQ(values(d.s().Check11), "001000");
    EXPECT_EQ(enabled(d.s().Check11), "111110");
    EXPECT_FALSE(d.s().Command[2].enabled);
    EXPECT_FALSE(d.s().Shape1.visible);
    EXPECT_EQ(d.s().Text10[0].text, "7");
}

// The rule has to work in either order of ticking. Here the multiple count, Check13(9), is ticked
// first, while kind 0 alone is chosen, and nothing follows. Ticking kind 4 afterwards brings
// Check13(2), which in turn unticks the scale and empties its field.
TEST(Check10, PointsWithAMultipleCountBringTheRadius) {
    Dialog d;
    d.tick(Ctl::Check10, 0);
    d.tick(Ctl::Check12, 0);
    d.tick(Ctl::Check13, 10);
    d.type(Ctl::Text11, 7, "2");
    d.tick(Ctl::Check13, 9);
    EXPECT_EQ(d.s().Check13[2].value, 0);
    d.tick(Ctl::Check10, 4);
    EXPECT_EQ(d.s().Check13[2].value, 1);
    EXPECT_TRUE(d.s().Text11[0].enabled);
    EXPECT_EQ(d.s().Check13[10].value, 0);  // the radius excludes the scale
    EXPECT_EQ(d.s().Text11[7].text, "");
}

TEST(Check11, EachConditionEnablesItsControl) {
    Dialog d;
    d.tick(Ctl::Check10, 5);
    // The lambdas read the state at each call, so the same expression serves before and after a
    // change.
    auto combo = [&](int i) { return d.s().Combo11[static_cast<std::size_t>(i)].enabled; };
    auto field = [&](int i) { return d.s().Text10[static_cast<std::size_t>(i)].enabled; };

    for (int i = 0; i < 2; ++i) {
        d.tick(Ctl::Check11, i);
        EXPECT_TRUE(combo(i));
        // An entry is selected first, so that -1 after the untick shows the list was reset and not
        // merely disabled.
        d.model.set_combo(Ctl::Combo11, i, 4);
        d.untick(Ctl::Check11, i);
        EXPECT_FALSE(combo(i));
        EXPECT_EQ(d.s().Combo11[static_cast<std::size_t>(i)].selected, -1);
    }
    struct Row {
        int box;
        std::vector<int> fields;
    };
    // Condition box and the Text10 fields it controls. Box 3 has two fields, 1 and 2, which are
    // enabled and emptied together; the other two boxes have one each.
    for (const Row& row : {Row{2, {0}}, Row{3, {1, 2}}, Row{4, {3}}}) {
        d.tick(Ctl::Check11, row.box);
        for (int f : row.fields) {
            EXPECT_TRUE(field(f)) << row.box;
            d.type(Ctl::Text10, f, "3");
        }
        d.untick(Ctl::Check11, row.box);
        for (int f : row.fields) {
            EXPECT_FALSE(field(f)) << row.box;
            EXPECT_EQ(d.s().Text10[static_cast<std::size_t>(f)].text, "") << row.box;
        }
    }
    d.tick(Ctl::Check11, 5);
    EXPECT_TRUE(d.s().Command[2].enabled);
    EXPECT_TRUE(d.s().Shape1.visible);
    d.untick(Ctl::Check11, 5);
    EXPECT_FALSE(d.s().Command[2].enabled);
    EXPECT_FALSE(d.s().Shape1.visible);
}

// Each kind is ticked in a dialog of its own, so its row of enabled conditions is seen without any
// trace of a kind ticked before.
TEST(Check12, EachOutputKindEnablesItsConditions) {
    struct Row {
        int kind;
        std::string check13_enabled;  // Check13(0) .. Check13(11)
    };
    // Position i in the text is Check13(i). Kind 5, "001001000010", therefore enables conditions
    // 2, 5 and 10 only. Kinds 1 to 3 share one row, as do 6 and 7.
    const Row rows[] = {
        {0, "111011000110"}, {1, "111111111110"}, {2, "111111111110"}, {3, "111111111110"},
        {4, "100000000011"}, {5, "001001000010"}, {6, "110000000000"}, {7, "110000000000"},
    };
    for (const Row& row : rows) {
        Dialog d;
        d.tick(Ctl::Check12, row.kind);
        EXPECT_EQ(enabled(d.s().Check13), row.check13_enabled) << "kind " << row.kind;
        EXPECT_TRUE(d.s().Command[2].enabled) << "kind " << row.kind;
    }
}

// The output kinds act like option buttons: the box ticked last is the only one left ticked. The
// enabled conditions must be exactly the new kind's row, with nothing left over from the old one.
TEST(Check12, TickingAKindUnticksTheOtherAndItsRowDecides) {
    struct Row {
        int before;
        int after;
        std::string check13_enabled;
    };
    const Row rows[] = {
        {0, 2, "111111111110"}, {2, 0, "111011000110"}, {1, 4, "100000000011"},
        {4, 6, "110000000000"}, {7, 5, "001001000010"},
    };
    for (const Row& row : rows) {
        Dialog d;
        d.tick(Ctl::Check12, row.before);
        d.tick(Ctl::Check12, row.after);
        // Eight zeros with a single 1 at the new kind: for {0, 2} the expected text is "00100000".
        std::string expected_values(8, '0');
        expected_values[static_cast<std::size_t>(row.after)] = '1';
        EXPECT_EQ(values(d.s().Check12), expected_values);
        EXPECT_EQ(enabled(d.s().Check13), row.check13_enabled);
    }
}

// Changing the kind differs from unticking it. Kind 4 has no radius in its row, so Check13(2) is
// disabled, yet its tick and the text "5" stay in the state.
TEST(Check12, DisabledConditionsKeepTheirValues) {
    Dialog d;
    d.tick(Ctl::Check12, 0);
    d.tick(Ctl::Check13, 2);
    d.type(Ctl::Text11, 0, "5");
    d.tick(Ctl::Check12, 4);
    EXPECT_EQ(d.s().Check13[2].value, 1);
    EXPECT_FALSE(d.s().Check13[2].enabled);
    EXPECT_EQ(d.s().Text11[0].text, "5");
}

TEST(Check12, UntickingTheOnlyKindClearsTheOutputConditionsButTheScale) {
    Dialog d;
    d.tick(Ctl::Check10, 0);
    d.tick(Ctl::Check12, 1);
    // Box 2 is left out because it and the scale untick each other; box 6 because ticking 3 ticks
    // it too. Box 11 is disabled for kind 1, but set_check takes a value for a disabled box all
    // the same.
    for (int k : {0, 1, 3, 4, 5, 7, 8, 9, 11}) d.tick(Ctl::Check13, k);
    d.model.set_combo(Ctl::Combo12, 0, 1);
    d.model.set_combo(Ctl::Combo12, 1, 8);
    // Starts at field 1: field 0 belongs to the radius box, which is not ticked here.
    for (int i = 1; i < 7; ++i) d.type(Ctl::Text11, i, "4");
    d.tick(Ctl::Check13, 10);
    d.type(Ctl::Text11, 7, "2");

    d.untick(Ctl::Check12, 1);
    // Boxes 0 to 9 are cleared. The scale, box 10, keeps its tick, its text and its enabled field,
    // and box 11 keeps the tick it was given while disabled.
    EXPECT_EQ(values(d.s().Check13), "000000000011");
    EXPECT_EQ(enabled(d.s().Check13), "000000000010");  // the arc's row disabled Check13(11)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d.s().Text11[static_cast<std::size_t>(i)].text, "");
    EXPECT_EQ(d.s().Text11[7].text, "2");
    EXPECT_TRUE(d.s().Text11[7].enabled);
    for (const ComboBox& c : d.s().Combo12) {
        EXPECT_EQ(c.selected, -1);
        EXPECT_FALSE(c.enabled);
    }
    EXPECT_FALSE(d.s().Command[3].enabled);
    EXPECT_FALSE(d.s().Shape2.visible);
}

TEST(Check13, StartAndEndAnglesAreTickedTogetherButUntickedAlone) {
    // Runs the rule from both sides: box 3 ticked first, then, in a new dialog, box 6 ticked
    // first.
    for (int first : {3, 6}) {
        Dialog d;
        d.tick(Ctl::Check12, 1);
        int other = first == 3 ? 6 : 3;
        d.tick(Ctl::Check13, first);
        EXPECT_EQ(d.s().Check13[static_cast<std::size_t>(other)].value, 1);
        EXPECT_TRUE(d.s().Text11[1].enabled);
        EXPECT_TRUE(d.s().Text11[2].enabled);
        d.type(Ctl::Text11, 1, "10");
        d.type(Ctl::Text11, 2, "20");
        d.untick(Ctl::Check13, first);
        EXPECT_EQ(d.s().Check13[static_cast<std::size_t>(other)].value, 1);
        // Box 3 goes with field 1 and box 6 with field 2. Starting from box 3, the untick empties
        // "10" in field 1 and leaves "20" in field 2.
        int field = first == 3 ? 1 : 2;
        int kept = first == 3 ? 2 : 1;
        EXPECT_EQ(d.s().Text11[static_cast<std::size_t>(field)].text, "");
        EXPECT_FALSE(d.s().Text11[static_cast<std::size_t>(field)].enabled);
        EXPECT_EQ(d.s().Text11[static_cast<std::size_t>(kept)].text, first == 3 ? "20" : "10");
    }
}

// Whichever of the two is ticked last wins. The other loses its tick and its text, and its field
// is disabled: first the radius loses "5", then the scale loses "1.5".
TEST(Check13, RadiusAndScaleExcludeEachOther) {
    Dialog d;
    d.tick(Ctl::Check12, 0);
    d.tick(Ctl::Check13, 2);
    d.type(Ctl::Text11, 0, "5");
    d.tick(Ctl::Check13, 10);
    EXPECT_EQ(d.s().Check13[2].value, 0);
    EXPECT_EQ(d.s().Text11[0].text, "");
    EXPECT_FALSE(d.s().Text11[0].enabled);
    EXPECT_TRUE(d.s().Text11[7].enabled);

    d.type(Ctl::Text11, 7, "1.5");
    d.tick(Ctl::Check13, 2);
    EXPECT_EQ(d.s().Check13[10].value, 0);
    EXPECT_FALSE(d.s().Text11[7].enabled);
    EXPECT_EQ(d.s().Text11[7].text, "");

    // Unticked by itself, the scale keeps its text.
    d.tick(Ctl::Check13, 10);
    d.type(Ctl::Text11, 7, "3");
    d.untick(Ctl::Check13, 10);
    EXPECT_FALSE(d.s().Text11[7].enabled);
    EXPECT_EQ(d.s().Text11[7].text, "3");
}

// The run without points is the counter-check: the multiple count enables its own field in both
// runs, but brings Check13(2) only when Check10(4) is ticked.
TEST(Check13, MultipleCountOnPointsBringsTheRadius) {
    for (bool points : {false, true}) {
        Dialog d;
        d.tick(Ctl::Check10, points ? 4 : 0);
        d.tick(Ctl::Check12, 1);
        d.tick(Ctl::Check13, 9);
        EXPECT_TRUE(d.s().Text11[6].enabled);
        EXPECT_EQ(d.s().Check13[2].value, points ? 1 : 0);
    }
}

TEST(Check13, PlainConditionsEnableAndEmptyTheirControls) {
    struct Row {
        int box;
        int field;
    };
    Dialog d;
    d.tick(Ctl::Check12, 1);
    // Boxes whose untick affects only their own field. Box numbers and field numbers do not run in
    // step, so each pair is written out.
    for (const Row& row : {Row{4, 3}, Row{7, 4}, Row{8, 5}, Row{9, 6}}) {
        // A reference into the model's state, so the checks below see the field as it is after
        // each tick and untick.
        auto& f = d.s().Text11[static_cast<std::size_t>(row.field)];
        d.tick(Ctl::Check13, row.box);
        EXPECT_TRUE(f.enabled) << row.box;
        d.type(Ctl::Text11, row.field, "1");
        d.untick(Ctl::Check13, row.box);
        EXPECT_FALSE(f.enabled) << row.box;
        EXPECT_EQ(f.text, "") << row.box;
    }
    for (int i = 0; i < 2; ++i) {
        d.tick(Ctl::Check13, i);
        EXPECT_TRUE(d.s().Combo12[static_cast<std::size_t>(i)].enabled);
        d.model.set_combo(Ctl::Combo12, i, 0);
        d.untick(Ctl::Check13, i);
        EXPECT_FALSE(d.s().Combo12[static_cast<std::size_t>(i)].enabled);
        EXPECT_EQ(d.s().Combo12[static_cast<std::size_t>(i)].selected, -1);
    }
    d.tick(Ctl::Check13, 5);
    EXPECT_TRUE(d.s().Command[3].enabled);
    EXPECT_TRUE(d.s().Shape2.visible);
    d.untick(Ctl::Check13, 5);
    EXPECT_FALSE(d.s().Command[3].enabled);
    EXPECT_FALSE(d.s().Shape2.visible);
}

// Check18 is ticked beforehand so that its loss can be seen. Unticking Check17 gives back the use
// of Check18 and the two frames, but not the lost tick, and shows no second message.
TEST(Check17, ConfirmsAndLocksTheConditions) {
    Dialog d;
    d.tick(Ctl::Check18, 0);
    d.tick(Ctl::Check17, 0);
    EXPECT_EQ(d.s().Check18.value, 0);
    EXPECT_FALSE(d.s().Check18.enabled);
    EXPECT_FALSE(d.s().Frame[2].enabled);
    EXPECT_FALSE(d.s().Frame[3].enabled);
    // An ASSERT, because the next check reads messages[0], which does not exist if no message was
    // shown.
    ASSERT_EQ(d.view.messages.size(), 1u);
    EXPECT_EQ(d.view.messages[0].text,
              "【多重円を単円に変換】\r\n\r\n単独での実行になりますので、各種条件は反映されません。"
              "\r\n\r\nレイヤ、線色、線種、線幅、中心座標が同じ群の最大径の図形になります。");

    d.untick(Ctl::Check17, 0);
    EXPECT_TRUE(d.s().Check18.enabled);
    EXPECT_EQ(d.s().Check18.value, 0);
    EXPECT_TRUE(d.s().Frame[2].enabled);
    EXPECT_TRUE(d.s().Frame[3].enabled);
    EXPECT_EQ(d.view.messages.size(), 1u);
}

TEST(Rules, SettingTheValueABoxHasRunsNothing) {
    Dialog d;
    d.tick(Ctl::Check12, 3);
    d.tick(Ctl::Check13, 3);
    // Drops what the first two ticks recorded, so anything found at the end comes from the
    // repeated values.
    d.view.clear();
    d.tick(Ctl::Check12, 3);
    d.tick(Ctl::Check13, 3);
    // The field is empty already, and kind 0 below is already unticked, so both calls set what is
    // there. The helpers still expect true: an unchanged value is accepted, not refused.
    d.type(Ctl::Text11, 1, "");
    d.untick(Ctl::Check12, 0);
    EXPECT_TRUE(d.view.changes.empty());
    EXPECT_TRUE(d.view.calls.empty());
}

// Each removed character must give its own beep, caret and focus call, in that order, and a text
// that passes whole must give no call. "1e5x" loses two characters, so six calls are expected.
TEST(Filters, RemoveEachDisallowedCharacterWithOneBeep) {
    struct Row {
        Ctl field;
        int index;
        std::string typed;
        std::string kept;
        int beeps;
    };
    // The fields differ in what they let through. Text11(1), (2) and (5) take a minus sign in
    // first place, while Text11(0) and Text10(0) drop it. A tab stays in Text10(1) and Text11(6)
    // but is removed from Text11(4).
    const Row rows[] = {
        {Ctl::Text11, 0, "1a2", "12", 1},
        {Ctl::Text11, 1, "-5", "-5", 0},
        {Ctl::Text11, 0, "-5", "5", 1},
        {Ctl::Text11, 5, "--5", "-5", 1},
        {Ctl::Text11, 7, "5-", "5", 1},
        {Ctl::Text11, 2, "a-5", "-5", 1},  // the minus sign is first once the letter is gone
        {Ctl::Text10, 0, "-5", "5", 1},
        {Ctl::Text10, 3, "1.2.3", "1.2.3", 0},
        {Ctl::Text10, 1, "1\t2", "1\t2", 0},  // characters below 32 pass Num_Check
        {Ctl::Text11, 6, "1\t2", "1\t2", 0},
        {Ctl::Text11, 4, "1\t2", "12", 1},
        {Ctl::Text11, 3, " 2 ", "2", 2},
        {Ctl::Text10, 2, "1２3", "13", 1},  // a full-width digit is one character
        {Ctl::Text11, 1, "1e5x", "15", 2},
        {Ctl::Text11, 5, "abc", "", 3},
    };
    for (const Row& row : rows) {
        Dialog d;
        d.type(row.field, row.index, row.typed);
        // Tells only two families apart: a row for a field outside Text10 and Text11 would be
        // checked against the wrong box.
        const TextBox& box = row.field == Ctl::Text10
                                 ? d.s().Text10[static_cast<std::size_t>(row.index)]
                                 : d.s().Text11[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(box.text, row.kept) << row.typed;
        std::string name = test::Control_name({row.field, row.index});
        std::vector<std::string> expected;
        for (int i = 0; i < row.beeps; ++i) {
            expected.insert(expected.end(), {"beep", "caret " + name, "focus " + name});
        }
        // Compares the whole list of calls, so a missing, extra or misplaced call fails the row.
        EXPECT_EQ(d.view.calls, expected) << row.typed;
    }
}

TEST(Filters, TypingIntoAFieldKeepsWhatIsAllowed) {
    Dialog d;
    std::string typed;
    for (char c : std::string("1a2")) {
        // Adds the next character to the text the filter left, as a keyboard does. After "1a" is
        // cut back to "1", the next text is "12", so the letter is removed once and only one beep
        // follows.
        typed = d.s().Text11[0].text + c;
        d.type(Ctl::Text11, 0, typed);
    }
    EXPECT_EQ(d.s().Text11[0].text, "12");
    EXPECT_EQ(d.view.count("beep"), 1);
    EXPECT_EQ(d.view.calls.back(), "focus Text11(0)");
}

TEST(ColourChoice, TakesTheChosenColourOrKeepsTheSwatchOnCancel) {
    Dialog d;
    // The four ticks enable both colour buttons; a disabled button would open no dialog and use up
    // no answer.
    d.tick(Ctl::Check10, 5);
    d.tick(Ctl::Check11, 5);
    d.tick(Ctl::Check12, 5);
    d.tick(Ctl::Check13, 5);
    // One answer for each dialog, taken in order; nullopt stands for Cancel.
    d.view.colour_answers = {0x0000FF, std::nullopt, 0x00FF00};

    d.model.click_colour_button(Ctl::Command3);
    EXPECT_EQ(d.s().Shape1.colour, 0x0000FF);
    EXPECT_EQ(d.s().Solid_Color, 0x0000FF);

    // Cancel leaves the swatch white, and Solid_Color takes that white too instead of holding
    // 0x0000FF from the click before. After each click it equals the swatch of the button clicked.
    d.model.click_colour_button(Ctl::Command4);  // cancelled
    EXPECT_EQ(d.s().Shape2.colour, kWhite);
    EXPECT_EQ(d.s().Solid_Color, kWhite);

    d.model.click_colour_button(Ctl::Command4);
    EXPECT_EQ(d.s().Shape2.colour, 0x00FF00);
    EXPECT_EQ(d.s().Shape1.colour, 0x0000FF);
    EXPECT_EQ(d.s().Solid_Color, 0x00FF00);
    EXPECT_EQ(d.view.count("colour"), 3);
}

TEST(ColourChoice, ADisabledButtonOpensNoDialog) {
    Dialog d;
    // An answer is ready, so if the button did open the dialog, the swatch would change and the
    // test would notice.
    d.view.colour_answers = {0x0000FF};
    d.model.click_colour_button(Ctl::Command4);
    EXPECT_EQ(d.view.count("colour"), 0);
    EXPECT_EQ(d.s().Shape2.colour, kWhite);
}

// Covers each kind of refusal: a value out of range, an index past the family, and a control of
// the wrong type. 16777216 is 0x1000000, one above the largest colour 0xFFFFFF. The single check
// on the changes afterwards covers all the refused calls together.
TEST(Values, ValuesAControlDoesNotTakeAreRefusedAndChangeNothing) {
    Dialog d;
    EXPECT_FALSE(d.model.set_check(Ctl::Check10, 0, 3));
    EXPECT_FALSE(d.model.set_check(Ctl::Check10, 0, -1));
    EXPECT_FALSE(d.model.set_check(Ctl::Check10, 6, 1));
    EXPECT_FALSE(d.model.set_check(Ctl::Check17, 1, 1));
    EXPECT_FALSE(d.model.set_check(Ctl::Combo11, 0, 1));
    EXPECT_FALSE(d.model.set_combo(Ctl::Combo11, 0, 9));
    EXPECT_FALSE(d.model.set_combo(Ctl::Combo12, 0, -2));
    EXPECT_FALSE(d.model.set_combo(Ctl::Combo12, 2, 0));
    EXPECT_FALSE(d.model.set_text(Ctl::Text1, 0, "1"));
    EXPECT_FALSE(d.model.set_text(Ctl::Text11, 8, "1"));
    EXPECT_FALSE(d.model.set_option(9, true));
    EXPECT_FALSE(d.model.set_swatch(Ctl::Shape1, -1));
    EXPECT_FALSE(d.model.set_swatch(Ctl::Shape2, 16777216));
    EXPECT_FALSE(d.model.set_swatch(Ctl::Check1, 0));
    EXPECT_TRUE(d.view.changes.empty());

    // The greyed value 2 is taken; as it is not a tick, no output kind counts as chosen.
    EXPECT_TRUE(d.model.set_check(Ctl::Check12, 0, 2));
    EXPECT_EQ(d.s().Check12[0].value, 2);
    EXPECT_EQ(enabled(d.s().Check13), "000000000000");
    // 8 is the last entry of the list and 0 the lowest colour: the accepted edges beside the
    // refused 9 and -1.
    EXPECT_TRUE(d.model.set_combo(Ctl::Combo11, 1, 8));
    EXPECT_TRUE(d.model.set_swatch(Ctl::Shape1, 0));
    EXPECT_EQ(d.s().Shape1.colour, 0);
}

TEST(Values, OptionButtonsExcludeEachOther) {
    Dialog d;
    d.model.set_option(0, true);
    EXPECT_TRUE(d.s().Option1[0]);
    EXPECT_FALSE(d.s().Option1[4]);
    // Switching the selected option off selects no other in its place, so a state with no option
    // selected is possible.
    d.model.set_option(0, false);
    for (bool o : d.s().Option1) EXPECT_FALSE(o);
}

TEST(RunDisplay, MessageWindowIsShownPaintedAndHidden) {
    Dialog d;
    d.model.show_message_window(kWindowCaption, kMesSearchingLabel);
    EXPECT_TRUE(d.s().Mes_Window.visible);
    // The texts are written out instead of compared with the constants passed in, so a changed
    // constant fails here.
    EXPECT_EQ(d.s().Mes_Window.caption, "Orvalinder ver2.1.0.4");
    EXPECT_EQ(d.s().Mes_Window.label, "【多重円を調査中】");
    EXPECT_EQ(d.view.paints, 1);
    d.model.hide_message_window();
    EXPECT_FALSE(d.s().Mes_Window.visible);
}

// Every binding can show the bar as the model holds it: a maximum above the minimum of 0 (an
// empty file, a run without circles), a value between 0 and the maximum.
TEST(RunDisplay, TheProgressBarStaysWithinItsRange) {
    // The maximum is raised to at least 1 and the value is held between 0 and the maximum.
    // Lowering the maximum also pulls the value down: with 40 of 40 shown, a new maximum of 5
    // leaves 5 of 5.
    const struct {
        const char* name;
        std::vector<std::pair<char, std::int32_t>> steps;  // 'm' maximum, 'v' value
        std::int32_t max, value;
    } rows[] = {
        {"a line of five", {{'m', 5}, {'v', 2}}, 5, 2},
        {"an empty file", {{'m', 0}, {'v', 0}}, 1, 0},
        {"a negative count", {{'m', -3}}, 1, 0},
        {"a value past the maximum", {{'m', 5}, {'v', 9}}, 5, 5},
        {"a negative value", {{'m', 5}, {'v', -1}}, 5, 0},
        {"the selection passes after reading", {{'m', 40}, {'v', 40}, {'m', 5}}, 5, 5},
        {"and the first pass", {{'m', 40}, {'v', 40}, {'m', 5}, {'v', 0}}, 5, 0},
    };
    for (const auto& row : rows) {
        Dialog d;
        // The steps run in order on one dialog, since the result of a new maximum depends on the
        // value already there.
        for (const auto& [what, number] : row.steps) {
            if (what == 'm') d.model.set_progress_max(number);
            if (what == 'v') d.model.set_progress_value(number);
        }
        EXPECT_EQ(d.s().ProgressBar1.max, row.max) << row.name;
        EXPECT_EQ(d.s().ProgressBar1.value, row.value) << row.name;
    }
}

// A click gives a box the next value whatever binding reports it; a greyed box (2, from a
// settings file) becomes ticked, and the click runs the box's rule as any change does.
TEST(Click, ACheckBoxClickTicksUnticksAndTicksAGreyedBox) {
    const struct {
        int before;
        int after;
    } rows[] = {{0, 1}, {1, 0}, {2, 1}};
    for (const auto& row : rows) {
        Dialog d;
        // For the row that starts at 0 this sets the value the box already has, which is accepted
        // and changes nothing.
        ASSERT_TRUE(d.model.set_check(Ctl::Check10, 2, row.before));
        EXPECT_TRUE(d.model.click_check(Ctl::Check10, 2));
        EXPECT_EQ(d.s().Check10[2].value, row.after) << row.before;
        // Ticked selection kinds make the selection conditions usable, and only they.
        EXPECT_EQ(enabled(d.s().Check11), row.after == 1 ? "111110" : "000000") << row.before;
    }
    Dialog greyed;
    // A greyed kind does not count as chosen, so no condition is enabled until the click turns the
    // 2 into a 1 and the kind's row takes effect.
    ASSERT_TRUE(greyed.model.set_check(Ctl::Check12, 0, 2));
    EXPECT_EQ(enabled(greyed.s().Check13), "000000000000");
    greyed.model.click_check(Ctl::Check12, 0);
    EXPECT_EQ(greyed.s().Check12[0].value, 1);
    EXPECT_EQ(enabled(greyed.s().Check13), "111011000110");  // the circle's row

    Dialog none;
    EXPECT_FALSE(none.model.click_check(Ctl::Combo11, 0));
    // Check13 ends at index 11, so 12 is the first index refused.
    EXPECT_FALSE(none.model.click_check(Ctl::Check13, 12));
    EXPECT_TRUE(none.view.changes.empty());
}

// Each value field of the output frame belongs to one condition box, and the box's rule and the
// binding's labels both go through the one table.
TEST(Tables, EachOutputFieldBelongsToOneConditionBox) {
    // Field first, then its box, the direction in which Check13_of_field looks. The ticks below
    // test the opposite direction through the box's rule, so the two cannot drift apart unnoticed.
    const std::pair<int, int> field_to_box[] = {{0, 2}, {1, 3}, {2, 6}, {3, 4},
                                                {4, 7}, {5, 8}, {6, 9}, {7, 10}};
    for (const auto& [field, box] : field_to_box) {
        EXPECT_EQ(Check13_of_field(field), box) << field;
        // Unticking the box disables its field.
        Dialog d;
        // Kind 1 enables conditions 0 to 10, which include every box in the table.
        d.tick(Ctl::Check12, 1);
        d.tick(Ctl::Check13, box);
        EXPECT_TRUE(d.s().Text11[static_cast<std::size_t>(field)].enabled) << field;
        d.untick(Ctl::Check13, box);
        EXPECT_FALSE(d.s().Text11[static_cast<std::size_t>(field)].enabled) << field;
    }
    // One step outside the fields 0 to 7 at either end gives -1, not a box.
    EXPECT_EQ(Check13_of_field(8), -1);
    EXPECT_EQ(Check13_of_field(-1), -1);
}

// The check boxes are told in one place: every control whose state holds a check box is one,
// has a caption and is enabled by that box's own flag, and no other control is one.
TEST(Tables, TheCheckBoxesAreTheControlsWithACheckBoxState) {
    DialogState s;
    // Walks the enumeration by number up to Mes_Window, so a control added after that one would
    // not be tested until this limit is moved.
    for (int k = 0; k <= static_cast<int>(Ctl::Mes_Window); ++k) {
        const Ctl ctl = static_cast<Ctl>(k);
        int boxes = 0;
        // Runs from one below to one above the indices of the largest family, Check13 with 0 to
        // 11, so the ends of that family are tested as well.
        for (int index = -1; index <= 12; ++index) {
            const ControlId c{ctl, index};
            const CheckBox* box = s.check_box(ctl, index);
            if (box == nullptr) {
                EXPECT_EQ(Check_box_caption(ctl, index), nullptr) << test::Control_name(c);
                continue;
            }
            ++boxes;
            EXPECT_TRUE(Is_check_box(ctl)) << test::Control_name(c);
            EXPECT_NE(Check_box_caption(ctl, index), nullptr) << test::Control_name(c);
            // Compares addresses, not values: two different flags that happen to be equal would
            // not pass.
            EXPECT_EQ(s.enabled_flag(c), &box->enabled) << test::Control_name(c);
        }
        if (boxes == 0) {
            EXPECT_FALSE(Is_check_box(ctl)) << test::Control_name({ctl, 0});
        }
    }
    // The caption of each family's first and last box.
    const std::pair<ControlId, std::string> captions[] = {
        {{Ctl::Check1, 0}, kCheck1Caption},   {{Ctl::Check10, 0}, "円"},
        {{Ctl::Check10, 5}, "ソリッド円"},    {{Ctl::Check11, 5}, "ソリッド色指定"},
        {{Ctl::Check12, 7}, "×線"},           {{Ctl::Check13, 11}, "寸法属性"},
        {{Ctl::Check17, 0}, kCheck17Caption}, {{Ctl::Check18, 0}, kCheck18Caption}};
    for (const auto& [c, caption] : captions)
        EXPECT_EQ(Check_box_caption(c.ctl, c.index), caption) << test::Control_name(c);
}

// Tab reaches every control that takes the focus exactly once: each box, list, value field,
// option button and button of the design.
TEST(Tables, TabReachesEveryControlOnce) {
    std::vector<ControlId> expected;
    auto add = [&](Ctl ctl, int count) {
        for (int i = 0; i < count; ++i) expected.push_back({ctl, i});
    };
    // The number of boxes, lists, fields and buttons in each family, 64 controls in all. A control
    // added to the design needs its count changed here as well as its place in the tab order.
    add(Ctl::Check1, 1);
    add(Ctl::Check10, 6);
    add(Ctl::Check11, 6);
    add(Ctl::Check12, 8);
    add(Ctl::Check13, 12);
    add(Ctl::Check17, 1);
    add(Ctl::Check18, 1);
    add(Ctl::Combo11, 2);
    add(Ctl::Combo12, 2);
    add(Ctl::Text10, 4);
    add(Ctl::Text11, 8);
    add(Ctl::Option1, 9);
    for (Ctl c : {Ctl::Command1, Ctl::Command2, Ctl::Command3, Ctl::Command4}) add(c, 1);
    for (const ControlId& control : expected) {
        const auto times = std::count(kTabOrder.begin(), kTabOrder.end(), control);
        EXPECT_EQ(times, 1) << test::Control_name(control);
    }
    // With each expected control found exactly once, equal sizes also rule out an entry that is
    // not expected.
    EXPECT_EQ(kTabOrder.size(), expected.size());
}

// The order itself, control by control: the selection frame, each condition box before its
// control; the output frame likewise, its left column then its right; the base point row by
// row from the top; the two modes; the two buttons.
TEST(Tables, TheTabOrderControlByControl) {
    // Controls that stand alone are named without an index. Check11(3) is followed by its two
    // fields. The base point starts at 6 because option 0 is at the bottom left, so the top row is
    // 6, 7, 8.
    const char* const order[] = {
        "Check10(0)", "Check10(1)",  "Check10(2)", "Check10(3)",  "Check10(4)", "Check10(5)",
        "Check11(0)", "Combo11(0)",  "Check11(1)", "Combo11(1)",  "Check11(2)", "Text10(0)",
        "Check11(3)", "Text10(1)",   "Text10(2)",  "Check11(4)",  "Text10(3)",  "Check11(5)",
        "Command3",   "Check12(0)",  "Check12(1)", "Check12(2)",  "Check12(3)", "Check12(4)",
        "Check12(5)", "Check12(6)",  "Check12(7)", "Check13(0)",  "Combo12(0)", "Check13(1)",
        "Combo12(1)", "Check13(2)",  "Text11(0)",  "Check13(3)",  "Text11(1)",  "Check13(6)",
        "Text11(2)",  "Check13(4)",  "Text11(3)",  "Check13(7)",  "Text11(4)",  "Check13(8)",
        "Text11(5)",  "Check13(9)",  "Text11(6)",  "Check13(10)", "Text11(7)",  "Check13(5)",
        "Command4",   "Check13(11)", "Check1",     "Option1(6)",  "Option1(7)", "Option1(8)",
        "Option1(3)", "Option1(4)",  "Option1(5)", "Option1(0)",  "Option1(1)", "Option1(2)",
        "Check17",    "Check18",     "Command1",   "Command2"};
    std::vector<std::string> names;
    for (const ControlId& control : kTabOrder) names.push_back(test::Control_name(control));
    EXPECT_EQ(names, std::vector<std::string>(std::begin(order), std::end(order)));
    // The base point's buttons are one Tab stop: the selected one, or the first while none is.
    std::array<bool, 9> selected{};
    // With nothing selected the stop is 6, the first option in the tab order and not the one with
    // the lowest number.
    EXPECT_EQ(Option1_tab_stop(selected), 6);
    selected[2] = true;
    EXPECT_EQ(Option1_tab_stop(selected), 2);
}

// An arrow key moves the selected base point to its neighbour on the 3 x 3 grid, and nowhere
// past the edge.
TEST(Tables, ArrowKeysMoveOverTheBasePointGrid) {
    // A step right adds 1 and a step up adds 3, so from 4 they lead to 5 and 7. At an edge the
    // result is -1: 2 does not run on to 3 in the row above. A start outside 0 to 8 gives -1 too.
    const struct {
        int from, right, up, to;
    } rows[] = {
        {4, 1, 0, 5},  {4, -1, 0, 3}, {4, 0, 1, 7}, {4, 0, -1, 1}, {0, -1, 0, -1}, {0, 0, -1, -1},
        {2, 1, 0, -1}, {8, 0, 1, -1}, {6, 1, 0, 7}, {3, 0, 1, 6},  {9, 0, 0, -1},  {-1, 1, 0, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Option1_neighbour(row.from, row.right, row.up), row.to)
            << row.from << " " << row.right << " " << row.up;
}

// The text of a message box as every platform shows it: the text, then the decoded file line;
// CR LF, and a CR or LF alone, as the platform ends its lines.
TEST(Messages, TheTextOfAMessageBoxWithThePlatformsLineEnds) {
    // The second part of the message, "ignored bytes", must not appear in the result; the decoded
    // line passed to Message_text is shown instead. The text mixes CR LF, a lone CR and a lone LF,
    // and each must come out as one line end.
    const Message m{"想定以外のデータが含まれています。\r\nbad\rline\n", "ignored bytes"};
    EXPECT_EQ(Message_text(m, "ソ x", LineEnd::Lf),
              "想定以外のデータが含まれています。\nbad\nline\nソ x");
    EXPECT_EQ(Message_text(m, "ソ x", LineEnd::CrLf),
              "想定以外のデータが含まれています。\r\nbad\r\nline\r\nソ x");
    // Two CR LF pairs give two line ends, not four and not one, so a blank line survives. With an
    // empty text, the line stands alone with no line end before it.
    EXPECT_EQ(Message_text({"a\r\n\r\nb", ""}, "", LineEnd::Lf), "a\n\nb");
    EXPECT_EQ(Message_text({"", ""}, "line", LineEnd::CrLf), "line");
}

TEST(Captions, ListTextsKeepTheirBlanks) {
    EXPECT_STREQ(kColourItems[0], "線\u3000色\u3000１");
    EXPECT_STREQ(kColourItems[8], "補助線色");
    EXPECT_STREQ(kTypeItems[0], "実\u3000\u3000線");
    EXPECT_STREQ(kTypeItems[1], "点  線１");
    EXPECT_STREQ(kTypeItems[2], "点\u3000線２");
    EXPECT_STREQ(kCheck13Captions[6], "終角");
    EXPECT_STREQ(kCheck12Captions[7], "×線");
}

}  // namespace
}  // namespace orv
