// Faults of the disk and the folder, made with means that work for root: the headless runner is
// told it cannot write, says so, leaves the earlier files as they were or replaces them whole,
// leaves no "*.tmp" behind and exits with its documented status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog/model.h"
#include "dialog/settings.h"
#include "run/run.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::RecordingView;
using test::WorkingFolder;

struct Outcome {
    bool exited = false;  // false: ended by a signal
    int status = -1;
    std::string err;
};

// Runs orvalinder-batch in the current folder, with a limit on the size of every file it writes
// when one is given (what "ulimit -f" sets). Standard error comes through a pipe, which the limit
// does not touch.
Outcome Batch(rlim_t file_size_limit = RLIM_INFINITY) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_ends[1], 2);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        if (file_size_limit != RLIM_INFINITY) {
            const rlimit limit{file_size_limit, file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execl(ORV_BATCH, ORV_BATCH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    Outcome o;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buf, sizeof buf)) > 0;)
        o.err.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    o.exited = WIFEXITED(raw);
    o.status = o.exited ? WEXITSTATUS(raw) : -1;
    if (WIFSIGNALED(raw)) o.err += "\n(signal " + std::to_string(WTERMSIG(raw)) + ")";
    return o;
}

// The saved conditions: circles to circles.
std::string Circles_to_circles() {
    RecordingView view;
    DialogModel d(view);
    d.set_check(Ctl::Check10, 0, 1);
    d.set_check(Ctl::Check12, 0, 1);
    return Settings_text(d.state());
}

const std::string kInterface = Crlf({"#", "ly1", "lc2", "lt3", "ci 100 50 10"});
const std::string kResult = Crlf({"hd", "ly1", "lc2", "lt3", "lw0", "ci 100 50 10"});
const std::string kEarlier = "earlier result\r\n";

// An interface file whose result is some hundred kilobytes.
std::string Large_interface() {
    std::string bytes = "#\r\n";
    for (int i = 0; i < 20000; ++i) bytes += "ci " + std::to_string(i) + " 0 5\r\n";
    return bytes;
}

std::vector<std::string> Leftovers(const WorkingFolder& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) out.push_back(name);
    }
    return out;
}

TEST(Faults, TheUserIsToldAndNoFileIsLeftHalfWritten) {
    const std::string settings = Circles_to_circles();
    // A size limit that lets the small result through but not the settings file.
    ASSERT_GT(settings.size(), kResult.size() + 20);
    const rlim_t result_only = kResult.size() + 10;

    struct Row {
        const char* name;
        std::string interface;
        std::function<void(const WorkingFolder&)> setup;
        rlim_t limit;
        int status;
        std::vector<std::string> told;  // parts of the message on standard error
        const std::string* temp;        // "temp.txt" afterwards; nullptr: a folder stays
    };
    auto full_disk_at = [](const char* name) {
        return [name](const WorkingFolder& f) {
            std::filesystem::create_symlink("/dev/full", f.path() / name);
        };
    };
    const Row rows[] = {
        {"temp.txt is a folder",
         kInterface,
         [](const WorkingFolder& f) {
             std::filesystem::remove(f.path() / "temp.txt");
             std::filesystem::create_directory(f.path() / "temp.txt");
         },
         RLIM_INFINITY,
         3,
         {"「temp.txt」を書き込めませんでした。", "同じ名前のフォルダがあります。"},
         nullptr},
        {"the disk fills while temp.txt is written",
         kInterface,
         full_disk_at("temp.txt.tmp"),
         RLIM_INFINITY,
         3,
         {"「temp.txt」を書き込めませんでした。", "ディスクの空き容量が足りません。"},
         &kEarlier},
        {"a file size limit stops temp.txt",
         Large_interface(),
         nullptr,
         65536,
         3,
         {"「temp.txt」を書き込めませんでした。", "ファイルが大きすぎます。"},
         &kEarlier},
        {"the disk fills while orvalinder.dat is written",
         kInterface,
         full_disk_at("orvalinder.dat.tmp"),
         RLIM_INFINITY,
         3,
         {"「orvalinder.dat」を書き込めませんでした。", "ディスクの空き容量が足りません。",
          "変換結果は書き込みましたが、条件の設定は保存されていません。"},
         &kResult},
        {"a file size limit stops orvalinder.dat",
         kInterface,
         nullptr,
         result_only,
         3,
         {"「orvalinder.dat」を書き込めませんでした。", "ファイルが大きすぎます。",
          "変換結果は書き込みましたが、条件の設定は保存されていません。"},
         &kResult},
        {"jwc_temp.txt is a folder",
         "",
         [](const WorkingFolder& f) {
             std::filesystem::remove(f.path() / "jwc_temp.txt");
             std::filesystem::create_directory(f.path() / "jwc_temp.txt");
         },
         RLIM_INFINITY,
         3,
         {"「jwc_temp.txt」を読み込めませんでした。"},
         &kEarlier},
        {"a temp.txt.tmp left by a killed run",
         kInterface,
         [](const WorkingFolder& f) { f.write("temp.txt.tmp", "half a res"); },
         RLIM_INFINITY,
         0,
         {},
         &kResult},
        {"a read-only temp.txt is replaced whole",
         kInterface,
         [](const WorkingFolder& f) {
             std::filesystem::permissions(f.path() / "temp.txt",
                                          std::filesystem::perms::owner_read);
         },
         RLIM_INFINITY,
         0,
         {},
         &kResult},
    };
    for (const Row& row : rows) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", row.interface);
        folder.write("orvalinder.dat", settings);
        folder.write("temp.txt", kEarlier);
        if (row.setup) row.setup(folder);
        const Outcome o = Batch(row.limit);
        EXPECT_TRUE(o.exited) << row.name << ": " << o.err;
        EXPECT_EQ(o.status, row.status) << row.name << ": " << o.err;
        for (const std::string& part : row.told)
            EXPECT_NE(o.err.find(part), std::string::npos) << row.name << ": " << o.err;
        if (row.told.empty()) {
            EXPECT_EQ(o.err, "") << row.name;
        }
        if (row.temp) {
            EXPECT_TRUE(folder.read("temp.txt") == *row.temp) << row.name;
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "temp.txt")) << row.name;
        }
        // The conditions are saved unchanged here, so only the run's success tells them apart;
        // a failed save leaves the file of the last run.
        EXPECT_EQ(folder.read("orvalinder.dat"), settings) << row.name;
        EXPECT_EQ(Leftovers(folder), std::vector<std::string>{}) << row.name;
    }
}

// In the dialog the user changes the conditions before the run; a run that fails to write
// either file must leave the settings of the last successful run byte for byte.
TEST(Faults, AFailedWriteKeepsTheSettingsOfTheLastRun) {
    struct Row {
        const char* tmp_on_full_disk;
        RunOutcome outcome;
        const std::string* temp;
    } rows[] = {
        {"temp.txt.tmp", RunOutcome::FileError, &kEarlier},
        {"orvalinder.dat.tmp", RunOutcome::SettingsNotSaved, &kResult},
    };
    const std::string last_settings = Circles_to_circles();
    for (const Row& row : rows) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", kInterface);
        folder.write("orvalinder.dat", last_settings);
        folder.write("temp.txt", kEarlier);
        std::filesystem::create_symlink("/dev/full", folder.path() / row.tmp_on_full_disk);
        RecordingView view;
        DialogModel dialog(view);
        orv::Run run(dialog);
        run.Start_up();
        dialog.set_check(Ctl::Check1, 0, 1);  // a change the result does not show
        EXPECT_EQ(run.Execute(), row.outcome) << row.tmp_on_full_disk;
        ASSERT_EQ(view.messages.size(), 1u) << row.tmp_on_full_disk;
        EXPECT_NE(view.messages[0].text.find("ディスクの空き容量が足りません。"),
                  std::string::npos);
        EXPECT_EQ(view.count("close"), 1);
        EXPECT_EQ(folder.read("orvalinder.dat"), last_settings) << row.tmp_on_full_disk;
        EXPECT_EQ(folder.read("temp.txt"), *row.temp) << row.tmp_on_full_disk;
        EXPECT_EQ(Leftovers(folder), std::vector<std::string>{}) << row.tmp_on_full_disk;
    }
}

}  // namespace
}  // namespace orv
