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

// A settings file with circles selected and cross lines as output, as the tool saves it.
std::string Settings_circles_to_crosses() {
    std::vector<std::string> lines = {"orvalinder"};
    for (int i = 0; i < 6; ++i) {
        lines.push_back(i == 0 ? " 1 " : " 0 ");  // Check10(i)
        lines.push_back(" 0 ");                   // Check11(i)
    }
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", " 16777215 "});
    for (int i = 0; i < 8; ++i) lines.push_back(i == 6 ? " 1 " : " 0 ");  // Check12
    for (int i = 0; i < 12; ++i) lines.push_back(" 0 ");                  // Check13
    lines.insert(lines.end(),
                 {"-1 ", "-1 ", "", "", "", "", "", "", "", " 16777215 ", " 0 ", " 0 ", " 0 "});
    for (int i = 0; i < 9; ++i) lines.push_back(i == 4 ? "True" : "False");
    return Crlf(lines);
}

TEST(Batch, HelpAndWrongUsage) {
    WorkingFolder folder;
    Outcome help = Batch(folder, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    Outcome wrong = Batch(folder, "--frobnicate");
    EXPECT_EQ(wrong.status, 64);
    EXPECT_NE(wrong.err.find("--frobnicate"), std::string::npos);
    EXPECT_FALSE(folder.exists("temp.txt"));
}

TEST(Batch, ConvertsWithTheSavedConditions) {
    WorkingFolder folder;
    folder.write("orvalinder.dat", Settings_circles_to_crosses());
    folder.write("jwc_temp.txt", Crlf({"#", "ly1", "lc2", "lt3", "ci 100 50 10"}));
    Outcome o = Batch(folder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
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
        EXPECT_FALSE(folder.exists("temp.txt")) << c.name;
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
