// orvalinder.exe driven from another process as a user drives it: the window and its controls
// found by their identifiers, ticks, list items, typing with the filters at work, a refusal with
// its message box and the focus on the field at fault, the colour dialog, "実行" by Enter, Esc,
// a second start with the saved conditions, and the host's batch file around the dialog.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialog/captions.h"
#include "dialog/win32/control_ids.h"
#include "dialog/win32/wide_text.h"
#include "preview/pane.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::WorkingFolder;
using win32::Control_id;
using win32::Wide_from_utf8;

// A path of the build as Windows names it: wine shows the Unix root as drive Z:.
std::wstring Windows_path(const char* path) {
    std::wstring wide = Wide_from_utf8(path);
    if (!wide.empty() && wide[0] == L'/') wide = L"Z:" + wide;
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return wide;
}

const std::string kInterface =
    Crlf({"hq", "lg1", "ly2", "lc3", "lt1", "#", "ci 10 20 5", " 0 0 10 10", "ci 0 0 5 0 90 1 0",
          "ch 0 0 1 0 \"\x95\x5c\x8e\xa6"});

// Waits up to 20 s for what(); false if it never came.
bool Eventually(const std::function<bool()>& what) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (what()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::wstring Text_of(HWND window) {
    wchar_t buffer[1024] = {};
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::wstring Class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A program started in the working folder, with its windows.
class Started {
  public:
    explicit Started(std::wstring command_line) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const std::wstring folder = std::filesystem::current_path().wstring();
        started_ = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  folder.c_str(), &startup, &process_) != 0;
    }
    ~Started() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool started() const { return started_; }

    // A shown top-level window of a class: the tests start one program at a time, and the
    // dialog may belong to a process the started one started (the batch file's).
    HWND find(const wchar_t* window_class) const {
        Search search{window_class, nullptr};
        EnumWindows(&Look_at, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The exit status once the process has ended, or -1 after 20 s.
    int exit_status() const {
        if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }

  private:
    struct Search {
        const wchar_t* window_class;
        HWND found;
    };
    static BOOL CALLBACK Look_at(HWND window, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        if (IsWindowVisible(window) && Class_of(window) == s->window_class) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    }
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// The dialog as a user sees it.
class Dialog {
  public:
    explicit Dialog(const Started& program) : program_(program) {
        Eventually([this] { return (main_ = program_.find(win32::kMainClass)) != nullptr; });
    }
    HWND main() const { return main_; }
    HWND item(ControlId c) const { return GetDlgItem(main_, Control_id(c)); }

    int check(ControlId c) const {
        return static_cast<int>(SendMessageW(item(c), BM_GETCHECK, 0, 0));
    }
    bool enabled(ControlId c) const { return IsWindowEnabled(item(c)) != 0; }
    bool visible(ControlId c) const { return IsWindowVisible(item(c)) != 0; }
    std::wstring text(ControlId c) const { return Text_of(item(c)); }
    // A click that returns when its rules have run; one that opens a modal box is posted.
    void click(ControlId c) const { SendMessageW(item(c), BM_CLICK, 0, 0); }
    void post_click(ControlId c) const { PostMessageW(item(c), BM_CLICK, 0, 0); }
    void type(ControlId c, const wchar_t* text) const {
        SendMessageW(item(c), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    // An item picked in a list, as the list tells its window.
    void choose(ControlId c, int index) const {
        SendMessageW(item(c), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(main_, WM_COMMAND, MAKEWPARAM(Control_id(c), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(item(c)));
    }
    int chosen(ControlId c) const {
        return static_cast<int>(SendMessageW(item(c), CB_GETCURSEL, 0, 0));
    }
    HWND focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info);
        return info.hwndFocus;
    }
    // A key as the keyboard gives it to the control that has the focus.
    void key(WPARAM key) const {
        HWND target = focus() != nullptr ? focus() : main_;
        PostMessageW(target, WM_KEYDOWN, key, 0);
        PostMessageW(target, WM_KEYUP, key, 0xC0000000);
    }

    // The modal box (class #32770) that the dialog opened.
    HWND box() const {
        HWND found = nullptr;
        Eventually([&] { return (found = program_.find(L"#32770")) != nullptr; });
        return found;
    }

  private:
    const Started& program_;
    HWND main_ = nullptr;
};

std::wstring Dialog_command() {
    return L"\"" + Windows_path(ORV_DIALOG) + L"\"";
}

// The text of a message box (its static control 0xFFFF), then OK.
std::wstring Read_and_close(HWND box) {
    const std::wstring text = Text_of(GetDlgItem(box, 0xFFFF));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    Eventually([box] { return !IsWindow(box); });
    return text;
}

TEST(Win32Dialog, StartStateClickRulesFiltersAndEsc) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    Started program(Dialog_command());
    ASSERT_TRUE(program.started());
    Dialog d(program);
    ASSERT_NE(d.main(), nullptr) << "no window";
    EXPECT_EQ(Text_of(d.main()), Wide_from_utf8(kWindowCaption));
    EXPECT_EQ(d.text({Ctl::Check10, 5}), Wide_from_utf8(kCheck10Captions[5]));
    EXPECT_EQ(d.text({Ctl::Frame3, 0}), Wide_from_utf8(kFrameCaptions[2]));
    EXPECT_EQ(d.check({Ctl::Check10, 0}), 0);
    EXPECT_TRUE(d.enabled({Ctl::Check10, 0}));
    EXPECT_FALSE(d.enabled({Ctl::Check11, 0}));
    EXPECT_FALSE(d.enabled({Ctl::Option1, 4}));
    EXPECT_EQ(d.check({Ctl::Option1, 4}), BST_CHECKED);
    EXPECT_FALSE(d.visible({Ctl::Shape1, 0}));
    EXPECT_EQ(SendMessageW(d.item({Ctl::Combo12, 1}), CB_GETCOUNT, 0, 0), 9);

    d.click({Ctl::Check10, 0});
    EXPECT_EQ(d.check({Ctl::Check10, 0}), BST_CHECKED);
    EXPECT_TRUE(d.enabled({Ctl::Check11, 0}));
    d.click({Ctl::Check11, 0});
    EXPECT_TRUE(d.enabled({Ctl::Combo11, 0}));
    d.choose({Ctl::Combo11, 0}, 4);
    EXPECT_EQ(d.chosen({Ctl::Combo11, 0}), 4);
    // One output kind at a time; the row of the ticked kind decides what is enabled.
    d.click({Ctl::Check12, 0});
    d.click({Ctl::Check12, 2});
    EXPECT_EQ(d.check({Ctl::Check12, 0}), BST_UNCHECKED);
    EXPECT_TRUE(d.enabled({Ctl::Check13, 3}));
    EXPECT_FALSE(d.enabled({Ctl::Check13, 11}));
    d.click({Ctl::Check13, 2});
    ASSERT_TRUE(d.enabled({Ctl::Text11, 0}));
    // The filters drop what they must, whatever way the text came.
    d.type({Ctl::Text11, 0}, L"1a2");
    EXPECT_EQ(d.text({Ctl::Text11, 0}), L"12");
    d.click({Ctl::Check13, 3});
    EXPECT_EQ(d.check({Ctl::Check13, 6}), BST_CHECKED);
    d.type({Ctl::Text11, 1}, L"-5");
    EXPECT_EQ(d.text({Ctl::Text11, 1}), L"-5");
    d.type({Ctl::Text11, 0}, L"-5");
    EXPECT_EQ(d.text({Ctl::Text11, 0}), L"5");
    d.click({Ctl::Check1, 0});
    EXPECT_TRUE(d.enabled({Ctl::Option1, 0}));
    d.click({Ctl::Option1, 6});
    EXPECT_EQ(d.check({Ctl::Option1, 6}), BST_CHECKED);
    EXPECT_EQ(d.check({Ctl::Option1, 4}), BST_UNCHECKED);

    // The multiple-circle mode: its message, and every condition frame out of use.
    d.post_click({Ctl::Check17, 0});
    const HWND box = d.box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text_of(box), Wide_from_utf8(kWindowCaption));
    EXPECT_EQ(Read_and_close(box), Wide_from_utf8(kCheck17Confirmation));
    EXPECT_EQ(d.check({Ctl::Check17, 0}), BST_CHECKED);
    EXPECT_FALSE(d.enabled({Ctl::Check18, 0}));
    EXPECT_FALSE(d.enabled({Ctl::Check10, 0}));
    EXPECT_FALSE(d.enabled({Ctl::Text11, 0}));
    EXPECT_EQ(d.check({Ctl::Check10, 0}), BST_CHECKED);  // its own state stays

    // Esc ends the tool and writes nothing.
    d.key(VK_ESCAPE);
    EXPECT_EQ(program.exit_status(), 1);
    EXPECT_FALSE(folder.exists("temp.txt"));
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
}

TEST(Win32Dialog, RefusalThenEnterRunsAndTheNextStartShowsTheSavedConditions) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    {
        Started program(Dialog_command());
        Dialog d(program);
        ASSERT_NE(d.main(), nullptr) << "no window";
        d.click({Ctl::Check10, 0});
        d.click({Ctl::Check12, 0});
        d.click({Ctl::Check13, 2});
        // "実行" with an empty radius: refused, with the focus on the radius field.
        d.post_click({Ctl::Command1, 0});
        const HWND box = d.box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Text_of(box), Wide_from_utf8(kWindowCaption));
        EXPECT_EQ(Read_and_close(box), Wide_from_utf8(kErr_Mes[2]));
        EXPECT_TRUE(Eventually([&] {
            return d.focus() == d.item({Ctl::Text11, 0});
        })) << "focus on "
            << GetDlgCtrlID(d.focus());
        EXPECT_FALSE(folder.exists("temp.txt"));
        d.type({Ctl::Text11, 0}, L"250");
        d.click({Ctl::Check13, 0});
        d.choose({Ctl::Combo12, 0}, 4);
        // Enter presses "実行", the default button.
        d.key(VK_RETURN);
        EXPECT_EQ(program.exit_status(), 0);
    }
    const std::vector<std::string> result = Lines(folder.read("temp.txt"));
    EXPECT_EQ(result, (std::vector<std::string>{"hd", "ly2", "lt1", "lc3", " 0 0 10 10", "lg1",
                                                "ly2", "ch 0 0 1 0 \"\x95\x5c\x8e\xa6", "ly2",
                                                "lc5", "lt1", "lw0", "ci 10 20 250", "ly2", "lt1",
                                                "lc3", "lw0", "ci 0 0 5 0 90 1 0"}));
    EXPECT_EQ(Lines(folder.read("orvalinder.dat")).size(), 62u);

    // The runner, given the saved conditions, writes the same result.
    {
        const std::string dialog_result = folder.read("temp.txt");
        std::filesystem::remove(folder.path() / "temp.txt");
        Started runner(L"\"" + Windows_path(ORV_BATCH) + L"\"");
        EXPECT_EQ(runner.exit_status(), 0);
        EXPECT_EQ(folder.read("temp.txt"), dialog_result);
    }

    // The next start shows the conditions as they were saved.
    Started again(Dialog_command());
    Dialog d(again);
    ASSERT_NE(d.main(), nullptr) << "no window";
    EXPECT_EQ(d.check({Ctl::Check10, 0}), BST_CHECKED);
    EXPECT_EQ(d.check({Ctl::Check12, 0}), BST_CHECKED);
    EXPECT_EQ(d.text({Ctl::Text11, 0}), L"250");
    EXPECT_EQ(d.chosen({Ctl::Combo12, 0}), 4);
    PostMessageW(d.main(), WM_CLOSE, 0, 0);  // as Alt+F4 or the close button
    EXPECT_EQ(again.exit_status(), 1);
}

TEST(Win32Dialog, TheColourDialogGivesTheSwatchItsColour) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    Started program(Dialog_command());
    Dialog d(program);
    ASSERT_NE(d.main(), nullptr) << "no window";
    d.click({Ctl::Check10, 5});
    d.click({Ctl::Check11, 5});
    EXPECT_TRUE(d.enabled({Ctl::Command3, 0}));
    EXPECT_TRUE(d.visible({Ctl::Shape1, 0}));
    d.post_click({Ctl::Command3, 0});
    const HWND colours = d.box();
    ASSERT_NE(colours, nullptr);
    // Red, green and blue typed into the colour dialog's own fields.
    const int fields[3] = {706, 707, 708};
    const wchar_t* values[3] = {L"10", L"20", L"30"};
    for (int k = 0; k < 3; ++k) {
        SendMessageW(GetDlgItem(colours, fields[k]), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(values[k]));
    }
    PostMessageW(colours, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Eventually([colours] { return !IsWindow(colours); }));
    d.click({Ctl::Check12, 6});
    d.post_click({Ctl::Command1, 0});
    EXPECT_EQ(program.exit_status(), 0);
    // The swatch's colour, saved with the conditions: 10 + 20 × 256 + 30 × 65536.
    const std::vector<std::string> settings = Lines(folder.read("orvalinder.dat"));
    EXPECT_NE(std::find(settings.begin(), settings.end(), " 1971210 "), settings.end());
}

// A line of "jwc_temp.txt" that the tool does not know: the message shows it as the system reads
// the ANSI code page (Shift_JIS, with 0x5C as a second byte), and the tool ends writing nothing.
TEST(Win32Dialog, UnexpectedDataShowsTheLineInTheCodePageAndWritesNothing) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt",
                 Crlf({"hq", "lg1", "ly2", "#", "ci 0 0 5", "zz \x95\x5c\x8e\xa6 1 2"}));
    Started program(Dialog_command());
    Dialog d(program);
    ASSERT_NE(d.main(), nullptr) << "no window";
    d.click({Ctl::Check10, 0});
    d.click({Ctl::Check12, 6});
    d.post_click({Ctl::Command1, 0});
    const HWND box = d.box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text_of(box), Wide_from_utf8(kWindowCaption));
    const std::wstring text = Read_and_close(box);
    const std::wstring line = L"zz \u8868\u793a 1 2";
    ASSERT_GE(text.size(), line.size()) << win32::Utf8_from_wide(text);
    EXPECT_EQ(text.substr(text.size() - line.size()), line) << win32::Utf8_from_wide(text);
    EXPECT_EQ(program.exit_status(), 2);
    EXPECT_FALSE(folder.exists("temp.txt"));
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
}

// The pixels of a window's client area as the screen shows them, as 0xRRGGBB.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    explicit Capture(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        width = client.right;
        height = client.bottom;
        if (width <= 0 || height <= 0) return;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const auto* data = static_cast<const std::uint32_t*>(bits);
        pixels.assign(data, data + static_cast<std::size_t>(width) * height);
        for (std::uint32_t& p : pixels) p &= 0xFFFFFFU;
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    bool has(std::uint32_t rgb) const {
        return std::find(pixels.begin(), pixels.end(), rgb) != pixels.end();
    }
    // The leftmost and the rightmost column with a pixel of the colour; -1 for none.
    std::pair<int, int> columns(std::uint32_t rgb) const {
        int first = -1, last = -1;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] != rgb) continue;
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            if (first < 0 || x < first) first = x;
            last = std::max(last, x);
        }
        return {first, last};
    }
    std::uint32_t at(int x, int y) const {
        return pixels.empty() ? 0xFFFFFFFFU : pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// The pane beside the conditions: at the start the run's refusal of no conditions in the
// drawing's place; a change of the conditions that gives the preview of the interface file with
// its counts line and the result circle in its line colour; the black background; a refused
// condition that shows the run's message again; the pane's box after the buttons in the Tab
// order. The preview writes nothing.
TEST(Win32Dialog, ThePreviewPaneFollowsTheConditions) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    Started program(Dialog_command());
    Dialog d(program);
    ASSERT_NE(d.main(), nullptr) << "no window";
    const HWND canvas = GetDlgItem(d.main(), win32::kIdPreviewCanvas);
    const HWND counts = GetDlgItem(d.main(), win32::kIdPreviewCounts);
    const HWND black = GetDlgItem(d.main(), win32::kIdPreviewBlack);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(counts, nullptr);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(Text_of(black), Wide_from_utf8(preview::kBlackBackgroundCaption));
    EXPECT_EQ(GetNextDlgTabItem(d.main(), d.item({Ctl::Command2, 0}), FALSE), black);
    EXPECT_EQ(GetNextDlgTabItem(d.main(), black, FALSE), d.item(kTabOrder.front()));

    // The counts line as shown, its breaks put back: a line ends only after a "・" of a list or
    // in the place of a separator, which it leaves out.
    const auto joined = [&] {
        std::wstring text = Text_of(counts), out;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text.compare(at, 2, L"\r\n") != 0) {
                out += text[at];
                continue;
            }
            if (out.empty() || out.back() != L'・')
                out += Wide_from_utf8(preview::kCountsSeparator);
            ++at;
        }
        return out;
    };
    // Nothing selected: "実行" would refuse, and the pane says so in the drawing's place.
    const auto shows = [&](const std::wstring& line) {
        return Eventually([&] { return joined() == line; });
    };
    EXPECT_TRUE(shows(Wide_from_utf8(preview::kMessageCountsLine)))
        << win32::Utf8_from_wide(Text_of(counts));
    EXPECT_EQ(Text_of(canvas), Wide_from_utf8(kErr_Mes[11]));
    // 線色5 on white: no figure has it yet.
    constexpr std::uint32_t kColour5 = 0xDC00DC;
    EXPECT_FALSE(Capture(canvas).has(kColour5));
    EXPECT_EQ(Capture(canvas).at(2, 2), 0xFFFFFFU);

    // The circle selected and written as a circle of 線色5 and radius 250, the circle given
    // back too: the last change's counts are those of no change before it.
    d.click({Ctl::Check10, 0});
    d.click({Ctl::Check12, 0});
    d.click({Ctl::Check13, 0});
    d.choose({Ctl::Combo12, 0}, 4);
    d.click({Ctl::Check13, 2});
    d.type({Ctl::Text11, 0}, L"250");
    d.click({Ctl::Check18, 0});
    EXPECT_TRUE(shows(L"選択 円 1　／　書き出す図形 1　／　元図形 残す 4・消える 0"))
        << win32::Utf8_from_wide(Text_of(counts));
    // The view stayed where the first drawing was fitted; a double-click fits the new one.
    PostMessageW(canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(Eventually([&] { return Capture(canvas).has(kColour5); }))
        << "no pixel of the result circle's colour";
    EXPECT_EQ(Text_of(canvas), L"");

    // Three notches of the wheel towards the user over the canvas's centre, sent to the list
    // that has the focus as the system does: the drawing shrinks about the centre, the list
    // keeps its item.
    RECT client{};
    GetClientRect(canvas, &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(canvas, &centre);
    const std::pair<int, int> fitted = Capture(canvas).columns(kColour5);
    const HWND list = d.item({Ctl::Combo12, 0});
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-3 * WHEEL_DELTA)),
                 MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(Eventually([&] {
        const std::pair<int, int> now = Capture(canvas).columns(kColour5);
        return now.first > fitted.first &&
               (now.second - now.first) * 4 < (fitted.second - fitted.first) * 3;
    })) << "the drawing did not shrink";
    EXPECT_EQ(d.chosen({Ctl::Combo12, 0}), 4);
    // A drag of 40 pixels to the right moves it by as many.
    const std::pair<int, int> zoomed = Capture(canvas).columns(kColour5);
    PostMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    PostMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 100));
    PostMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(140, 100));
    EXPECT_TRUE(Eventually([&] {
        const std::pair<int, int> now = Capture(canvas).columns(kColour5);
        return std::abs(now.first - zoomed.first - 40) <= 2 &&
               std::abs(now.second - zoomed.second - 40) <= 2;
    })) << "the drawing did not move";

    // The black background.
    SendMessageW(black, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(black, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Eventually([&] { return Capture(canvas).at(2, 2) == 0x000000U; }));

    // An empty radius: the pane says what "実行" would say, and how the counts line refers to it.
    d.type({Ctl::Text11, 0}, L"");
    EXPECT_TRUE(shows(Wide_from_utf8(preview::kMessageCountsLine)))
        << win32::Utf8_from_wide(Text_of(counts));
    EXPECT_EQ(Text_of(canvas), Wide_from_utf8(kErr_Mes[2]));
    EXPECT_TRUE(Eventually([&] { return !Capture(canvas).has(kColour5); }));

    d.key(VK_ESCAPE);
    EXPECT_EQ(program.exit_status(), 1);
    EXPECT_FALSE(folder.exists("temp.txt"));
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
}

// The host's batch file around the dialog: "中止" leaves "jwc_temp.txt" as it was and copies no
// old "temp.txt"; "実行" puts the result in its place.
TEST(Win32Dialog, TheBatchFileWaitsForTheDialogAndCopiesOnlyANewResult) {
    for (bool execute : {false, true}) {
        SCOPED_TRACE(execute ? "実行" : "中止");
        WorkingFolder folder;
        folder.write("jwc_temp.txt", kInterface);
        folder.write("temp.txt", "hd\r\nan old result\r\n");
        std::filesystem::copy_file(std::filesystem::path(Windows_path(ORV_DIALOG)),
                                   folder.path() / "orvalinder.exe");
        std::filesystem::copy_file(
            std::filesystem::path(Windows_path(ORV_SOURCE)) / "windows" / "orvalinder.bat",
            folder.path() / "orvalinder.bat");
        Started cmd(L"cmd.exe /c orvalinder.bat");
        Dialog d(cmd);
        ASSERT_NE(d.main(), nullptr) << "no window";
        EXPECT_FALSE(folder.exists("temp.txt"));  // deleted before the dialog started
        if (execute) {
            d.click({Ctl::Check10, 0});
            d.click({Ctl::Check12, 6});
            d.post_click({Ctl::Command1, 0});
        } else {
            d.post_click({Ctl::Command2, 0});
        }
        EXPECT_NE(cmd.exit_status(), -1) << "the batch file did not end";
        const std::string interface = folder.read("jwc_temp.txt");
        if (execute) {
            EXPECT_EQ(Lines(interface).front(), "hd");
            EXPECT_EQ(interface, folder.read("temp.txt"));
        } else {
            EXPECT_EQ(interface, kInterface);
            EXPECT_FALSE(folder.exists("temp.txt"));
        }
    }
}

}  // namespace
}  // namespace orv
