// The headless runner as a user starts it: exit statuses, messages on standard error in UTF-8,
// and the files it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::WorkingFolder;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs orvalinder-batch with the given arguments in the current folder.
Outcome Batch(const WorkingFolder& folder, const std::string& args = "") {
    std::string cmd = std::string("'") + ORV_BATCH + "' " + args + " >stdout.log 2>stderr.log";
    int raw = std::system(cmd.c_str());
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, folder.read("stdout.log"),
              folder.read("stderr.log")};
    std::filesystem::remove(folder.path() / "stdout.log");
    std::filesystem::remove(folder.path() / "stderr.log");
    return o;
}

// The lines of what a program printed, each ended by a line feed.
std::vector<std::string> Terminal_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start) + " (no line feed)");
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A settings file with circles selected and cross lines as output, as the tool saves it; with
// check17 the multiple-circle reduction instead, with check18 the converted circles kept, with
// output another output kind (-1: none).
std::string Settings_circles_to_crosses(int check17 = 0, int check18 = 0, int output = 6) {
    std::vector<std::string> lines = {"orvalinder"};
    for (int i = 0; i < 6; ++i) {
        lines.push_back(i == 0 ? " 1 " : " 0 ");  // Check10(i)
        lines.push_back(" 0 ");                   // Check11(i)
    }
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", " 16777215 "});
    for (int i = 0; i < 8; ++i) lines.push_back(i == output ? " 1 " : " 0 ");  // Check12
    for (int i = 0; i < 12; ++i) lines.push_back(" 0 ");                       // Check13
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", "", "", "", " 16777215 ", " 0 "});
    lines.push_back(" " + std::to_string(check17) + " ");
    lines.push_back(" " + std::to_string(check18) + " ");
    for (int i = 0; i < 9; ++i) lines.push_back(i == 4 ? "True" : "False");
    return Crlf(lines);
}

TEST(Batch, HelpAndWrongUsage) {
    WorkingFolder folder;
    folder.write("orvalinder.dat", Settings_circles_to_crosses());
    folder.write("jwc_temp.txt", Crlf({"#", "ci 0 0 1"}));
    Outcome help = Batch(folder, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    EXPECT_NE(help.out.find("--summary"), std::string::npos);
    // --help only prints, whatever else the line asks for.
    Outcome help_too = Batch(folder, "--summary --help");
    EXPECT_EQ(help_too.status, 0);
    EXPECT_EQ(help_too.out, help.out);
    EXPECT_FALSE(folder.exists("temp.txt"));
    // Each wrong line says what is wrong with it, and where the whole text is.
    struct Wrong {
        const char* args;
        const char* says;
    } wrong_lines[] = {
        {"--frobnicate", "unknown argument '--frobnicate'"},
        {"--summary --frobnicate", "unknown argument '--frobnicate'"},
        {"summary", "unknown argument 'summary'"},
        {"--picture", "--picture needs the name of the SVG file"},
        {"--summary --picture ''", "--picture needs the name of the SVG file"},
    };
    for (const Wrong& w : wrong_lines) {
        Outcome wrong = Batch(folder, w.args);
        EXPECT_EQ(wrong.status, 64) << w.args;
        EXPECT_EQ(wrong.out, "") << w.args;
        EXPECT_NE(wrong.err.find(w.says), std::string::npos) << w.args << ": " << wrong.err;
        EXPECT_NE(wrong.err.find("--help"), std::string::npos) << w.args << ": " << wrong.err;
        EXPECT_FALSE(folder.exists("temp.txt")) << w.args;
    }
}

// Before the dialog's first run there are no saved conditions, and the start state selects
// nothing: the refusal says which file is missing and how it comes to be, with and without
// --dry-run. Saved conditions that are refused get the dialog's message alone.
TEST(Batch, RefusalWithoutSavedConditionsSaysWhy) {
    const std::string kMissing = "「orvalinder.dat」（前回「実行」したときの条件）がありません。";
    for (const char* args : {"", "--summary", "--dry-run"}) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", Crlf({"#", "ci 0 0 1"}));
        Outcome o = Batch(folder, args);
        EXPECT_EQ(o.status, 1) << args;
        EXPECT_EQ(o.err.rfind("条件が選択されていません。\n", 0), 0u) << args << ": " << o.err;
        EXPECT_NE(o.err.find(kMissing), std::string::npos) << args << ": " << o.err;
        EXPECT_FALSE(folder.exists("orvalinder.dat")) << args;
    }
    WorkingFolder saved;
    std::string nothing_selected = Settings_circles_to_crosses();
    nothing_selected.replace(nothing_selected.find("\r\n 1 "), 5, "\r\n 0 ");  // Check10(0)
    saved.write("orvalinder.dat", nothing_selected);
    saved.write("jwc_temp.txt", Crlf({"#", "ci 0 0 1"}));
    Outcome o = Batch(saved);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "条件が選択されていません。\n");
}

TEST(Batch, ConvertsWithTheSavedConditions) {
    WorkingFolder folder;
    folder.write("orvalinder.dat", Settings_circles_to_crosses());
    folder.write("jwc_temp.txt", Crlf({"#", "ly1", "lc2", "lt3", "ci 100 50 10"}));
    Outcome o = Batch(folder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "") << "without --summary the runner prints nothing";
    EXPECT_EQ(Lines(folder.read("temp.txt")),
              (std::vector<std::string>{"hd", "ly1", "lc2", "lt3", "lw0", "90 50 110 50",
                                        "100 40 100 60"}));
    EXPECT_EQ(folder.read("orvalinder.dat"), Settings_circles_to_crosses());
}

TEST(Batch, ExitStatusTellsWhyNothingWasWritten) {
    struct Case {
        const char* name;
        bool settings;
        const char* interface;  // nullptr: no interface file
        int status;
        const char* message;
    } cases[] = {
        {"start state is refused", false, "#\r\nci 1 2 3\r\n", 1, "条件が選択されていません。"},
        {"unexpected data", true, "#\r\n\x83\x5c\x83\x74\x83\x67\r\n", 2,
         "想定以外のデータが含まれています。\nソフト"},
        {"missing interface file", true, nullptr, 3, "jwc_temp.txt"},
    };
    for (const auto& c : cases) {
        WorkingFolder folder;
        if (c.settings) folder.write("orvalinder.dat", Settings_circles_to_crosses());
        if (c.interface) folder.write("jwc_temp.txt", c.interface);
        Outcome o = Batch(folder);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.name << ": " << o.err;
        EXPECT_EQ(o.out, "") << c.name;
        EXPECT_FALSE(folder.exists("temp.txt")) << c.name;
    }
}

// What --summary prints for tests/fixtures/summary-drawing.txt: three circles (two of them
// concentric with equal attributes), an arc and a point, and four lines that are passed on
// (a "cn" of the header, a line segment, a text and a solid that is not a solid circle).
TEST(Batch, SummaryTellsWhatTheRunDid) {
    const std::string kFiles =
        "書き込んだファイル: temp.txt（Jw_cad に戻す結果）、orvalinder.dat（次回の条件）";
    const std::string kNothingWritten = "何も書き込んでいません。";
    struct Case {
        const char* name;
        std::string settings;   // empty: no settings file, the start state
        const char* interface;  // nullptr: the fixture
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {"circles to cross lines",
         Settings_circles_to_crosses(),
         nullptr,
         0,
         {"選択して変換した図形:", "  円 3 個 → 十字線",
          "変換せずにそのまま戻した図形: 2 個（円弧 1、点 1）",
          "図形以外でそのまま戻した行（線・文字・寸法など）: 4 行", kFiles}},
        {"the converted circles kept",
         Settings_circles_to_crosses(0, 1),
         nullptr,
         0,
         {"選択して変換した図形:", "  円 3 個 → 十字線",
          "  元図形を残す: 変換した元の図形 3 個も戻しました",
          "変換せずにそのまま戻した図形: 2 個（円弧 1、点 1）",
          "図形以外でそのまま戻した行（線・文字・寸法など）: 4 行", kFiles}},
        {"the multiple-circle reduction",
         Settings_circles_to_crosses(1),
         nullptr,
         0,
         {"多重円を単円に変換: 円 3 個 → 円 2 個",
          "変換せずにそのまま戻した図形: 2 個（円弧 1、点 1）",
          "図形以外でそのまま戻した行（線・文字・寸法など）: 4 行", kFiles}},
        {"circles selected without an output kind",
         Settings_circles_to_crosses(0, 0, -1),
         nullptr,
         0,
         {"選択して変換した図形:", "  円 3 個 → （出力なし。Jw_cad の図面から消えます）",
          "変換せずにそのまま戻した図形: 2 個（円弧 1、点 1）",
          "図形以外でそのまま戻した行（線・文字・寸法など）: 4 行", kFiles}},
        {"no output kind, the circles kept",
         Settings_circles_to_crosses(0, 1, -1),
         nullptr,
         0,
         {"選択して変換した図形:", "  円 3 個 → （出力なし）",
          "  元図形を残す: 変換した元の図形 3 個も戻しました",
          "変換せずにそのまま戻した図形: 2 個（円弧 1、点 1）",
          "図形以外でそのまま戻した行（線・文字・寸法など）: 4 行", kFiles}},
        {"refused conditions",
         "",
         nullptr,
         1,
         {"条件が受け付けられなかったため、実行しませんでした。" + kNothingWritten}},
        {"unexpected data",
         Settings_circles_to_crosses(),
         "#\r\nci 1 2 3\r\nxx\r\n",
         2,
         {"「jwc_temp.txt」に想定以外のデータがあったため、中止しました。" + kNothingWritten}},
    };
    for (const auto& c : cases) {
        WorkingFolder folder;
        if (!c.settings.empty()) folder.write("orvalinder.dat", c.settings);
        folder.write("jwc_temp.txt",
                     c.interface ? c.interface : test::Fixture("summary-drawing.txt"));
        Outcome o = Batch(folder, "--summary");
        EXPECT_EQ(o.status, c.status) << c.name << ": " << o.err;
        EXPECT_EQ(Terminal_lines(o.out), c.lines) << c.name << ":\n" << o.out;
        EXPECT_EQ(folder.exists("temp.txt"), c.status == 0) << c.name;
    }
}

// The demo working folder with its example conditions, as the README tells a user to run it:
// circles become circles of radius 250 in line colour 5, everything else comes back.
TEST(Batch, ConvertsTheDemoFolderFromItsExampleConditions) {
    WorkingFolder folder;
    auto demo = [](const char* name) {
        std::ifstream f(std::filesystem::path(ORV_DEMO) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string interface = demo("jwc_temp.txt");
    ASSERT_FALSE(interface.empty());
    folder.write("jwc_temp.txt", interface);
    folder.write("orvalinder.dat", demo("example-conditions.dat"));
    Outcome o = Batch(folder);
    ASSERT_EQ(o.status, 0) << o.err;
    // The result that the demo script and CI expect, byte for byte.
    EXPECT_TRUE(folder.read("temp.txt") == test::Fixture("demo-example-temp.txt"));
    const std::vector<std::string> result = Lines(folder.read("temp.txt"));
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result.front(), "hd");
    std::size_t circles_in = 0, circles_out = 0;
    for (const std::string& line : Lines(interface))
        if (line.rfind("ci ", 0) == 0 && std::count(line.begin(), line.end(), ' ') == 3)
            ++circles_in;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i].rfind("ci ", 0) != 0 ||
            std::count(result[i].begin(), result[i].end(), ' ') != 3)
            continue;
        ++circles_out;
        EXPECT_EQ(result[i].substr(result[i].rfind(' ') + 1), "250") << result[i];
        ASSERT_GE(i, 3u);
        EXPECT_EQ(result[i - 3], "lc5") << result[i];
    }
    EXPECT_GT(circles_in, 0u);
    EXPECT_EQ(circles_out, circles_in);
}

}  // namespace
}  // namespace orv
