// The headless runner's preview: --picture beside a normal run, --dry-run without one; the exit
// status and the messages are those of the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_support.h"

namespace orv {
namespace {

using test::WorkingFolder;

// Runs the headless program as a child process in fresh working folders and compares its exit
// status, its two output streams and the files it leaves. Each test fills a folder with the demo
// drawing, the demo conditions or neither, passes a command line to Batch and checks the Ran that
// comes back. The statuses expected here are 0 for a completed run, 1 for a refused start state, 2
// for unexpected data, 3 for a file that cannot be read or written, and 64 for an incomplete
// command line.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// The command names no folder and its logs are relative paths, so folder must be the current
// directory when this is called. args goes into the shell line as it is: a caller quotes a name
// that needs it.
Ran Batch(const WorkingFolder& folder, const std::string& args) {
    const std::string cmd =
        std::string("'") + ORV_BATCH + "' " + args + " >stdout.log 2>stderr.log";
    const int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code, hence the macros; -1 stands for a shell
    // that did not exit normally and equals no status the tests expect. The braces evaluate left
    // to right, and both logs are read before they are removed below.
    Ran r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, folder.read("stdout.log"),
          folder.read("stderr.log")};
    // Without the logs, the folder holds just the test's input and what the program wrote.
    std::filesystem::remove(folder.path() / "stdout.log");
    std::filesystem::remove(folder.path() / "stderr.log");
    return r;
}

// Read in binary so that line ends and Shift_JIS bytes reach the program unchanged. A file that
// cannot be opened gives an empty string, not a failure here.
std::string Demo(const std::string& name) {
    std::ifstream f(std::filesystem::path(ORV_DEMO) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(BatchPreview, PictureBesideTheRunWhichWritesWhatItWritesWithout) {
    const std::string drawing = Demo("jwc_temp.txt");
    const std::string conditions = Demo("example-conditions.dat");
    std::string plain_result;
    {
        // The block ends this folder before the next one is made, so the temp.txt compared below
        // cannot be left over from the plain run.
        WorkingFolder folder;
        folder.write("jwc_temp.txt", drawing);
        folder.write("orvalinder.dat", conditions);
        ASSERT_EQ(Batch(folder, "").status, 0);
        plain_result = folder.read("temp.txt");
    }
    WorkingFolder folder;
    folder.write("jwc_temp.txt", drawing);
    folder.write("orvalinder.dat", conditions);
    const Ran ran = Batch(folder, "--picture demo.svg");
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(folder.read("temp.txt"), plain_result);
    const std::string svg = folder.read("demo.svg");
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("書き出す図形"), std::string::npos);
}

TEST(BatchPreview, DryRunWritesNothingButThePicture) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", Demo("jwc_temp.txt"));
    const std::string conditions = Demo("example-conditions.dat");
    folder.write("orvalinder.dat", conditions);
    const Ran ran = Batch(folder, "--dry-run --picture p.svg");
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.out.find("書き出す図形"), std::string::npos);
    EXPECT_FALSE(folder.exists("temp.txt"));
    EXPECT_EQ(folder.read("orvalinder.dat"), conditions);
    EXPECT_TRUE(folder.exists("p.svg"));
}

// A picture that cannot be written is named as the command line gave it, folder and all, so that
// the user sees which file it was; the run's own files are named alone.
TEST(BatchPreview, PictureThatCannotBeWrittenIsNamedAsGiven) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", Demo("jwc_temp.txt"));
    folder.write("orvalinder.dat", Demo("example-conditions.dat"));
    // Nothing creates "nowhere", so writing the picture fails for the relative and the absolute
    // name alike.
    const std::string absolute = (folder.path() / "nowhere" / "x.svg").string();
    for (const std::string& name : {std::string("nowhere/x.svg"), absolute}) {
        SCOPED_TRACE(name);
        const Ran ran = Batch(folder, "--dry-run --picture '" + name + "'");
        EXPECT_EQ(ran.status, 3);
        EXPECT_EQ(ran.err.rfind("「" + name + "」を書き込めませんでした。", 0), 0u) << ran.err;
    }
    // With the drawing gone the status is 3 again, as for the picture, so only the message tells
    // which file failed.
    std::filesystem::remove(folder.path() / "jwc_temp.txt");
    const Ran ran = Batch(folder, "--picture x.svg");
    EXPECT_EQ(ran.status, 3);
    EXPECT_NE(ran.err.find("「jwc_temp.txt」を読み込めませんでした。"), std::string::npos)
        << ran.err;
}

// Where the run stops, the dry run stops with the same status and the same message.
TEST(BatchPreview, DryRunEndsAsTheRunWould) {
    // Without settings the start state is refused with 1; with them, the extra LY1 line after the
    // drawing leads to 2.
    const struct {
        const char* name;
        std::string drawing;
        bool settings;
        int status;
    } cases[] = {
        {"start state refused", Demo("jwc_temp.txt"), false, 1},
        {"unexpected data", Demo("jwc_temp.txt") + "LY1\r\n", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ran dry, run;
        for (bool is_dry : {true, false}) {
            // A new folder for each pass keeps the dry run's files away from the real run.
            WorkingFolder folder;
            folder.write("jwc_temp.txt", c.drawing);
            if (c.settings) folder.write("orvalinder.dat", Demo("example-conditions.dat"));
            (is_dry ? dry : run) = Batch(folder, is_dry ? "--dry-run" : "");
            if (is_dry) {
                EXPECT_FALSE(folder.exists("temp.txt"));
            }
        }
        EXPECT_EQ(dry.status, c.status);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(dry.err, run.err);
        // Two empty messages would pass the comparison above, so one must be shown to hold text.
        EXPECT_FALSE(dry.err.empty());
    }
    WorkingFolder folder;
    EXPECT_EQ(Batch(folder, "--dry-run").status, 1);  // refused before the missing file counts
    // --picture without a file name gets a status of its own, apart from the outcomes of a run.
    EXPECT_EQ(Batch(folder, "--picture").status, 64);
}

}  // namespace
}  // namespace orv
