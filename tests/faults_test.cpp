// Faults of the disk, the folder and the process, made with means that work for root: hostile
// entries in the working folder, inputs that are no files, a full disk, size and address-space
// limits, runs beside each other, an input cut short while it is read. The headless runner
// says what went wrong, leaves the earlier files (and every file outside the folder) as they
// were or replaces them whole, leaves no new file of its own behind and exits with its
// documented status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/memory.h"
#include "dialog/model.h"
#include "dialog/settings.h"
#include "run/run.h"
#include "support/settings_fixtures.h"
#include "support/test_support.h"

// The sanitizers reserve terabytes of address space: no limit on it lets such a build start.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORV_SANITIZED 1
#endif
#endif

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::Circles_to_circles;
using test::Crlf;
using test::RecordingView;
using test::WorkingFolder;

struct Limits {
    rlim_t file_size = RLIM_INFINITY;      // what "ulimit -f" sets
    rlim_t address_space = RLIM_INFINITY;  // what "ulimit -v" sets
};

struct Outcome {
    bool exited = false;  // false: ended by a signal
    int status = -1;
    std::string err;
};

// A run of orvalinder-batch in the current folder, started and not yet waited for. Standard
// error comes through a pipe, which the limits do not touch.
struct Started {
    pid_t pid = -1;
    int err_fd = -1;
};

Started Start_batch(Limits limits = {}) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_ends[1], 2);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        if (limits.file_size != RLIM_INFINITY) {
            const rlimit limit{limits.file_size, limits.file_size};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.address_space != RLIM_INFINITY) {
            const rlimit limit{limits.address_space, limits.address_space};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execl(ORV_BATCH, ORV_BATCH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    return {pid, pipe_ends[0]};
}

Outcome Wait_batch(const Started& run) {
    Outcome o;
    char buf[4096];
    for (ssize_t n; (n = ::read(run.err_fd, buf, sizeof buf)) > 0;)
        o.err.append(buf, static_cast<std::size_t>(n));
    ::close(run.err_fd);
    int raw = 0;
    ::waitpid(run.pid, &raw, 0);
    o.exited = WIFEXITED(raw);
    o.status = o.exited ? WEXITSTATUS(raw) : -1;
    if (WIFSIGNALED(raw)) o.err += "\n(signal " + std::to_string(WTERMSIG(raw)) + ")";
    return o;
}

Outcome Batch(Limits limits = {}) {
    return Wait_batch(Start_batch(limits));
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Circles to circles of radius 5, the base point fixed at the given option.
std::string Fixed_base_point(int option) {
    RecordingView view;
    DialogModel d(view);
    d.set_check(Ctl::Check10, 0, 1);
    d.set_check(Ctl::Check12, 0, 1);
    d.set_check(Ctl::Check13, 2, 1);
    d.set_text(Ctl::Text11, 0, "5");
    d.set_check(Ctl::Check1, 0, 1);
    d.set_option(option, true);
    return Settings_text(d.state());
}

const std::string kInterface = Crlf({"#", "ly1", "lc2", "lt3", "ci 100 50 10"});
const std::string kResult = Crlf({"hd", "ly1", "lc2", "lt3", "lw0", "ci 100 50 10"});
const std::string kEarlier = "earlier result\r\n";
const std::string kPage = "4096";  // a page of a small disk, in bytes

// An interface file of that many circles from first on, whose result is some hundred
// kilobytes for 20000 of them.
std::string Circles(int count, int first = 0) {
    std::string bytes = "#\r\n";
    for (int i = first; i < first + count; ++i) bytes += "ci " + std::to_string(i) + " 0 5\r\n";
    return bytes;
}

// Names of new files of the tool's own pattern: "<target>.<process>-<16 hex digits>.tmp".
// No process has the number 2147483647 (the system's highest is far below it): a run killed
// long ago. The test's own process is alive: a run still writing.
std::string Dead_runs(const std::string& target, char last) {
    return target + ".2147483647-000000000000000" + last + ".tmp";
}
std::string Live_runs(const std::string& target, char last) {
    return target + "." + std::to_string(::getpid()) + "-000000000000000" + last + ".tmp";
}

std::string Read(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Files outside the working folder, which no run may touch, and names there that a run must
// not create.
class Outside {
  public:
    Outside() {
        std::string name = (fs::temp_directory_path() / "orvalinder-outside-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = name;
        put("victim", "a file of someone else\r\n");
        put("other victim", "another file\r\n");
    }
    ~Outside() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Every file as it was, and nothing new.
    void check(const std::string& what) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"other victim", "victim"})) << what;
        for (const auto& [name, bytes] : files_) EXPECT_EQ(Read(path_ / name), bytes) << what;
    }

  private:
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        files_.emplace_back(name, bytes);
    }
    fs::path path_;
    std::vector<std::pair<std::string, std::string>> files_;
};

// A disk of a few pages, mounted over the working folder, in a mount namespace of the test's
// own (a user namespace too where the test is not run by root). Where the system allows
// neither, ok() is false and the test says so.
class SmallDisk {
  public:
    SmallDisk(const WorkingFolder& folder, std::size_t pages) : path_(folder.path()) {
        if (!Own_mounts()) return;
        const std::string options = "size=" + std::to_string(pages * 4096) + ",mode=0755";
        if (::mount("orvalinder-small-disk", path_.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return;
        mounted_ = true;
        // The current folder is still the one beneath the disk.
        fs::current_path(path_);
    }
    ~SmallDisk() {
        if (!mounted_) return;
        std::error_code ec;
        fs::current_path(path_.parent_path(), ec);
        ::umount2(path_.c_str(), MNT_DETACH);
        fs::current_path(path_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool ok() const { return mounted_; }

  private:
    static bool Own_mounts() {
        static const bool done = [] {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (uid == 0) {
                if (::unshare(CLONE_NEWNS) != 0) return false;
            } else {
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
                std::ofstream("/proc/self/setgroups") << "deny";
                std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
                std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            }
            // Mounts made here stay here.
            return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        return done;
    }
    fs::path path_;
    bool mounted_ = false;
};

// What an entry of the folder is, and its bytes where it is a regular file.
struct Entry {
    fs::file_type type = fs::file_type::not_found;
    std::string bytes;
};
Entry Look(const WorkingFolder& folder, const std::string& name) {
    Entry e;
    std::error_code ec;
    e.type = fs::symlink_status(folder.path() / name, ec).type();
    if (e.type == fs::file_type::regular) e.bytes = folder.read(name);
    return e;
}

TEST(Faults, TheUserIsToldAndNoFileIsLeftHalfWritten) {
    const std::string settings = Circles_to_circles();
    // A size limit that lets the small result through but not the settings file.
    ASSERT_GT(settings.size(), kResult.size() + 20);
    const rlim_t result_only = kResult.size() + 10;
    const std::string kCannotWriteResult = "「temp.txt」を書き込めませんでした。";
    const std::string kCannotWriteSettings = "「orvalinder.dat」を書き込めませんでした。";
    const std::string kSettingsNotSaved =
        "変換結果は書き込みましたが、条件の設定は保存されていません。";
    const std::string kNoFile = "通常のファイルではありません。";

    using Setup = std::function<void(const WorkingFolder&, const Outside&)>;
    auto fifo = [](const std::string& name) {
        return [name](const WorkingFolder& f, const Outside&) {
            fs::remove(f.path() / name);
            ASSERT_EQ(::mkfifo((f.path() / name).c_str(), 0644), 0);
        };
    };
    auto device = [](const std::string& name) {
        return [name](const WorkingFolder& f, const Outside&) {
            fs::remove(f.path() / name);
            fs::create_symlink("/dev/zero", f.path() / name);
        };
    };

    struct Row {
        const char* name;
        std::string interface;
        Setup setup;
        Limits limits;
        std::size_t disk_pages;  // 0: the folder's own disk
        int status;
        std::vector<std::string> told;   // parts of the message on standard error
        const std::string* temp;         // "temp.txt" afterwards, a regular file; nullptr: as
                                         // it was before the run (a folder)
        std::vector<std::string> stays;  // the "*.tmp" entries afterwards
        const std::string* run_settings = nullptr;  // the saved conditions, where not settings
    };
    const std::string kFarOut = Crlf({"#", "ci 1e308 0 1e308"});
    const std::string kFarOutBelow = Crlf({"#", "ci -1e308 -1e308 1e308"});
    const std::string kBasePointRight = Fixed_base_point(5);
    const std::string kBasePointBottomLeft = Fixed_base_point(0);
    const std::string kTooLarge = "座標、半径、又は角度の計算結果が大きすぎるため";

    const Row rows[] = {
        // Folders, pipes and devices in the way.
        {"temp.txt is a folder",
         kInterface,
         [](const WorkingFolder& f, const Outside&) {
             fs::remove(f.path() / "temp.txt");
             fs::create_directory(f.path() / "temp.txt");
         },
         {},
         0,
         3,
         {kCannotWriteResult, "同じ名前のフォルダがあります。"},
         nullptr,
         {}},
        {"jwc_temp.txt is a folder",
         "",
         [](const WorkingFolder& f, const Outside&) {
             fs::remove(f.path() / "jwc_temp.txt");
             fs::create_directory(f.path() / "jwc_temp.txt");
         },
         {},
         0,
         3,
         {"「jwc_temp.txt」を読み込めませんでした。"},
         &kEarlier,
         {}},
        {"jwc_temp.txt is a pipe",
         "",
         fifo("jwc_temp.txt"),
         {},
         0,
         3,
         {"「jwc_temp.txt」を読み込めませんでした。", kNoFile},
         &kEarlier,
         {}},
        {"jwc_temp.txt is a device without end",
         "",
         device("jwc_temp.txt"),
         {},
         0,
         3,
         {"「jwc_temp.txt」を読み込めませんでした。", kNoFile},
         &kEarlier,
         {}},
        {"orvalinder.dat is a pipe",
         kInterface,
         fifo("orvalinder.dat"),
         {},
         0,
         3,
         {"「orvalinder.dat」を読み込めませんでした。", kNoFile},
         &kEarlier,
         {}},
        {"orvalinder.dat is a device without end",
         kInterface,
         device("orvalinder.dat"),
         {},
         0,
         3,
         {"「orvalinder.dat」を読み込めませんでした。", kNoFile},
         &kEarlier,
         {}},

        // Links at the final names: replaced, never written through.
        {"temp.txt is a link to a file outside",
         kInterface,
         [](const WorkingFolder& f, const Outside& o) {
             fs::remove(f.path() / "temp.txt");
             fs::create_symlink(o / "victim", f.path() / "temp.txt");
         },
         {},
         0,
         0,
         {},
         &kResult,
         {}},
        {"temp.txt is a hard link to a file outside",
         kInterface,
         [](const WorkingFolder& f, const Outside& o) {
             fs::remove(f.path() / "temp.txt");
             fs::create_hard_link(o / "victim", f.path() / "temp.txt");
         },
         {},
         0,
         0,
         {},
         &kResult,
         {}},

        // Entries at the names of new files: the fixed names of earlier versions, and names of
        // the tool's pattern. Only regular files of a run that is gone are taken away.
        {"links at the temporary names",
         kInterface,
         [](const WorkingFolder& f, const Outside& o) {
             fs::create_symlink(o / "victim", f.path() / "temp.txt.tmp");
             fs::create_symlink(o / "other victim", f.path() / "orvalinder.dat.tmp");
             fs::create_symlink(o / "victim", f.path() / Dead_runs("temp.txt", '1'));
             fs::create_symlink(o / "other victim", f.path() / Dead_runs("orvalinder.dat", '2'));
         },
         {},
         0,
         0,
         {},
         &kResult,
         {Dead_runs("orvalinder.dat", '2'), Dead_runs("temp.txt", '1'), "orvalinder.dat.tmp",
          "temp.txt.tmp"}},
        {"dangling links at the temporary names",
         kInterface,
         [](const WorkingFolder& f, const Outside& o) {
             fs::create_symlink(o / "made", f.path() / "temp.txt.tmp");
             fs::create_symlink(o / "made", f.path() / "orvalinder.dat.tmp");
             fs::create_symlink(o / "made too", f.path() / Dead_runs("temp.txt", '3'));
         },
         {},
         0,
         0,
         {},
         &kResult,
         {Dead_runs("temp.txt", '3'), "orvalinder.dat.tmp", "temp.txt.tmp"}},
        {"hard links at the temporary names",
         kInterface,
         [](const WorkingFolder& f, const Outside& o) {
             fs::create_hard_link(o / "victim", f.path() / "temp.txt.tmp");
             fs::create_hard_link(o / "other victim", f.path() / Dead_runs("temp.txt", '4'));
         },
         {},
         0,
         0,
         {},
         &kResult,
         {"temp.txt.tmp"}},
        {"folders at the temporary names",
         kInterface,
         [](const WorkingFolder& f, const Outside&) {
             fs::create_directory(f.path() / "temp.txt.tmp");
             fs::create_directory(f.path() / "orvalinder.dat.tmp");
             fs::create_directory(f.path() / Dead_runs("temp.txt", '5'));
         },
         {},
         0,
         0,
         {},
         &kResult,
         {Dead_runs("temp.txt", '5'), "orvalinder.dat.tmp", "temp.txt.tmp"}},
        {"new files of a killed run and of a run still writing",
         kInterface,
         [](const WorkingFolder& f, const Outside&) {
             f.write(Dead_runs("temp.txt", '6'), "half a res");
             f.write(Dead_runs("orvalinder.dat", '7'), "orvali");
             f.write(Live_runs("temp.txt", '8'), "still being writ");
         },
         {},
         0,
         0,
         {},
         &kResult,
         {Live_runs("temp.txt", '8')}},
        {"a read-only temp.txt is replaced whole",
         kInterface,
         [](const WorkingFolder& f, const Outside&) {
             fs::permissions(f.path() / "temp.txt", fs::perms::owner_read);
         },
         {},
         0,
         0,
         {},
         &kResult,
         {}},

        // A full disk and size limits.
        {"the disk fills while temp.txt is written",
         kInterface,
         nullptr,
         {},
         3,  // the three files of the folder fill it
         3,
         {kCannotWriteResult, "ディスクの空き容量が足りません。"},
         &kEarlier,
         {}},
        {"the disk fills while orvalinder.dat is written",
         kInterface,
         [](const WorkingFolder& f, const Outside&) { f.write("temp.txt", ""); },
         {},
         3,  // the interface file, the settings and the new result
         3,
         {kCannotWriteSettings, "ディスクの空き容量が足りません。", kSettingsNotSaved},
         &kResult,
         {}},
        {"a file size limit stops temp.txt",
         Circles(20000),
         nullptr,
         {65536},
         0,
         3,
         {kCannotWriteResult, "ファイルが大きすぎます。"},
         &kEarlier,
         {}},
        {"a file size limit stops orvalinder.dat",
         kInterface,
         nullptr,
         {result_only},
         0,
         3,
         {kCannotWriteSettings, "ファイルが大きすぎます。", kSettingsNotSaved},
         &kResult,
         {}},

        // Numbers beyond the range of a double.
        {"a base point fixed beyond the largest number",
         kFarOut,
         nullptr,
         {},
         0,
         2,
         {kTooLarge, "ci 1E+308 0 1E+308"},
         &kEarlier,
         {},
         &kBasePointRight},
        {"a base point fixed below the smallest number",
         kFarOutBelow,
         nullptr,
         {},
         0,
         2,
         {kTooLarge, "ci -1E+308 -1E+308 1E+308"},
         &kEarlier,
         {},
         &kBasePointBottomLeft},
    };
    for (const Row& row : rows) {
        WorkingFolder folder;
        std::optional<SmallDisk> disk;
        if (row.disk_pages > 0) {
            disk.emplace(folder, row.disk_pages);
            if (!disk->ok()) {
                ADD_FAILURE() << row.name << ": no small disk can be mounted here";
                continue;
            }
        }
        Outside outside;
        const std::string& run_settings = row.run_settings ? *row.run_settings : settings;
        folder.write("jwc_temp.txt", row.interface);
        folder.write("orvalinder.dat", run_settings);
        folder.write("temp.txt", kEarlier);
        if (row.setup) row.setup(folder, outside);
        const Entry temp_before = Look(folder, "temp.txt");
        const Entry settings_before = Look(folder, "orvalinder.dat");

        const Outcome o = Batch(row.limits);
        EXPECT_TRUE(o.exited) << row.name << ": " << o.err;
        EXPECT_EQ(o.status, row.status) << row.name << ": " << o.err;
        for (const std::string& part : row.told)
            EXPECT_TRUE(Contains(o.err, part)) << row.name << ": " << o.err;
        if (row.told.empty()) {
            EXPECT_EQ(o.err, "") << row.name;
        }
        const Entry temp = Look(folder, "temp.txt");
        if (row.temp) {
            EXPECT_EQ(temp.type, fs::file_type::regular) << row.name;
            EXPECT_TRUE(temp.bytes == *row.temp) << row.name;
        } else {
            EXPECT_EQ(temp.type, temp_before.type) << row.name;
        }
        // The conditions are saved unchanged here, so only the run's success tells them apart;
        // a failed save, or a run that never got so far, leaves what was there.
        const Entry settings_after = Look(folder, "orvalinder.dat");
        EXPECT_EQ(settings_after.type, settings_before.type) << row.name;
        EXPECT_TRUE(settings_after.bytes == settings_before.bytes) << row.name;
        std::vector<std::string> stays = row.stays;
        std::sort(stays.begin(), stays.end());
        EXPECT_EQ(folder.new_files(), stays) << row.name;
        outside.check(row.name);
    }
}

// The dialog, where "orvalinder.dat" is a pipe or a device: the start neither waits nor reads
// without end; the user is told which file it is, and the dialog opens in its start state.
TEST(Faults, TheDialogStartsInItsStartStateWhenTheSettingsAreNoFile) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Row rows[] = {
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
        {"a device without end", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    };
    RecordingView fresh_view;
    const DialogModel fresh(fresh_view);
    for (const Row& row : rows) {
        WorkingFolder folder;
        row.make(folder.path() / "orvalinder.dat");
        RecordingView view;
        DialogModel dialog(view);
        orv::Run run(dialog);
        EXPECT_FALSE(run.Start_up()) << row.name;
        ASSERT_EQ(view.messages.size(), 1u) << row.name;
        EXPECT_TRUE(Contains(view.messages[0].text, "「orvalinder.dat」を読み込めませんでした。") &&
                    Contains(view.messages[0].text, "通常のファイルではありません。"))
            << view.messages[0].text;
        EXPECT_EQ(view.count("close"), 0) << row.name;
        EXPECT_EQ(Settings_text(dialog.state()), Settings_text(fresh.state())) << row.name;
    }
}

// In the dialog the user changes the conditions before the run; a run that fails to write
// either file must leave the settings of the last successful run byte for byte.
TEST(Faults, AFailedWriteKeepsTheSettingsOfTheLastRun) {
    struct Row {
        const char* name;
        const std::string* earlier;  // "temp.txt" before the run
        RunOutcome outcome;
        const std::string* temp;
    };
    const std::string empty;
    // A disk of three pages: full with the three files of the folder, or with the interface
    // file, the settings and the new result where the earlier result is empty.
    const Row rows[] = {
        {"the disk fills while temp.txt is written", &kEarlier, RunOutcome::FileError, &kEarlier},
        {"the disk fills while orvalinder.dat is written", &empty, RunOutcome::SettingsNotSaved,
         &kResult},
    };
    const std::string last_settings = Circles_to_circles();
    for (const Row& row : rows) {
        WorkingFolder folder;
        SmallDisk disk(folder, 3);
        ASSERT_TRUE(disk.ok()) << "no small disk can be mounted here";
        folder.write("jwc_temp.txt", kInterface);
        folder.write("orvalinder.dat", last_settings);
        folder.write("temp.txt", *row.earlier);
        RecordingView view;
        DialogModel dialog(view);
        orv::Run run(dialog);
        EXPECT_TRUE(run.Start_up());
        dialog.set_check(Ctl::Check1, 0, 1);  // a change the result does not show
        EXPECT_EQ(run.Execute(), row.outcome) << row.name;
        ASSERT_EQ(view.messages.size(), 1u) << row.name;
        EXPECT_TRUE(Contains(view.messages[0].text, "ディスクの空き容量が足りません。"))
            << view.messages[0].text;
        EXPECT_EQ(view.count("close"), 1);
        EXPECT_EQ(folder.read("orvalinder.dat"), last_settings) << row.name;
        EXPECT_EQ(folder.read("temp.txt"), *row.temp) << row.name;
        EXPECT_EQ(folder.new_files(), std::vector<std::string>{}) << row.name;
    }
}

// The new file of a run is its own until it replaces the result: an entry that another program
// puts under its name meanwhile is neither written through, nor put in place of the result, nor
// removed when the run cleans up.
TEST(Faults, AnEntryPutInPlaceOfTheNewFileStaysAndTheResultIsNotReplaced) {
    struct Row {
        const char* name;
        std::function<void(const fs::path& at, const Outside&)> put;
        bool commit;  // else the write is abandoned
    };
    auto link = [](const fs::path& at, const Outside& o) {
        const fs::path beside = at.string() + ".link";
        fs::create_symlink(o / "victim", beside);
        fs::rename(beside, at);
    };
    auto file = [](const fs::path& at, const Outside&) {
        const fs::path beside = at.string() + ".other";
        std::ofstream(beside, std::ios::binary) << "someone else's\r\n";
        fs::rename(beside, at);
    };
    const Row rows[] = {
        {"a link, then the result is committed", link, true},
        {"a link, then the write is abandoned", link, false},
        {"another file, then the result is committed", file, true},
        {"another file, then the write is abandoned", file, false},
    };
    for (const Row& row : rows) {
        WorkingFolder folder;
        Outside outside;
        folder.write("temp.txt", kEarlier);
        fs::path at;
        fs::file_type put_type;
        std::string put_bytes;
        {
            ReplacingFile result("temp.txt");
            ASSERT_TRUE(result.open()) << result.error();
            at = folder.path() / result.temp_path();
            EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular) << row.name;
            row.put(at, outside);
            put_type = fs::symlink_status(at).type();
            put_bytes = put_type == fs::file_type::regular ? Read(at) : "";
            EXPECT_TRUE(result.write(kResult)) << row.name;
            if (row.commit) {
                EXPECT_FALSE(result.commit()) << row.name;
                EXPECT_TRUE(Contains(result.error(), "「temp.txt」を書き込めませんでした。"))
                    << result.error();
            }
        }
        EXPECT_EQ(folder.read("temp.txt"), kEarlier) << row.name;
        EXPECT_EQ(fs::symlink_status(folder.path() / "temp.txt").type(), fs::file_type::regular);
        EXPECT_EQ(fs::symlink_status(at).type(), put_type) << row.name;
        if (put_type == fs::file_type::regular) {
            EXPECT_EQ(Read(at), put_bytes) << row.name;
        }
        outside.check(row.name);
    }
}

// Two runs in one folder, the second started once a new interface file is in place: each
// writes a new file of its own, so "temp.txt" is always the whole result of one of them, and
// each says it wrote its result. Repeated, since which run gets there first differs.
TEST(Faults, TwoRunsInOneFolderLeaveTheWholeResultOfOne) {
    const std::string settings = Circles_to_circles();
    const std::string first = Circles(20000);
    const std::string second = Circles(15000, 100000);
    std::string first_result;
    std::string second_result;
    {
        WorkingFolder folder;
        folder.write("orvalinder.dat", settings);
        folder.write("jwc_temp.txt", first);
        ASSERT_EQ(Batch().status, 0);
        first_result = folder.read("temp.txt");
        folder.write("jwc_temp.txt", second);
        ASSERT_EQ(Batch().status, 0);
        second_result = folder.read("temp.txt");
        ASSERT_NE(first_result, second_result);
    }
    for (int round = 0; round < 30; ++round) {
        WorkingFolder folder;
        folder.write("orvalinder.dat", settings);
        folder.write("jwc_temp.txt", first);
        folder.write("temp.txt", kEarlier);
        const Started one = Start_batch();
        folder.write("jwc_temp.txt.next", second);
        fs::rename(folder.path() / "jwc_temp.txt.next", folder.path() / "jwc_temp.txt");
        const Started two = Start_batch();
        const Outcome a = Wait_batch(one);
        const Outcome b = Wait_batch(two);
        for (const Outcome& o : {a, b}) {
            EXPECT_TRUE(o.exited) << round << ": " << o.err;
            EXPECT_EQ(o.status, 0) << round << ": " << o.err;
            EXPECT_EQ(o.err, "") << round;
        }
        const std::string temp = folder.read("temp.txt");
        EXPECT_TRUE(temp == first_result || temp == second_result)
            << round << ": a result of " << temp.size() << " bytes";
        EXPECT_EQ(folder.read("orvalinder.dat"), settings) << round;
        EXPECT_EQ(folder.new_files(), std::vector<std::string>{}) << round;
    }
}

// An interface file cut short by another program while a run reads it: the run reads either
// the whole file or the empty one, or stops with a message and writes nothing. It never
// faults. Repeated with the cut at different moments of the run.
TEST(Faults, AnInputCutShortWhileItIsReadStopsTheRunOrIsReadWhole) {
    const std::string settings = Circles_to_circles();
    const std::string input = Circles(300000);
    std::string whole_result;
    std::string empty_result;
    {
        WorkingFolder folder;
        folder.write("orvalinder.dat", settings);
        folder.write("jwc_temp.txt", input);
        ASSERT_EQ(Batch().status, 0);
        whole_result = folder.read("temp.txt");
        folder.write("jwc_temp.txt", "");
        ASSERT_EQ(Batch().status, 0);
        empty_result = folder.read("temp.txt");
    }
    int stopped = 0;
    for (int round = 0; round < 24; ++round) {
        WorkingFolder folder;
        folder.write("orvalinder.dat", settings);
        folder.write("jwc_temp.txt", input);
        folder.write("temp.txt", kEarlier);
        const Started run = Start_batch();
        // Not a measured time: only a way to cut the file at another moment of each run.
        ::usleep(static_cast<useconds_t>(round * 1500));
        ASSERT_EQ(::truncate("jwc_temp.txt", 0), 0);
        const Outcome o = Wait_batch(run);
        EXPECT_TRUE(o.exited) << round << ": " << o.err;
        const std::string temp = folder.read("temp.txt");
        if (o.status == 0) {
            EXPECT_TRUE(temp == whole_result || temp == empty_result)
                << round << ": a result of " << temp.size() << " bytes";
        } else {
            ++stopped;
            EXPECT_EQ(o.status, 3) << round << ": " << o.err;
            EXPECT_TRUE(Contains(o.err, "「jwc_temp.txt」を読み込めませんでした。") &&
                        Contains(o.err, "読み込みの途中でファイルの大きさが変わりました。"))
                << round << ": " << o.err;
            EXPECT_EQ(temp, kEarlier) << round;
        }
        EXPECT_EQ(folder.read("orvalinder.dat"), settings) << round;
        EXPECT_EQ(folder.new_files(), std::vector<std::string>{}) << round;
    }
    RecordProperty("runs stopped by the cut", stopped);
}

// A run under a limit of its address space: with room for the run's data it completes, with
// fewer threads where the limit leaves no room for more; without that room it says that the
// memory ran out, writes nothing and leaves no new file. It never ends by a signal.
TEST(Faults, ALimitOfTheAddressSpaceIsMetWithFewerThreadsOrAMessage) {
#ifdef ORV_SANITIZED
    GTEST_SKIP() << "a sanitized build cannot start under a limit of its address space";
#endif
    const std::string settings = Circles_to_circles();
    const std::string input = Circles(200000);
    std::string whole_result;
    {
        WorkingFolder folder;
        folder.write("orvalinder.dat", settings);
        folder.write("jwc_temp.txt", input);
        ASSERT_EQ(Batch().status, 0);
        whole_result = folder.read("temp.txt");
    }
    struct Row {
        rlim_t megabytes;
        int status;
        const std::string* temp;
    };
    const Row rows[] = {
        {16, 3, &kEarlier},
        {96, 0, &whole_result},
    };
    for (const Row& row : rows) {
        WorkingFolder folder;
        folder.write("orvalinder.dat", settings);
        folder.write("jwc_temp.txt", input);
        folder.write("temp.txt", kEarlier);
        Limits limits;
        limits.address_space = row.megabytes << 20;
        const Outcome o = Batch(limits);
        EXPECT_TRUE(o.exited) << row.megabytes << " MB: " << o.err;
        EXPECT_EQ(o.status, row.status) << row.megabytes << " MB: " << o.err;
        if (row.status == 3) {
            EXPECT_TRUE(Contains(o.err, "メモリが足りません。")) << o.err;
        }
        EXPECT_TRUE(folder.read("temp.txt") == *row.temp) << row.megabytes << " MB";
        EXPECT_EQ(folder.read("orvalinder.dat"), settings) << row.megabytes << " MB";
        EXPECT_EQ(folder.new_files(), std::vector<std::string>{}) << row.megabytes << " MB";
    }
}

// Under a limit of the address space, a thread beyond the workers that fit shares the C
// library's heap instead of reserving one of its own (64 MB of address space each under glibc),
// which the run's data would then not find. Measured in a fresh process (started anew by
// GoogleTest) with room for such a heap: a thread that allocates takes only its stack.
TEST(Faults, UnderALimitAThreadBeyondTheWorkersTakesNoHeapOfItsOwn) {
#ifdef ORV_SANITIZED
    GTEST_SKIP() << "a sanitized build has an allocator of its own";
#endif
#ifndef __GLIBC__
    GTEST_SKIP() << "only the GNU C library keeps a heap for each thread";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto grow = [] {
        auto address_space = [] {
            unsigned long long pages = 0;
            if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
        };
        const rlim_t room = address_space() + (std::uint64_t{512} << 20);
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        // A file of 400 MB leaves no room for a second worker.
        const unsigned workers = Workers_for_memory(8, std::uint64_t{400} << 20);
        const unsigned long long before = address_space();
        std::thread([] {
            static void* volatile kept;
            kept = std::malloc(1024);
            std::free(kept);
        }).join();
        std::fprintf(stderr, "workers %u, grew by %llu MB\n", workers,
                     (address_space() - before) >> 20);
        std::_Exit(0);
    };
    EXPECT_EXIT(grow(), ::testing::ExitedWithCode(0), "workers 1, grew by [0-9] MB");
}

// The dialog's run meets the memory running out as the runner does: one message, the window
// closed, nothing written and no new file left. The run is made in a fresh process (started
// anew by GoogleTest), whose address space is limited to a little more than it holds: room for
// the interface file, not for its circles.
TEST(Faults, TheDialogSaysWhenTheMemoryRunsOut) {
#ifdef ORV_SANITIZED
    GTEST_SKIP() << "a sanitized build cannot run under a limit of its address space";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run_out_of_memory = [] {
        WorkingFolder folder;
        folder.write("orvalinder.dat", Circles_to_circles());
        // 13 MB of interface file, whose circles take 56 MB.
        folder.write("jwc_temp.txt", Circles(1000000));
        folder.write("temp.txt", kEarlier);
        RecordingView view;
        DialogModel dialog(view);
        orv::Run run(dialog);
        run.Start_up();
        unsigned long long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t room = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (24 << 20);
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        const RunOutcome outcome = run.Execute();
        std::fprintf(
            stderr, "outcome %d, closed %d, messages %zu, earlier result %s, new files %zu: %s\n",
            static_cast<int>(outcome), view.count("close"), view.messages.size(),
            folder.read("temp.txt") == kEarlier ? "kept" : "lost", folder.new_files().size(),
            view.messages.empty() ? "" : view.messages[0].text.c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(run_out_of_memory(), ::testing::ExitedWithCode(0),
                "outcome " + std::to_string(static_cast<int>(RunOutcome::OutOfMemory)) +
                    ", closed 1, messages 1, earlier result kept, new files 0: "
                    "メモリが足りません。");
}

}  // namespace
}  // namespace orv
