// The keeper of an old file: a large file that a new one replaces is held open by a small
// process of the writer's, so that removing it costs the writer nothing. Which old files get a
// keeper, what the keeper holds (the old file and its pipe, nothing of the writer's own), that
// the old file goes or stays just as without a keeper, and that every keeper ends and is waited
// for: after a commit, after a failed or abandoned write, and when its writer is killed.
#include "core/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::WorkingFolder;

// A file of size bytes whose every stretch of 8 says where it is: a mixed-up copy shows.
std::string Bytes_of(std::uint64_t size, char tag) {
    std::string bytes(size, tag);
    for (std::uint64_t at = 0; at + 8 <= size; at += 4096) {
        const std::string where = std::to_string(at % 100000000);
        bytes.replace(at, where.size(), where);
    }
    return bytes;
}

const std::string kNewResult = "hd\r\nci 1 2 3\r\n";

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> Identity_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// What a keeper holds open: the identities of its files and of its pipes.
struct Held {
    std::vector<Identity> files;
    std::vector<Identity> pipes;
    int others = 0;
};

Held Held_by(pid_t pid) {
    Held held;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0) {
            ++held.others;
        } else if (S_ISREG(st.st_mode)) {
            held.files.push_back({st.st_dev, st.st_ino});
        } else if (S_ISFIFO(st.st_mode)) {
            held.pipes.push_back({st.st_dev, st.st_ino});
        } else {
            ++held.others;
        }
    }
    return held;
}

// Whether pid ends (is gone, or has ended and waits to be waited for). A keeper that never
// ends is the fault looked for; the minute only keeps the test from hanging on it.
bool Ends(pid_t pid) {
    for (int tries = 0; tries < 6000; ++tries) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const std::size_t name_end = line.rfind(')');
        if (name_end != std::string::npos && name_end + 2 < line.size() &&
            line[name_end + 2] == 'Z')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// No child of this process is left, running or ended and not waited for.
bool No_children() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Every kind of old file, and the writer's own memory beside it: a keeper starts only for a
// large regular file with no other name, and only while the writer is small beside it. With a
// keeper or without, the commit puts the new result in place, leaves no new file behind, and
// leaves whatever the old name pointed to elsewhere as it was; the keeper holds only the old
// file and its own pipe, ends once the new file is in place and is waited for.
TEST(Keeper, HoldsOnlyALargeOldFileOfOneNameAndEndsOnceItIsReplaced) {
    const std::uint64_t kSize = kKeptFileBytes;
    struct Row {
        const char* name;
        std::function<void(const WorkingFolder&)> put;
        std::uint64_t own_bytes;
        bool keeper;
    };
    auto file_of = [](std::uint64_t size) {
        return
            [size](const WorkingFolder& folder) { folder.write("temp.txt", Bytes_of(size, 'o')); };
    };
    const Row rows[] = {
        {"no old file", [](const WorkingFolder&) {}, 0, false},
        {"an old file of the size", file_of(kSize), 0, true},
        {"an old file a byte short of the size", file_of(kSize - 1), 0, false},
        {"the writer's memory a sixteenth of the old file", file_of(4 * kSize), kSize / 4, true},
        {"the writer's memory a byte more", file_of(4 * kSize), kSize / 4 + 1, false},
        {"a link to a large file",
         [](const WorkingFolder& folder) {
             folder.write("elsewhere.txt", Bytes_of(kSize, 'e'));
             fs::create_symlink("elsewhere.txt", folder.path() / "temp.txt");
         },
         0, false},
        {"a large file with a second name",
         [](const WorkingFolder& folder) {
             folder.write("elsewhere.txt", Bytes_of(kSize, 'e'));
             fs::create_hard_link(folder.path() / "elsewhere.txt", folder.path() / "temp.txt");
         },
         0, false},
        {"a pipe, which no one writes",
         [](const WorkingFolder& folder) {
             ASSERT_EQ(::mkfifo((folder.path() / "temp.txt").c_str(), 0600), 0);
         },
         0, false},
    };
    for (const Row& row : rows) {
        WorkingFolder folder;
        row.put(folder);
        const std::optional<Identity> old = Identity_of(folder.path() / "temp.txt");
        const std::string elsewhere =
            folder.exists("elsewhere.txt") ? folder.read("elsewhere.txt") : "";
        // A pipe of this process's, open in it as a captured output would be: no keeper may
        // hold it, or its reader would wait for the keeper too.
        int output[2];
        ASSERT_EQ(::pipe(output), 0);
        const std::optional<Identity> output_pipe =
            Identity_of("/proc/self/fd/" + std::to_string(output[1]));
        pid_t keeper = 0;
        {
            ReplacingFile result("temp.txt");
            result.hold_old_file(row.own_bytes);
            keeper = static_cast<pid_t>(result.keeper());
            EXPECT_EQ(keeper != 0, row.keeper) << row.name;
            if (keeper != 0) {
                const Held held = Held_by(keeper);
                ASSERT_EQ(held.files.size(), 1u) << row.name;
                EXPECT_EQ(held.files[0], old) << row.name;
                ASSERT_EQ(held.pipes.size(), 1u) << row.name;
                EXPECT_NE(held.pipes[0], output_pipe) << row.name;
                EXPECT_EQ(held.others, 0) << row.name;
            }
            ASSERT_TRUE(result.open()) << row.name << ": " << result.error();
            ASSERT_TRUE(result.write(kNewResult)) << row.name;
            ASSERT_TRUE(result.commit()) << row.name << ": " << result.error();
            EXPECT_EQ(result.keeper(), 0) << row.name;
        }
        ::close(output[0]);
        ::close(output[1]);
        EXPECT_EQ(fs::symlink_status(folder.path() / "temp.txt").type(), fs::file_type::regular)
            << row.name;
        EXPECT_EQ(folder.read("temp.txt"), kNewResult) << row.name;
        EXPECT_EQ(folder.new_files(), std::vector<std::string>{}) << row.name;
        if (!elsewhere.empty()) {
            EXPECT_EQ(folder.read("elsewhere.txt"), elsewhere) << row.name;
        }
        if (keeper != 0) {
            EXPECT_TRUE(Ends(keeper)) << row.name;
        }
        Wait_for_keepers();
        EXPECT_TRUE(No_children()) << row.name;
    }
}

// A write that fails or is given up leaves the old file as it was: the keeper lets it go
// without having touched it, and ends.
TEST(Keeper, LetsTheOldFileGoUntouchedWhenTheWriteFails) {
    struct Row {
        const char* name;
        // Between the write and the commit; false where the write is given up instead.
        std::function<bool(const ReplacingFile&)> before_commit;
    };
    const Row rows[] = {
        {"the write is given up", [](const ReplacingFile&) { return false; }},
        {"another file takes the new file's name",
         [](const ReplacingFile& result) {
             std::ofstream("someone else's", std::ios::binary) << "someone else's\r\n";
             fs::rename("someone else's", result.temp_path());
             return true;
         }},
        {"the new file is removed",
         [](const ReplacingFile& result) {
             fs::remove(result.temp_path());
             return true;
         }},
    };
    const std::string old_bytes = Bytes_of(kKeptFileBytes, 'o');
    for (const Row& row : rows) {
        WorkingFolder folder;
        folder.write("temp.txt", old_bytes);
        pid_t keeper = 0;
        std::string taken;
        {
            ReplacingFile result("temp.txt");
            result.hold_old_file(0);
            keeper = static_cast<pid_t>(result.keeper());
            ASSERT_NE(keeper, 0) << row.name;
            ASSERT_TRUE(result.open()) << row.name << ": " << result.error();
            ASSERT_TRUE(result.write(kNewResult)) << row.name;
            if (row.before_commit(result)) {
                if (fs::exists(result.temp_path())) taken = result.temp_path();
                EXPECT_FALSE(result.commit()) << row.name;
                EXPECT_EQ(result.keeper(), 0) << row.name;
            }
        }
        EXPECT_EQ(folder.read("temp.txt"), old_bytes) << row.name;
        EXPECT_EQ(folder.new_files(),
                  taken.empty() ? std::vector<std::string>{} : std::vector<std::string>{taken})
            << row.name;
        EXPECT_TRUE(Ends(keeper)) << row.name;
        Wait_for_keepers();
        EXPECT_TRUE(No_children()) << row.name;
    }
}

// A writer killed before its commit: its keeper ends of itself, the old file is as it was, and
// the next writer in the folder removes the killed one's new file.
TEST(Keeper, EndsWhenItsWriterIsKilled) {
    // The killed writer's keeper then becomes this process's child, which it can wait for.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    WorkingFolder folder;
    const std::string old_bytes = Bytes_of(kKeptFileBytes, 'o');
    folder.write("temp.txt", old_bytes);
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(told[0]);
        ReplacingFile result("temp.txt");
        result.hold_old_file(0);
        const long keeper = result.keeper();
        if (result.open() && result.write(kNewResult)) {
            (void)!::write(told[1], &keeper, sizeof keeper);
            ::kill(::getpid(), SIGKILL);
        }
        ::_exit(1);
    }
    ::close(told[1]);
    long keeper = 0;
    const ssize_t got = ::read(told[0], &keeper, sizeof keeper);
    ::close(told[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof keeper));
    ASSERT_NE(keeper, 0);
    EXPECT_TRUE(Ends(static_cast<pid_t>(keeper)));
    EXPECT_EQ(::waitpid(static_cast<pid_t>(keeper), &status, 0), keeper);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);

    EXPECT_EQ(folder.read("temp.txt"), old_bytes);
    EXPECT_EQ(folder.new_files().size(), 1u);
    ReplacingFile next("temp.txt");
    ASSERT_TRUE(next.open()) << next.error();
    ASSERT_TRUE(next.write(kNewResult));
    ASSERT_TRUE(next.commit()) << next.error();
    EXPECT_EQ(folder.read("temp.txt"), kNewResult);
    EXPECT_EQ(folder.new_files(), std::vector<std::string>{});
    Wait_for_keepers();
    EXPECT_TRUE(No_children());
}

// A process that replaces many large files in turn: each gets its keeper, and a keeper that
// has ended is waited for when the next one starts, so that ended keepers never pile up.
TEST(Keeper, EndedKeepersOfManyWritesAreWaitedForAsTheNextStarts) {
    WorkingFolder folder;
    folder.write("temp.txt", Bytes_of(kKeptFileBytes, 'o'));
    pid_t previous = 0;
    for (int round = 0; round < 4; ++round) {
        const std::string bytes = Bytes_of(kKeptFileBytes, static_cast<char>('a' + round));
        ReplacingFile result("temp.txt");
        result.hold_old_file(0);
        const pid_t keeper = static_cast<pid_t>(result.keeper());
        ASSERT_NE(keeper, 0) << round;
        if (previous != 0) {
            errno = 0;
            EXPECT_EQ(::waitpid(previous, nullptr, WNOHANG), -1) << round;
            EXPECT_EQ(errno, ECHILD) << round;
        }
        ASSERT_TRUE(result.open()) << result.error();
        ASSERT_TRUE(result.write(bytes));
        ASSERT_TRUE(result.commit()) << result.error();
        EXPECT_EQ(folder.read("temp.txt"), bytes) << round;
        EXPECT_TRUE(Ends(keeper)) << round;
        previous = keeper;
    }
    EXPECT_EQ(folder.new_files(), std::vector<std::string>{});
    Wait_for_keepers();
    EXPECT_TRUE(No_children());
}

// A file replaced while another program reads it by name, as a second run in the folder reads
// "orvalinder.dat" while the first saves it: at every moment the name opens the old file or
// the new one, whole, and never nothing.
TEST(Replacing, TheNameOpensTheOldFileOrTheNewAtEveryMoment) {
    WorkingFolder folder;
    folder.write("orvalinder.dat", "round 0\r\n");
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(folder.path() / "orvalinder.dat", std::ios::binary);
            if (!in) {
                ++missing;
                continue;
            }
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            if (text.rfind("round ", 0) != 0 || !text.ends_with("\r\n")) ++torn;
        }
    });
    int round = 1;
    for (; round <= 2000; ++round) {
        ReplacingFile settings("orvalinder.dat");
        const std::string text = "round " + std::to_string(round) + "\r\n";
        if (!settings.open() || !settings.write(text) || !settings.commit()) {
            ADD_FAILURE() << round << ": " << settings.error();
            break;
        }
    }
    done = true;
    reader.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(folder.read("orvalinder.dat"), "round " + std::to_string(round - 1) + "\r\n");
    EXPECT_EQ(folder.new_files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orv
