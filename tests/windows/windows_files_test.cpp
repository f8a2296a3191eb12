// Files and texts as Windows has them: the ANSI code page, a working folder with Japanese
// characters in its name, and the replacing of a file that exists, is open or is read-only.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "dialog/model.h"
#include "dialog/win32/wide_text.h"
#include "run/run.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::RecordingView;
using test::WorkingFolder;

std::set<std::wstring> Names_in(const std::filesystem::path& folder) {
    std::set<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().wstring());
    return names;
}

bool Write_replacing(const std::string& path, const std::string& bytes, std::string* error) {
    ReplacingFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (error) *error = file.error();
    return ok;
}

// The host writes Shift_JIS; the dialog shows a file line as the system reads it. The tests
// run under the Japanese code page (wine with LC_ALL=ja_JP.UTF-8, or a Japanese Windows).
TEST(WindowsText, FileLinesAreReadInTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 932u) << "run the tests with the Japanese ANSI code page";
    struct Case {
        const char* bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"ci 0 0 5", L"ci 0 0 5"},
        {"\x95\x5c\x8e\xa6", L"\u8868\u793a"},  // 表示: a second byte 0x5C, the backslash
        {"\x83\x5c\x83\x8a\x83\x62\x83\x68", L"\u30bd\u30ea\u30c3\u30c9"},  // ソリッド
        {"\x87\x40", L"\u2460"},                                            // ①, NEC row 13
        {"\x81\x60", L"\uff5e"},        // the wave dash of code page 932
        {"\xb1\xb2", L"\uff71\uff72"},  // half-width katakana
        {"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::Wide_from_ansi(c.bytes), c.text) << c.bytes;
    }
}

TEST(WindowsText, CaptionsGoToUtf16AndBack) {
    const std::string captions[] = {"Orvalinder ver2.1.0.4",
                                    "図形選択条件",
                                    "線　色　１",
                                    "点  線１",
                                    "≦Ｘ≦",
                                    "×線",
                                    "【多重円を調査中】",
                                    ""};
    for (const std::string& caption : captions) {
        const std::wstring wide = win32::Wide_from_utf8(caption);
        EXPECT_EQ(win32::Utf8_from_wide(wide), caption);
    }
    EXPECT_EQ(win32::Wide_from_utf8("線　色　１"), L"\u7dda\u3000\u8272\u3000\uff11");
}

// Every test of the engine runs in such a folder; this one makes sure that it really has
// Japanese characters and that a whole run works there.
TEST(WindowsFiles, ARunWorksInAFolderWithJapaneseCharacters) {
    WorkingFolder folder;
    ASSERT_NE(folder.path().wstring().find(L"\u4f5c\u696d"), std::wstring::npos);
    ASSERT_EQ(std::filesystem::current_path(), folder.path());
    folder.write("jwc_temp.txt", Crlf({"hq", "lg1", "ly2", "lc3", "lt1", "#", "ci 10 20 5",
                                       "ch 0 0 1 0 \"\x95\x5c"}));
    RecordingView view;
    DialogModel dialog(view);
    orv::Run run(dialog);
    run.Start_up();
    dialog.set_check(Ctl::Check10, 0, 1);
    dialog.set_check(Ctl::Check12, 6, 1);
    ASSERT_EQ(run.Execute(), RunOutcome::Completed);
    const std::vector<std::string> result = Lines(folder.read("temp.txt"));
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result.front(), "hd");
    EXPECT_NE(std::find(result.begin(), result.end(), "ch 0 0 1 0 \"\x95\x5c"), result.end());
    EXPECT_EQ(Lines(folder.read("orvalinder.dat")).size(), 62u);
    EXPECT_EQ(Names_in(folder.path()),
              (std::set<std::wstring>{L"jwc_temp.txt", L"temp.txt", L"orvalinder.dat"}));
}

TEST(WindowsFiles, ReplacesAFileThatExists) {
    WorkingFolder folder;
    folder.write("temp.txt", "old result\r\n");
    std::string error;
    ASSERT_TRUE(Write_replacing("temp.txt", "hd\r\nnew result\r\n", &error)) << error;
    EXPECT_EQ(folder.read("temp.txt"), "hd\r\nnew result\r\n");
    EXPECT_EQ(Names_in(folder.path()), std::set<std::wstring>{L"temp.txt"});
}

// A reader that opens the file again and again while it is replaced finds the old or the new
// content whole, never a part. On Windows a replace can fail while the reader holds the file
// open; then the old file stays, whole, and nothing else is left in the folder.
TEST(WindowsFiles, AReaderSeesTheOldOrTheNewFileWhole) {
    WorkingFolder folder;
    const std::string a = "hd\r\n" + std::string(300000, 'a') + "\r\n";
    const std::string b = "hd\r\n" + std::string(500000, 'b') + "\r\n";
    folder.write("temp.txt", a);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, half_reads{0};
    std::thread reader([&] {
        while (!done) {
            std::string bytes, error;
            if (!Read_whole_file("temp.txt", bytes, error)) continue;  // between two names
            ++reads;
            if (bytes != a && bytes != b) ++half_reads;
        }
    });
    int replaced = 0;
    for (int i = 0; i < 200; ++i) {
        if (Write_replacing("temp.txt", i % 2 ? a : b, nullptr)) ++replaced;
    }
    done = true;
    reader.join();
    EXPECT_EQ(half_reads, 0) << "of " << reads << " reads";
    EXPECT_GT(replaced, 0);
    const std::string last = folder.read("temp.txt");
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(Names_in(folder.path()), std::set<std::wstring>{L"temp.txt"});
}

// Ways in which Windows refuses to replace a file: each leaves the old file as it was, says
// which file could not be written, and leaves nothing behind.
TEST(WindowsFiles, AFailedReplaceKeepsTheOldFile) {
    struct Case {
        const char* what;
        // Makes the replace fail; returns what undoes it before the folder is removed.
        std::function<std::function<void()>(const std::filesystem::path&)> block;
    };
    const Case cases[] = {
        {"file held open without sharing its deletion",
         [](const std::filesystem::path& file) -> std::function<void()> {
             HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             return [h] {
                 if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        folder.write("temp.txt", "old result\r\n");
        const std::function<void()> undo = c.block(folder.path() / "temp.txt");
        std::string error;
        EXPECT_FALSE(Write_replacing("temp.txt", "hd\r\nnew\r\n", &error));
        EXPECT_NE(error.find("temp.txt"), std::string::npos) << error;
        EXPECT_EQ(Names_in(folder.path()), std::set<std::wstring>{L"temp.txt"});
        undo();
        EXPECT_EQ(folder.read("temp.txt"), "old result\r\n");
    }
}

// The same through a run: a result of an earlier run that something still holds open is no
// reason to write half of anything; the user is told and the settings of the last run stay.
TEST(WindowsFiles, ARunThatCannotReplaceTheResultWritesNothing) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", Crlf({"hq", "lg1", "ly2", "lc3", "lt1", "#", "ci 10 20 5"}));
    folder.write("temp.txt", "old result\r\n");
    HANDLE held = CreateFileW((folder.path() / "temp.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RecordingView view;
    DialogModel dialog(view);
    orv::Run run(dialog);
    run.Start_up();
    dialog.set_check(Ctl::Check10, 0, 1);
    dialog.set_check(Ctl::Check12, 6, 1);
    EXPECT_EQ(run.Execute(), RunOutcome::FileError);
    CloseHandle(held);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].text.find("temp.txt"), std::string::npos);
    EXPECT_EQ(folder.read("temp.txt"), "old result\r\n");
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
    EXPECT_EQ(Names_in(folder.path()), (std::set<std::wstring>{L"jwc_temp.txt", L"temp.txt"}));
}

}  // namespace
}  // namespace orv
