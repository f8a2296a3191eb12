// The settings file: the 62 lines written for a dialog, the round trip through the rules, the
// loading of damaged and hand-edited files, and a save that cannot be written.
#include "dialog/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/model.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::RecordingView;
using test::WorkingFolder;

struct Dialog {
    RecordingView view;
    DialogModel model{view};
    const DialogState& s() const { return model.state(); }
};

std::vector<std::string> Start_lines() {
    std::vector<std::string> lines{"orvalinder"};
    for (int i = 0; i < 12; ++i) lines.push_back(" 0 ");
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", " 16777215 "});
    for (int i = 0; i < 20; ++i) lines.push_back(" 0 ");
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", "", "", "", " 16777215 "});
    lines.insert(lines.end(), {" 0 ", " 0 ", " 0 "});
    lines.insert(lines.end(),
                 {"False", "False", "False", "False", "True", "False", "False", "False", "False"});
    return lines;
}

// Circles and solid circles by colour, radius range and solid colour, to elliptical arcs with
// line type, angles, flatness and tilt, base point fixed at Option1(2), sources kept.
void Rich_state(DialogModel& m) {
    m.set_check(Ctl::Check10, 0, 1);
    m.set_check(Ctl::Check10, 5, 1);
    m.set_check(Ctl::Check11, 0, 1);
    m.set_combo(Ctl::Combo11, 0, 3);
    m.set_check(Ctl::Check11, 3, 1);
    m.set_text(Ctl::Text10, 1, "2.5");
    m.set_text(Ctl::Text10, 2, "10");
    m.set_check(Ctl::Check11, 5, 1);
    m.set_swatch(Ctl::Shape1, 0x0000FF);
    m.set_check(Ctl::Check12, 3, 1);
    m.set_check(Ctl::Check13, 1, 1);
    m.set_combo(Ctl::Combo12, 1, 8);
    m.set_check(Ctl::Check13, 3, 1);
    m.set_text(Ctl::Text11, 1, "-30");
    m.set_text(Ctl::Text11, 2, "45");
    m.set_check(Ctl::Check13, 7, 1);
    m.set_text(Ctl::Text11, 4, "0.5");
    m.set_check(Ctl::Check13, 8, 1);
    m.set_text(Ctl::Text11, 5, "15");
    m.set_check(Ctl::Check1, 0, 1);
    m.set_option(2, true);
    m.set_check(Ctl::Check18, 0, 1);
}

TEST(SettingsText, StartStateGivesTheDocumentedLines) {
    Dialog d;
    std::string text = Settings_text(d.s());
    EXPECT_EQ(text, Crlf(Start_lines()));
    EXPECT_EQ(Lines(text).size(), 62u);
}

TEST(SettingsText, RichStateLinesAndRoundTrip) {
    Dialog d;
    Rich_state(d.model);
    std::string text = Settings_text(d.s());
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 62u);
    std::vector<std::string> expected = Start_lines();
    expected[1] = " 1 ";     // Check10(0)
    expected[2] = " 1 ";     // Check11(0)
    expected[8] = " 1 ";     // Check11(3)
    expected[11] = " 1 ";    // Check10(5)
    expected[12] = " 1 ";    // Check11(5)
    expected[13] = " 3 ";    // Combo11(0)
    expected[16] = "2.5";    // Text10(1)
    expected[17] = "10";     // Text10(2)
    expected[19] = " 255 ";  // Shape1
    expected[23] = " 1 ";    // Check12(3)
    expected[29] = " 1 ";    // Check13(1)
    expected[31] = " 1 ";    // Check13(3)
    expected[34] = " 1 ";    // Check13(6), ticked with the start angle
    expected[35] = " 1 ";    // Check13(7)
    expected[36] = " 1 ";    // Check13(8)
    expected[41] = " 8 ";    // Combo12(1)
    expected[43] = "-30";    // Text11(1)
    expected[44] = "45";     // Text11(2)
    expected[46] = "0.5";    // Text11(4)
    expected[47] = "15";     // Text11(5)
    expected[50] = " 1 ";    // Check1
    expected[52] = " 1 ";    // Check18
    expected[55] = "True";   // Option1(2)
    expected[57] = "False";  // Option1(4)
    EXPECT_EQ(lines, expected);

    Dialog loaded;
    Settings_Load_bytes(loaded.model, text);
    EXPECT_EQ(Settings_text(loaded.s()), text);
    EXPECT_TRUE(loaded.s().Frame[6].enabled);
    EXPECT_TRUE(loaded.s().Shape1.visible);
    EXPECT_TRUE(loaded.s().Text10[1].enabled);
    EXPECT_FALSE(loaded.s().Check13[11].enabled);
    EXPECT_TRUE(loaded.view.calls.empty());
}

TEST(SettingsFile, SaveThenLoadThroughTheWorkingFolder) {
    WorkingFolder folder;
    Dialog d;
    Rich_state(d.model);
    std::string error;
    ASSERT_TRUE(Settings_Save(d.s(), "", error)) << error;
    EXPECT_EQ(folder.read("orvalinder.dat"), Settings_text(d.s()));
    EXPECT_FALSE(folder.exists("orvalinder.dat.tmp"));

    Dialog loaded;
    Settings_Load(loaded.model, "");
    EXPECT_EQ(Settings_text(loaded.s()), Settings_text(d.s()));

    Dialog fresh;
    std::filesystem::remove(folder.path() / "orvalinder.dat");
    Settings_Load(fresh.model, "");
    EXPECT_EQ(Settings_text(fresh.s()), Crlf(Start_lines()));
}

TEST(SettingsFile, AFailedSaveKeepsTheOldFileAndSaysSo) {
    WorkingFolder folder;
    Dialog d;
    std::string error;
    EXPECT_FALSE(Settings_Save(d.s(), "no-such-folder/", error));
    EXPECT_FALSE(error.empty());

    // A folder in the way of the file cannot be replaced: the save says so and leaves it.
    std::filesystem::create_directory(folder.path() / "orvalinder.dat");
    error.clear();
    EXPECT_FALSE(Settings_Save(d.s(), "", error));
    EXPECT_NE(error.find("同じ名前のフォルダがあります。"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "orvalinder.dat"));
}

// Start lines with some of them replaced; line numbers count from 1 as in the file.
std::string Edited(std::vector<std::pair<int, std::string>> edits, int keep_lines = 62) {
    std::vector<std::string> lines = Start_lines();
    for (auto& [number, text] : edits) lines[static_cast<std::size_t>(number - 1)] = text;
    lines.resize(static_cast<std::size_t>(keep_lines));
    return Crlf(lines);
}

TEST(SettingsLoad, StopsSilentlyAtTheFirstBadLine) {
    Dialog source;
    Rich_state(source.model);
    std::vector<std::string> lines = Lines(Settings_text(source.s()));
    lines[29] = "abc";  // line 30, Check13(1)

    Dialog d;
    Settings_Load_bytes(d.model, Crlf(lines));
    EXPECT_EQ(d.s().Check10[0].value, 1);
    EXPECT_EQ(d.s().Combo11[0].selected, 3);
    EXPECT_EQ(d.s().Text10[2].text, "10");
    EXPECT_EQ(d.s().Shape1.colour, 0x0000FF);
    EXPECT_EQ(d.s().Check12[3].value, 1);
    EXPECT_EQ(d.s().Check13[1].value, 0);
    EXPECT_EQ(d.s().Check13[3].value, 0);
    EXPECT_EQ(d.s().Combo12[1].selected, -1);
    EXPECT_EQ(d.s().Text11[1].text, "");
    EXPECT_EQ(d.s().Check1.value, 0);
    EXPECT_TRUE(d.s().Option1[4]);
    EXPECT_TRUE(d.view.calls.empty());
}

TEST(SettingsLoad, RefusedFilesAndValues) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string expected;  // the settings text after loading
    };
    const std::string start = Crlf(Start_lines());
    const Row rows[] = {
        {"empty file", "", start},
        {"only the word", "orvalinder\r\n", start},
        {"capital first letter", Edited({{1, "Orvalinder"}, {2, " 1 "}}), start},
        {"word with more after it", Edited({{1, "orvalinder v2"}, {2, " 1 "}}),
         Edited({{2, " 1 "}})},
        {"tick value 3", Edited({{2, " 3 "}, {21, " 1 "}}), start},
        {"greyed tick value 2", Edited({{2, " 2 "}}), Edited({{2, " 2 "}})},
        {"list index 9", Edited({{2, " 1 "}, {3, " 1 "}, {14, " 9 "}, {15, " 2 "}}),
         Edited({{2, " 1 "}, {3, " 1 "}})},
        {"colour -1", Edited({{20, "-1 "}, {21, " 1 "}}), start},
        {"fractions round half to even", Edited({{2, "0.5"}, {21, "1.4"}, {29, "2.5"}}),
         Edited({{21, " 1 "}, {29, " 2 "}})},
        {"short file", Edited({{51, " 1 "}}, 51), Edited({{51, " 1 "}})},
        {"option words in any case", Edited({{54, "true"}, {58, "FALSE"}}),
         Edited({{54, "True"}, {58, "False"}})},
        {"option numbers", Edited({{54, " 1 "}, {58, " 0 "}}),
         Edited({{54, "True"}, {58, "False"}})},
        {"option word misspelt", Edited({{54, "Yes"}, {58, "False"}}), start},
    };
    for (const Row& row : rows) {
        Dialog d;
        Settings_Load_bytes(d.model, row.bytes);
        EXPECT_EQ(Settings_text(d.s()), row.expected) << row.name;
    }
}

TEST(SettingsLoad, LastLineMayLackItsEndAndALoneCrEndsALine) {
    std::string bytes = Edited({{2, " 1 "}});
    bytes.resize(bytes.size() - 2);  // no CR LF after the last option line
    Dialog d;
    Settings_Load_bytes(d.model, bytes);
    EXPECT_EQ(Settings_text(d.s()), Edited({{2, " 1 "}}));

    std::string cr_only = Edited({{2, " 1 "}, {62, "True"}, {58, "False"}});
    for (std::size_t p = cr_only.find("\r\n"); p != std::string::npos; p = cr_only.find("\r\n"))
        cr_only.erase(p + 1, 1);
    Dialog e;
    Settings_Load_bytes(e.model, cr_only);
    EXPECT_TRUE(e.s().Option1[8]);
    EXPECT_EQ(e.s().Check10[0].value, 1);
}

TEST(SettingsLoad, ValuesRunTheRulesAsClicksWould) {
    // Both arcs and ellipses as output kinds: the later one wins.
    Dialog both;
    Settings_Load_bytes(both.model, Edited({{22, " 1 "}, {23, " 1 "}}));
    EXPECT_EQ(both.s().Check12[1].value, 0);
    EXPECT_EQ(both.s().Check12[2].value, 1);
    EXPECT_FALSE(both.s().Check13[11].enabled);
    EXPECT_TRUE(both.s().Check13[7].enabled);

    // Elliptical arcs: only kind, its conditions usable, the dimension attribute not.
    Dialog arcs;
    Settings_Load_bytes(arcs.model, Edited({{24, " 1 "}}));
    std::string enabled;
    for (const CheckBox& b : arcs.s().Check13) enabled += b.enabled ? '1' : '0';
    EXPECT_EQ(enabled, "111111111110");

    // The scale: ticked and usable, its field empty as the file does not keep it.
    Dialog scale;
    Settings_Load_bytes(scale.model, Edited({{2, " 1 "}, {21, " 1 "}, {39, " 1 "}}));
    EXPECT_EQ(scale.s().Check13[10].value, 1);
    EXPECT_TRUE(scale.s().Text11[7].enabled);
    EXPECT_EQ(scale.s().Text11[7].text, "");

    // A saved text passes its field's filter.
    Dialog typed;
    Settings_Load_bytes(typed.model, Edited({{21, " 1 "}, {31, " 1 "}, {43, "1a5"}}));
    EXPECT_EQ(typed.s().Text11[0].text, "15");
    EXPECT_EQ(typed.view.calls,
              (std::vector<std::string>{"beep", "caret Text11(0)", "focus Text11(0)"}));
}

TEST(SettingsLoad, MultipleCircleModeConfirmsDuringLoading) {
    Dialog d;
    Settings_Load_bytes(d.model, Edited({{52, " 1 "}, {53, " 1 "}}));
    ASSERT_EQ(d.view.messages.size(), 1u);
    EXPECT_EQ(d.view.messages[0].text.rfind("【多重円を単円に変換】\r\n\r\n", 0), 0u);
    EXPECT_FALSE(d.s().Frame[2].enabled);
    EXPECT_FALSE(d.s().Frame[3].enabled);
    EXPECT_FALSE(d.s().Check18.enabled);
    // The line of Check18 comes after Check17's rule and is applied as read.
    EXPECT_EQ(d.s().Check18.value, 1);
}

TEST(SettingsLoad, FirstOptionSelectedDeselectsTheCentre) {
    Dialog d;
    Settings_Load_bytes(d.model, Edited({{54, "True"}, {58, "False"}}));
    EXPECT_TRUE(d.s().Option1[0]);
    EXPECT_FALSE(d.s().Option1[4]);
}

}  // namespace
}  // namespace orv
