// The settings file: the 62 lines written for a dialog, the round trip through the rules, the
// loading of damaged and hand-edited files, and a save that cannot be written.
#include "dialog/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/model.h"
#include "support/settings_fixtures.h"
#include "support/state_snapshot.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::RecordingView;
using test::Rich_state;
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
    // By index, line number less one. Check10(0, 4, 5) and Check11(0, 1, 2, 4, 5):
    for (std::size_t i : {1u, 2u, 4u, 6u, 9u, 10u, 11u, 12u}) expected[i] = " 1 ";
    expected[13] = " 2 ";    // Combo11(0)
    expected[14] = " 3 ";    // Combo11(1)
    expected[15] = "7.5";    // Text10(0)
    expected[18] = "2";      // Text10(3)
    expected[19] = " 255 ";  // Shape1
    expected[21] = " 1 ";    // Check12(1)
    // Check13(0) to (9) but (6), and (6) too: the rules tick it with the start angle.
    for (std::size_t i = 28; i <= 37; ++i) expected[i] = " 1 ";
    expected[40] = " 4 ";  // Combo12(0)
    expected[41] = " 8 ";  // Combo12(1)
    const char* texts[] = {"5", "-30", "300", "1", "1", "15", "3"};
    for (std::size_t i = 0; i < 7; ++i) expected[42 + i] = texts[i];  // Text11(0) to (6)
    expected[49] = " 65280 ";                                         // Shape2
    expected[50] = " 1 ";                                             // Check1
    expected[52] = " 1 ";                                             // Check18
    expected[57] = "False";                                           // Option1(4)
    expected[59] = "True";                                            // Option1(6)
    EXPECT_EQ(lines, expected);

    // Loaded, the lines lead through the rules to the whole state they were saved from: every
    // value and every enabled and visible state, not only the lines again.
    Dialog loaded;
    Settings_Load_bytes(loaded.model, text);
    EXPECT_EQ(test::Snapshot(loaded.s()), test::Snapshot(d.s()));
    EXPECT_TRUE(loaded.view.calls.empty());
}

TEST(SettingsFile, SaveThenLoadThroughTheWorkingFolder) {
    WorkingFolder folder;
    Dialog d;
    Rich_state(d.model);
    std::string error;
    ASSERT_TRUE(Settings_Save(d.s(), "", error)) << error;
    EXPECT_EQ(folder.read("orvalinder.dat"), Settings_text(d.s()));
    EXPECT_TRUE(folder.new_files().empty());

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
    // Lines 2 to 29 are applied, Check13(0) the last of them; Check13(1) and every control
    // after it keep their start values.
    std::vector<std::string> expected(lines.begin(), lines.begin() + 29);
    const std::vector<std::string> start = Start_lines();
    expected.insert(expected.end(), start.begin() + 29, start.end());
    EXPECT_EQ(Lines(Settings_text(d.s())), expected);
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
