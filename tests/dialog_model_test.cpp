// The dialog model: the click rules of every box family, the input filters, the colour choice,
// the multiple-circle confirmation and the values the model refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/captions.h"
#include "dialog/model.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::RecordingView;

struct Dialog {
    RecordingView view;
    DialogModel model{view};
    const DialogState& s() const { return model.state(); }
    void tick(Ctl box, int index) { ASSERT_TRUE(model.set_check(box, index, 1)); }
    void untick(Ctl box, int index) { ASSERT_TRUE(model.set_check(box, index, 0)); }
    void type(Ctl field, int index, const std::string& text) {
        ASSERT_TRUE(model.set_text(field, index, text));
    }
};

// Enabled states of a box array as a text of 0 and 1, e.g. "111100".
template <typename Boxes>
std::string enabled(const Boxes& boxes) {
    std::string out;
    for (const auto& b : boxes) out += b.enabled ? '1' : '0';
    return out;
}
template <typename Boxes>
std::string values(const Boxes& boxes) {
    std::string out;
    for (const auto& b : boxes) out += std::to_string(b.value);
    return out;
}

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
    const Row rows[] = {
        {{0}, "111110"}, {{4}, "111110"}, {{5}, "111111"}, {{1, 5}, "111111"}, {{}, "000000"},
    };
    for (const Row& row : rows) {
        Dialog d;
        for (int k : row.kinds) d.tick(Ctl::Check10, k);
        EXPECT_EQ(enabled(d.s().Check11), row.check11_enabled) << row.check11_enabled;
    }
}

TEST(Check10, UntickingTheLastKindClearsEverySelectionCondition) {
    Dialog d;
    d.tick(Ctl::Check10, 5);
    for (int i = 0; i < 6; ++i) d.tick(Ctl::Check11, i);
    d.model.set_combo(Ctl::Combo11, 0, 2);
    d.model.set_combo(Ctl::Combo11, 1, 3);
    for (int i = 0; i < 4; ++i) d.type(Ctl::Text10, i, "12");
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
        EXPECT_EQ(c.selected, -1);
        EXPECT_FALSE(c.enabled);
    }
    EXPECT_FALSE(d.s().Command[2].enabled);
    EXPECT_FALSE(d.s().Shape1.visible);
}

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
    auto combo = [&](int i) { return d.s().Combo11[static_cast<std::size_t>(i)].enabled; };
    auto field = [&](int i) { return d.s().Text10[static_cast<std::size_t>(i)].enabled; };

    for (int i = 0; i < 2; ++i) {
        d.tick(Ctl::Check11, i);
        EXPECT_TRUE(combo(i));
        d.model.set_combo(Ctl::Combo11, i, 4);
        d.untick(Ctl::Check11, i);
        EXPECT_FALSE(combo(i));
        EXPECT_EQ(d.s().Combo11[static_cast<std::size_t>(i)].selected, -1);
    }
    struct Row {
        int box;
        std::vector<int> fields;
    };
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

TEST(Check12, EachOutputKindEnablesItsConditions) {
    struct Row {
        int kind;
        std::string check13_enabled;  // Check13(0) .. Check13(11)
    };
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
        std::string expected_values(8, '0');
        expected_values[static_cast<std::size_t>(row.after)] = '1';
        EXPECT_EQ(values(d.s().Check12), expected_values);
        EXPECT_EQ(enabled(d.s().Check13), row.check13_enabled);
    }
}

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
    for (int k : {0, 1, 3, 4, 5, 7, 8, 9, 11}) d.tick(Ctl::Check13, k);
    d.model.set_combo(Ctl::Combo12, 0, 1);
    d.model.set_combo(Ctl::Combo12, 1, 8);
    for (int i = 1; i < 7; ++i) d.type(Ctl::Text11, i, "4");
    d.tick(Ctl::Check13, 10);
    d.type(Ctl::Text11, 7, "2");

    d.untick(Ctl::Check12, 1);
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
        int field = first == 3 ? 1 : 2;
        int kept = first == 3 ? 2 : 1;
        EXPECT_EQ(d.s().Text11[static_cast<std::size_t>(field)].text, "");
        EXPECT_FALSE(d.s().Text11[static_cast<std::size_t>(field)].enabled);
        EXPECT_EQ(d.s().Text11[static_cast<std::size_t>(kept)].text, first == 3 ? "20" : "10");
    }
}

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
    for (const Row& row : {Row{4, 3}, Row{7, 4}, Row{8, 5}, Row{9, 6}}) {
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

TEST(Check17, ConfirmsAndLocksTheConditions) {
    Dialog d;
    d.tick(Ctl::Check18, 0);
    d.tick(Ctl::Check17, 0);
    EXPECT_EQ(d.s().Check18.value, 0);
    EXPECT_FALSE(d.s().Check18.enabled);
    EXPECT_FALSE(d.s().Frame[2].enabled);
    EXPECT_FALSE(d.s().Frame[3].enabled);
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
    d.view.clear();
    d.tick(Ctl::Check12, 3);
    d.tick(Ctl::Check13, 3);
    d.type(Ctl::Text11, 1, "");
    d.untick(Ctl::Check12, 0);
    EXPECT_TRUE(d.view.changes.empty());
    EXPECT_TRUE(d.view.calls.empty());
}

TEST(Filters, RemoveEachDisallowedCharacterWithOneBeep) {
    struct Row {
        Ctl field;
        int index;
        std::string typed;
        std::string kept;
        int beeps;
    };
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
        const TextBox& box = row.field == Ctl::Text10
                                 ? d.s().Text10[static_cast<std::size_t>(row.index)]
                                 : d.s().Text11[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(box.text, row.kept) << row.typed;
        std::string name = test::Control_name({row.field, row.index});
        std::vector<std::string> expected;
        for (int i = 0; i < row.beeps; ++i) {
            expected.insert(expected.end(), {"beep", "caret " + name, "focus " + name});
        }
        EXPECT_EQ(d.view.calls, expected) << row.typed;
    }
}

TEST(Filters, TypingIntoAFieldKeepsWhatIsAllowed) {
    Dialog d;
    std::string typed;
    for (char c : std::string("1a2")) {
        typed = d.s().Text11[0].text + c;
        d.type(Ctl::Text11, 0, typed);
    }
    EXPECT_EQ(d.s().Text11[0].text, "12");
    EXPECT_EQ(d.view.count("beep"), 1);
    EXPECT_EQ(d.view.calls.back(), "focus Text11(0)");
}

TEST(ColourChoice, TakesTheChosenColourOrKeepsTheSwatchOnCancel) {
    Dialog d;
    d.tick(Ctl::Check10, 5);
    d.tick(Ctl::Check11, 5);
    d.tick(Ctl::Check12, 5);
    d.tick(Ctl::Check13, 5);
    d.view.colour_answers = {0x0000FF, std::nullopt, 0x00FF00};

    d.model.click_colour_button(Ctl::Command3);
    EXPECT_EQ(d.s().Shape1.colour, 0x0000FF);
    EXPECT_EQ(d.s().Solid_Color, 0x0000FF);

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
    d.view.colour_answers = {0x0000FF};
    d.model.click_colour_button(Ctl::Command4);
    EXPECT_EQ(d.view.count("colour"), 0);
    EXPECT_EQ(d.s().Shape2.colour, kWhite);
}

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
    EXPECT_TRUE(d.model.set_combo(Ctl::Combo11, 1, 8));
    EXPECT_TRUE(d.model.set_swatch(Ctl::Shape1, 0));
    EXPECT_EQ(d.s().Shape1.colour, 0);
}

TEST(Values, OptionButtonsExcludeEachOther) {
    Dialog d;
    d.model.set_option(0, true);
    EXPECT_TRUE(d.s().Option1[0]);
    EXPECT_FALSE(d.s().Option1[4]);
    d.model.set_option(0, false);
    for (bool o : d.s().Option1) EXPECT_FALSE(o);
}

TEST(RunDisplay, MessageWindowIsShownPaintedAndHidden) {
    Dialog d;
    d.model.show_message_window(kWindowCaption, kMesSearchingLabel);
    EXPECT_TRUE(d.s().Mes_Window.visible);
    EXPECT_EQ(d.s().Mes_Window.caption, "Orvalinder ver2.1.0.4");
    EXPECT_EQ(d.s().Mes_Window.label, "【多重円を調査中】");
    EXPECT_EQ(d.view.paints, 1);
    d.model.hide_message_window();
    EXPECT_FALSE(d.s().Mes_Window.visible);

    d.model.set_progress_max(5);
    d.model.set_progress_value(2);
    d.model.set_progress_visible(true);
    d.model.set_text1("12");
    EXPECT_EQ(d.s().ProgressBar1.max, 5);
    EXPECT_EQ(d.s().ProgressBar1.value, 2);
    EXPECT_TRUE(d.s().ProgressBar1.visible);
    EXPECT_EQ(d.s().Text1.text, "12");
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
