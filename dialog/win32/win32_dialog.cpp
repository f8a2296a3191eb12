// The Win32 binding of the condition dialog. Every control is a child window of the main window
// with an identifier of its own (control_ids.h); the frames are group boxes beside the controls
// they hold, so a control is usable only while it and every frame around it are enabled. The
// controls are made in the Tab order, which is the order Windows moves the focus in.
#include "dialog/win32/win32_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/captions.h"
#include "dialog/win32/control_ids.h"
#include "dialog/win32/preview_pane.h"
#include "dialog/win32/wide_text.h"

namespace orv::win32 {
namespace {

// Windows of the main window that show no value of the model.
constexpr int kIdLabel1 = 900;  // "≦Ｘ≦" between the two values of the radius range
constexpr int kIdLine1 = 901;   // the white lines between the columns of the condition frames
constexpr int kIdLine2 = 902;
constexpr int kIdShape3 = 903;  // the circle under the nine base-point buttons

constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT;

// The frame that holds a control directly; Frame3 and Frame4 hold the frames 1, 2 and 5, 6.
std::optional<Ctl> Frame_of(Ctl c) {
    switch (c) {
        case Ctl::Check10:
            return Ctl::Frame1;
        case Ctl::Check11:
        case Ctl::Combo11:
        case Ctl::Text10:
        case Ctl::Command3:
        case Ctl::Shape1:
            return Ctl::Frame2;
        case Ctl::Check12:
            return Ctl::Frame5;
        case Ctl::Check13:
        case Ctl::Combo12:
        case Ctl::Text11:
        case Ctl::Command4:
        case Ctl::Shape2:
            return Ctl::Frame6;
        case Ctl::Option1:
            return Ctl::Frame7;
        case Ctl::Frame1:
        case Ctl::Frame2:
            return Ctl::Frame3;
        case Ctl::Frame5:
        case Ctl::Frame6:
            return Ctl::Frame4;
        default:
            return std::nullopt;
    }
}

// Whether every frame around the control is enabled.
bool Frames_enabled(const DialogState& s, Ctl c) {
    for (std::optional<Ctl> f = Frame_of(c); f; f = Frame_of(*f)) {
        if (!s.enabled({*f, 0})) return false;
    }
    return true;
}

// Every control that has an enabled state, in no particular order.
std::vector<ControlId> Enablable_controls() {
    std::vector<ControlId> all(kTabOrder.begin(), kTabOrder.end());
    all.push_back({Ctl::Text1, 0});
    for (Ctl f : {Ctl::Frame1, Ctl::Frame2, Ctl::Frame3, Ctl::Frame4, Ctl::Frame5, Ctl::Frame6,
                  Ctl::Frame7}) {
        all.push_back({f, 0});
    }
    return all;
}

std::wstring Window_text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

UINT Dpi_of(HWND window) {
    // GetDpiForWindow exists from Windows 10 on; before it every window has the system's.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto get_dpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get_dpi != nullptr && window != nullptr) {
        if (const UINT dpi = get_dpi(window)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The system's proportional Japanese Gothic face at a size in points for a DPI.
HFONT Dialog_font(double points, UINT dpi) {
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(points * dpi / 72.0 + 0.5);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy_s(font.lfFaceName, L"MS UI Gothic");
    return CreateFontIndirectW(&font);
}

BOOL CALLBACK Set_font(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

MainWindow* From_window(HWND window) {
    return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {
    WNDCLASSEXW main_class{};
    main_class.cbSize = sizeof main_class;
    main_class.lpfnWndProc = &MainWindow::Main_procedure;
    main_class.hInstance = instance_;
    main_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main_class.lpszClassName = kMainClass;
    main_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    RegisterClassExW(&main_class);
    WNDCLASSEXW mes_class = main_class;
    mes_class.lpfnWndProc = &MainWindow::Mes_procedure;
    mes_class.lpszClassName = kMesClass;
    RegisterClassExW(&mes_class);

    main_ = CreateWindowExW(kMainExStyle, kMainClass, Wide_from_utf8(kWindowCaption).c_str(),
                            kMainStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr,
                            instance_, this);
    dpi_ = Dpi_of(main_);
    make_fonts();
    create_controls();
    // Made after every other control: its box comes after the buttons in the Tab order.
    preview_ = std::make_unique<PreviewPane>(main_, instance_, tooltip_, session_.model(),
                                             session_.run().state().Work_Path);
    layout();
}

MainWindow::~MainWindow() {
    preview_.reset();
    if (mes_ != nullptr) DestroyWindow(mes_);
    if (main_ != nullptr) DestroyWindow(main_);
    if (font_ != nullptr) DeleteObject(font_);
    if (button_font_ != nullptr) DeleteObject(button_font_);
}

int MainWindow::scaled(int pixels) const {
    return MulDiv(pixels, static_cast<int>(dpi_), 96);
}

HWND MainWindow::control(ControlId c) const {
    return GetDlgItem(main_, Control_id(c));
}

void MainWindow::make_fonts() {
    if (font_ != nullptr) DeleteObject(font_);
    if (button_font_ != nullptr) DeleteObject(button_font_);
    font_ = Dialog_font(kFontPoints, dpi_);
    button_font_ = Dialog_font(kButtonFontPoints, dpi_);
}

void MainWindow::create_controls() {
    auto make = [this](const wchar_t* window_class, const std::string& caption, DWORD style,
                       int id) {
        return CreateWindowExW(
            0, window_class, Wide_from_utf8(caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
            0, 0, main_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    };
    // The controls that take the focus, in the Tab order.
    for (const ControlId& c : kTabOrder) {
        const int id = Control_id(c);
        if (Is_check_box(c.ctl)) {
            make(WC_BUTTONW, Check_box_caption(c.ctl, c.index), BS_3STATE | WS_TABSTOP, id);
            continue;
        }
        switch (c.ctl) {
            case Ctl::Combo11:
            case Ctl::Combo12: {
                HWND combo = make(WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, id);
                for (const char* item : c.index == 0 ? kColourItems : kTypeItems) {
                    SendMessageW(combo, CB_ADDSTRING, 0,
                                 reinterpret_cast<LPARAM>(Wide_from_utf8(item).c_str()));
                }
                break;
            }
            case Ctl::Text10:
            case Ctl::Text11:
                make(WC_EDITW, "", ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, id);
                break;
            case Ctl::Option1:
                make(WC_BUTTONW, "", BS_RADIOBUTTON, id);
                break;
            case Ctl::Command1:
                make(WC_BUTTONW, kCommandCaptions[0], BS_DEFPUSHBUTTON | WS_TABSTOP, id);
                break;
            case Ctl::Command2:
            case Ctl::Command3:
            case Ctl::Command4:
                make(WC_BUTTONW,
                     kCommandCaptions[static_cast<std::size_t>(static_cast<int>(c.ctl) -
                                                               static_cast<int>(Ctl::Command1))],
                     BS_PUSHBUTTON | WS_TABSTOP, id);
                break;
            default:
                break;
        }
    }
    // Beneath them: labels, swatches, the read-only count, the bar and the frames.
    make(WC_STATICW, kRangeLabel, SS_CENTER | SS_CENTERIMAGE, kIdLabel1);
    make(WC_STATICW, "", SS_OWNERDRAW, Control_id({Ctl::Shape1, 0}));
    make(WC_STATICW, "", SS_OWNERDRAW, Control_id({Ctl::Shape2, 0}));
    make(WC_STATICW, "", SS_WHITERECT, kIdLine1);
    make(WC_STATICW, "", SS_WHITERECT, kIdLine2);
    make(WC_EDITW, "", ES_CENTER | ES_READONLY | WS_BORDER, Control_id({Ctl::Text1, 0}));
    make(PROGRESS_CLASSW, "", 0, Control_id({Ctl::ProgressBar1, 0}));
    // Beneath the base-point buttons, and kept from painting over them.
    make(WC_STATICW, "", SS_OWNERDRAW | WS_CLIPSIBLINGS, kIdShape3);
    for (int f = 1; f <= 7; ++f) {
        make(WC_BUTTONW, kFrameCaptions[static_cast<std::size_t>(f - 1)], BS_GROUPBOX,
             Control_id({static_cast<Ctl>(static_cast<int>(Ctl::Frame1) + f - 1), 0}));
    }

    // Tooltips of the boxes that have one.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, main_,
                               nullptr, instance_, nullptr);
    auto add_tip = [this](ControlId c, const char* text) {
        std::wstring wide = Wide_from_utf8(text);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = main_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(c));
        tool.lpszText = wide.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    for (int i = 0; i < 12; ++i) {
        const char* tip = kCheck13Tooltips[static_cast<std::size_t>(i)];
        if (*tip != '\0') add_tip({Ctl::Check13, i}, tip);
    }
    add_tip({Ctl::Check17, 0}, kCheck17Tooltip);

    // orvalinder_mes: no control box, no minimise or maximise button, one centred label.
    mes_ = CreateWindowExW(
        WS_EX_TOOLWINDOW, kMesClass, Wide_from_utf8(kMesWindowDesignCaption).c_str(),
        WS_POPUP | WS_CAPTION | WS_BORDER, 0, 0, 0, 0, main_, nullptr, instance_, nullptr);
    mes_label_ =
        CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0,
                        0, 0, 0, mes_, nullptr, instance_, nullptr);
}

// The window's layout, in pixels at 96 DPI scaled to the window's DPI.
void MainWindow::layout(const RECT* suggested) {
    auto put = [this](HWND window, int x, int y, int w, int h) {
        SetWindowPos(window, nullptr, scaled(x), scaled(y), scaled(w), scaled(h),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    auto put_control = [&](ControlId c, int x, int y, int w, int h) {
        put(control(c), x, y, w, h);
    };
    constexpr int kRow = 24;          // the pitch of the condition rows
    constexpr int kBox = 20;          // the height of a check box
    constexpr int kTitle = 18;        // a frame's caption above its first row
    constexpr int kKindsWidth = 196;  // Frame1 and Frame5
    constexpr int kLeftBox = 96, kLeftControl = 96;
    constexpr int kRightBox = 116, kField = 64, kRangeField = 48, kLabel = 44;
    constexpr int kLeft = kLeftBox + 4 + kLeftControl;
    constexpr int kRight = kRightBox + 4 + kRangeField + 2 + kLabel + 2 + kRangeField;
    constexpr int kConditions = 8 + kLeft + 12 + kRight + 8;  // Frame2 and Frame6
    constexpr int kOuter = 8 + kKindsWidth + 8 + kConditions + 8;
    constexpr int kWidth = 8 + kOuter + 8;

    // A condition frame (Frame3 or Frame4) at y with its kinds and conditions of `rows` rows;
    // returns the y below it.
    auto condition_frame = [&](Ctl outer, Ctl kinds, Ctl conditions, Ctl line_owner, int y,
                               int rows) {
        const int inner_height = kTitle + rows * kRow + 4;
        put_control({outer, 0}, 8, y, kOuter, kTitle + inner_height + 8);
        put_control({kinds, 0}, 16, y + kTitle, kKindsWidth, inner_height);
        const int cx = 16 + kKindsWidth + 8;
        put_control({conditions, 0}, cx, y + kTitle, kConditions, inner_height);
        put(GetDlgItem(main_, line_owner == Ctl::Frame2 ? kIdLine1 : kIdLine2), cx + 8 + kLeft + 5,
            y + kTitle + 14, 2, rows * kRow);
        return y + kTitle + inner_height + 8;
    };
    const int kinds_x = 24, kinds_column = 90;
    const int left_x = 16 + kKindsWidth + 8 + 8;
    const int right_x = left_x + kLeft + 12;
    auto row_y = [&](int top, int row) { return top + kTitle * 2 + row * kRow; };

    // The selection frame: three rows.
    int top = 4;
    for (int i = 0; i < 6; ++i) {
        put_control({Ctl::Check10, i}, kinds_x + (i % 2) * kinds_column, row_y(top, i / 2),
                    kinds_column - 4, kBox);
    }
    auto left_row = [&](int y, ControlId box, ControlId beside, int beside_height) {
        put_control(box, left_x, y, kLeftBox, kBox);
        put_control(beside, left_x + kLeftBox + 4, y - 1, kLeftControl, beside_height);
    };
    left_row(row_y(top, 0), {Ctl::Check11, 0}, {Ctl::Combo11, 0}, 240);
    left_row(row_y(top, 1), {Ctl::Check11, 1}, {Ctl::Combo11, 1}, 240);
    left_row(row_y(top, 2), {Ctl::Check11, 2}, {Ctl::Text10, 0}, 21);
    {
        const int y = row_y(top, 0);
        int x = right_x;
        put_control({Ctl::Check11, 3}, x, y, kRightBox, kBox);
        x += kRightBox + 4;
        put_control({Ctl::Text10, 1}, x, y - 1, kRangeField, 21);
        x += kRangeField + 2;
        put(GetDlgItem(main_, kIdLabel1), x, y, kLabel, kBox);
        x += kLabel + 2;
        put_control({Ctl::Text10, 2}, x, y - 1, kRangeField, 21);
        put_control({Ctl::Check11, 4}, right_x, row_y(top, 1), kRightBox, kBox);
        put_control({Ctl::Text10, 3}, right_x + kRightBox + 4, row_y(top, 1) - 1, kField, 21);
        put_control({Ctl::Check11, 5}, right_x, row_y(top, 2), kRightBox, kBox);
        put_control({Ctl::Command3, 0}, right_x + kRightBox + 4, row_y(top, 2) - 2, 60, 24);
        put_control({Ctl::Shape1, 0}, right_x + kRightBox + 4 + 66, row_y(top, 2) + 3, 14, 14);
    }
    const int output_top =
        condition_frame(Ctl::Frame3, Ctl::Frame1, Ctl::Frame2, Ctl::Frame2, top, 3) + 2;

    // The output frame: six rows.
    top = output_top;
    for (int i = 0; i < 8; ++i) {
        put_control({Ctl::Check12, i}, kinds_x + (i % 2) * kinds_column, row_y(top, i / 2),
                    kinds_column - 4, kBox);
    }
    left_row(row_y(top, 0), {Ctl::Check13, 0}, {Ctl::Combo12, 0}, 240);
    left_row(row_y(top, 1), {Ctl::Check13, 1}, {Ctl::Combo12, 1}, 240);
    const int left_fields[4][2] = {{2, 0}, {3, 1}, {6, 2}, {4, 3}};
    for (int r = 0; r < 4; ++r) {
        left_row(row_y(top, r + 2), {Ctl::Check13, left_fields[r][0]},
                 {Ctl::Text11, left_fields[r][1]}, 21);
    }
    const int right_fields[4][2] = {{7, 4}, {8, 5}, {9, 6}, {10, 7}};
    for (int r = 0; r < 4; ++r) {
        put_control({Ctl::Check13, right_fields[r][0]}, right_x, row_y(top, r), kRightBox, kBox);
        put_control({Ctl::Text11, right_fields[r][1]}, right_x + kRightBox + 4, row_y(top, r) - 1,
                    kField, 21);
    }
    put_control({Ctl::Check13, 5}, right_x, row_y(top, 4), kRightBox, kBox);
    put_control({Ctl::Command4, 0}, right_x + kRightBox + 4, row_y(top, 4) - 2, 60, 24);
    put_control({Ctl::Shape2, 0}, right_x + kRightBox + 4 + 66, row_y(top, 4) + 3, 14, 14);
    put_control({Ctl::Check13, 11}, right_x, row_y(top, 5), kRightBox, kBox);
    const int options_top =
        condition_frame(Ctl::Frame4, Ctl::Frame5, Ctl::Frame6, Ctl::Frame6, top, 6) + 2;

    // The base point on the left, the two modes on the right.
    put_control({Ctl::Check1, 0}, 16, options_top, 180, kBox);
    constexpr int kPad = 96, kCell = 30, kOption = 14;
    const int pad_x = 24, pad_y = options_top + kBox + 2;
    put_control({Ctl::Frame7, 0}, pad_x, pad_y - 6, kPad, kPad + 6);
    // The circle through the middles of the outer buttons, the buttons on the grid's points.
    const int centre_x = pad_x + kPad / 2, centre_y = pad_y + kPad / 2;
    put(GetDlgItem(main_, kIdShape3), centre_x - kCell, centre_y - kCell, 2 * kCell, 2 * kCell);
    for (int i = 0; i < 9; ++i) {
        const int column = i % 3, row_from_top = 2 - i / 3;
        put_control({Ctl::Option1, i}, centre_x + (column - 1) * kCell - kOption / 2,
                    centre_y + (row_from_top - 1) * kCell - kOption / 2, kOption, kOption);
    }
    put_control({Ctl::Check17, 0}, 260, options_top, 220, kBox);
    put_control({Ctl::Check18, 0}, 260, options_top + kRow, 220, kBox);

    // "実行", "中止" and Text1, then the bar along the bottom edge.
    const int buttons_top = pad_y + kPad + 8;
    put_control({Ctl::Command1, 0}, 16, buttons_top, 84, 26);
    put_control({Ctl::Command2, 0}, 108, buttons_top, 84, 26);
    put_control({Ctl::Text1, 0}, kWidth - 16 - 160, buttons_top + 3, 160, 21);
    const int bar_top = buttons_top + 26 + 8;
    // The preview to the right of the conditions, which keep their layout; the window grows by
    // it, and the bar runs along the whole bottom edge.
    constexpr int kPreviewWidth = 440;
    constexpr int kWindowWidth = kWidth + kPreviewWidth + 8;
    if (preview_) {
        const RECT area{scaled(kWidth), scaled(14), scaled(kWidth + kPreviewWidth),
                        scaled(buttons_top + 26)};
        preview_->place(area, dpi_);
    }
    put_control({Ctl::ProgressBar1, 0}, 0, bar_top, kWindowWidth, 12);
    const int height = bar_top + 12;

    // Fonts: the dialog's, and the smaller one of the two buttons.
    EnumChildWindows(main_, &Set_font, reinterpret_cast<LPARAM>(font_));
    for (Ctl c : {Ctl::Command1, Ctl::Command2}) {
        SendMessageW(control({c, 0}), WM_SETFONT, reinterpret_cast<WPARAM>(button_font_), FALSE);
    }
    SendMessageW(mes_label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    // The window's size for that client area, at the centre of the work area; moved to a monitor
    // of another DPI, where the system suggests.
    RECT frame{0, 0, scaled(kWindowWidth), scaled(height)};
    AdjustWindowRectEx(&frame, kMainStyle, FALSE, kMainExStyle);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (suggested != nullptr) {
        SetWindowPos(main_, nullptr, suggested->left, suggested->top, w, h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(main_, nullptr, work.left + (work.right - work.left - w) / 2,
                     work.top + (work.bottom - work.top - h) / 2, w, h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // orvalinder_mes: 5805 x 480 twips, at the centre of the screen.
    const int mes_w = scaled(387), mes_h = scaled(32);
    SetWindowPos(mes_, nullptr, work.left + (work.right - work.left - mes_w) / 2,
                 work.top + (work.bottom - work.top - mes_h) / 2, mes_w, mes_h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT mes_client{};
    GetClientRect(mes_, &mes_client);
    SetWindowPos(mes_label_, nullptr, 0, 0, mes_client.right, mes_client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(main_, nullptr, TRUE);
}

// ---- start, loop, end -------------------------------------------------------------------------

int MainWindow::run() {
    session_.start();
    show_all();
    ShowWindow(main_, SW_SHOWNORMAL);
    UpdateWindow(main_);
    MSG message;
    while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (arrow_on_option(message)) continue;
        if (preview_->pre_translate(message)) continue;
        if (IsDialogMessageW(main_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return exit_status_;
}

void MainWindow::end_if_ended() {
    if (!session_.ended() || ended_) return;
    ended_ = true;
    exit_status_ = session_.exit_status();
    ShowWindow(mes_, SW_HIDE);
    ShowWindow(main_, SW_HIDE);
    PostQuitMessage(exit_status_);
}

void MainWindow::press_execute() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const bool taken = session_.press_execute().has_value();
    SetCursor(previous);
    // Clicks and keys that arrived while the run went on are not for the window as it is now.
    MSG stale;
    while (PeekMessageW(&stale, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&stale, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    if (taken) end_if_ended();
}

void MainWindow::press_abort() {
    if (session_.press_abort()) end_if_ended();
}

// The arrow keys on a base-point button move over the 3 x 3 grid (column index % 3, row
// index / 3 from the bottom): the neighbour is selected and takes the focus.
bool MainWindow::arrow_on_option(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    const int id = GetDlgCtrlID(message.hwnd);
    const int first = Control_id({Ctl::Option1, 0});
    if (GetParent(message.hwnd) != main_ || id < first || id > first + 8) return false;
    const int from = id - first;
    int to = -1;
    switch (message.wParam) {
        case VK_LEFT:
            to = Option1_neighbour(from, -1, 0);
            break;
        case VK_RIGHT:
            to = Option1_neighbour(from, 1, 0);
            break;
        case VK_UP:
            to = Option1_neighbour(from, 0, 1);
            break;
        case VK_DOWN:
            to = Option1_neighbour(from, 0, -1);
            break;
        default:
            return false;
    }
    if (to >= 0) {
        session_.model().set_option(to, true);
        changed({Ctl::Option1, to});
        SetFocus(control({Ctl::Option1, to}));
    }
    return true;
}

// ---- window procedures -------------------------------------------------------------------------

LRESULT CALLBACK MainWindow::Main_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->main_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    MainWindow* self = From_window(window);
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    return self->handle(message, w, l);
}

LRESULT CALLBACK MainWindow::Mes_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // The message window has no behaviour of its own; it cannot be closed by the user.
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(window, message, w, l);
}

LRESULT MainWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
            return 0;
        case WM_DRAWITEM:
            draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            return TRUE;
        case WM_CLOSE:
            if (session_.request_close()) end_if_ended();
            return 0;
        case WM_ACTIVATE:
            // As a dialog does: the control that had the focus gets it back when the window is
            // active again (after a message box, the colour dialog, another program).
            if (LOWORD(w) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(main_, focus)) focus_before_ = focus;
            } else if (focus_before_ != nullptr && IsWindow(focus_before_)) {
                SetFocus(focus_before_);
            } else {
                SetFocus(control(kTabOrder.front()));
            }
            return 0;
        case WM_DPICHANGED:
            dpi_ = HIWORD(w);
            make_fonts();
            layout(reinterpret_cast<const RECT*>(l));
            return 0;
        default:
            return DefWindowProcW(main_, message, w, l);
    }
}

void MainWindow::command(int id, int notification, HWND window) {
    if (showing_) return;
    if (preview_->command(id, notification)) return;
    if (id == kIdOk) {
        if (notification == BN_CLICKED) press_execute();
        return;
    }
    if (id == kIdCancel) {
        if (notification == BN_CLICKED) press_abort();
        return;
    }
    const int base = id - 1000;
    if (base < 0 || window == nullptr) return;
    const ControlId c{static_cast<Ctl>(base / 32), base % 32};
    DialogModel& model = session_.model();
    if (Is_check_box(c.ctl)) {
        if (notification != BN_CLICKED) return;
        model.click_check(c.ctl, c.index);
        changed(c);
        return;
    }
    switch (c.ctl) {
        case Ctl::Option1:
            if (notification != BN_CLICKED) return;
            model.set_option(c.index, true);
            changed(c);
            return;
        case Ctl::Combo11:
        case Ctl::Combo12:
            if (notification != CBN_SELCHANGE) return;
            model.set_combo(c.ctl, c.index,
                            static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0)));
            changed(c);
            return;
        case Ctl::Text10:
        case Ctl::Text11:
            // Every change of the text reaches the model, however it came (typing, a paste, an
            // input method, a message from another program); the field then shows the model's.
            if (notification != EN_CHANGE) return;
            model.set_text(c.ctl, c.index, Utf8_from_wide(Window_text(window)));
            changed(c);
            return;
        case Ctl::Command3:
        case Ctl::Command4:
            if (notification == BN_CLICKED) model.click_colour_button(c.ctl);
            return;
        default:
            return;
    }
}

void MainWindow::draw_item(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const DialogState& s = session_.model().state();
    HGDIOBJ old_pen = nullptr, old_brush = nullptr;
    HBRUSH fill = nullptr;
    if (static_cast<int>(item.CtlID) == kIdShape3) {
        // The circle outline under the base-point buttons.
        old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    } else {
        // A swatch: a small filled circle without border; the value has red in its lowest byte,
        // as a COLORREF has.
        const Swatch& swatch =
            static_cast<int>(item.CtlID) == Control_id({Ctl::Shape1, 0}) ? s.Shape1 : s.Shape2;
        fill = CreateSolidBrush(static_cast<COLORREF>(swatch.colour) & 0xFFFFFFU);
        old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
        old_brush = SelectObject(dc, fill);
    }
    Ellipse(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (fill != nullptr) DeleteObject(fill);
}

// ---- the view -----------------------------------------------------------------------------------

void MainWindow::show_all() {
    for (const ControlId& c : kTabOrder) changed(c);
    for (Ctl c : {Ctl::Text1, Ctl::Shape1, Ctl::Shape2, Ctl::ProgressBar1, Ctl::Mes_Window}) {
        changed({c, 0});
    }
    show_enabled_states();
}

void MainWindow::show_enabled_states() {
    const DialogState& s = session_.model().state();
    for (const ControlId& c : Enablable_controls()) {
        EnableWindow(control(c), s.enabled(c) && Frames_enabled(s, c.ctl));
    }
}

void MainWindow::changed(ControlId c) {
    const DialogState& s = session_.model().state();
    HWND window = control(c);
    const auto i = static_cast<std::size_t>(c.index);
    showing_ = true;
    if (const CheckBox* box = s.check_box(c.ctl, c.index)) {
        // 0, 1 and the greyed 2 are BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE.
        SendMessageW(window, BM_SETCHECK, static_cast<WPARAM>(box->value), 0);
    }
    switch (c.ctl) {
        case Ctl::Combo11:
        case Ctl::Combo12: {
            const ComboBox& combo = c.ctl == Ctl::Combo11 ? s.Combo11[i] : s.Combo12[i];
            if (SendMessageW(window, CB_GETCURSEL, 0, 0) != combo.selected) {
                SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(combo.selected), 0);
            }
            break;
        }
        case Ctl::Text10:
        case Ctl::Text11:
        case Ctl::Text1: {
            const TextBox& box = c.ctl == Ctl::Text10   ? s.Text10[i]
                                 : c.ctl == Ctl::Text11 ? s.Text11[i]
                                                        : s.Text1;
            const std::wstring text = Wide_from_utf8(box.text);
            if (Window_text(window) != text) SetWindowTextW(window, text.c_str());
            break;
        }
        case Ctl::Option1: {
            // The group has one Tab stop: the selected button, or the first of the Tab order
            // while none is.
            const auto* first = std::find(s.Option1.begin(), s.Option1.end(), true);
            const int stop = first != s.Option1.end() ? static_cast<int>(first - s.Option1.begin())
                                                      : First_option_in_tab_order();
            for (int k = 0; k < 9; ++k) {
                HWND option = control({Ctl::Option1, k});
                SendMessageW(option, BM_SETCHECK,
                             s.Option1[static_cast<std::size_t>(k)] ? BST_CHECKED : BST_UNCHECKED,
                             0);
                LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
                style = k == stop ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP});
                SetWindowLongPtrW(option, GWL_STYLE, style);
            }
            break;
        }
        case Ctl::Shape1:
        case Ctl::Shape2: {
            const Swatch& swatch = c.ctl == Ctl::Shape1 ? s.Shape1 : s.Shape2;
            ShowWindow(window, swatch.visible ? SW_SHOWNA : SW_HIDE);
            InvalidateRect(window, nullptr, TRUE);
            break;
        }
        case Ctl::ProgressBar1: {
            const ProgressBar& bar = s.ProgressBar1;
            SendMessageW(window, PBM_SETRANGE32, 0, bar.max);
            // The themed bar glides to a higher value over a few timer ticks, which a run does
            // not give it; a step back is drawn at once.
            if (bar.value < bar.max) SendMessageW(window, PBM_SETPOS, bar.value + 1, 0);
            SendMessageW(window, PBM_SETPOS, bar.value, 0);
            ShowWindow(window, bar.visible ? SW_SHOWNA : SW_HIDE);
            break;
        }
        case Ctl::Mes_Window: {
            const MessageWindow& mes = s.Mes_Window;
            SetWindowTextW(mes_, Wide_from_utf8(mes.caption).c_str());
            SetWindowTextW(mes_label_, Wide_from_utf8(mes.label).c_str());
            if (mes.visible && !IsWindowVisible(mes_)) {
                ShowWindow(mes_, SW_SHOWNOACTIVATE);
            } else if (!mes.visible && IsWindowVisible(mes_)) {
                ShowWindow(mes_, SW_HIDE);
            }
            UpdateWindow(mes_);
            break;
        }
        default:
            break;
    }
    showing_ = false;
    if (preview_ && preview::Affects_preview(c.ctl)) preview_->conditions_changed();
    if (c.ctl >= Ctl::Frame1 && c.ctl <= Ctl::Frame7) {
        show_enabled_states();
    } else if (window != nullptr && c.ctl != Ctl::Option1 && c.ctl != Ctl::Shape1 &&
               c.ctl != Ctl::Shape2 && c.ctl != Ctl::ProgressBar1) {
        EnableWindow(window, s.enabled(c) && Frames_enabled(s, c.ctl));
    }
}

void MainWindow::message_box(const Message& message) {
    const std::string text =
        Message_text(message, Utf8_from_wide(Wide_from_ansi(message.file_line)), LineEnd::CrLf);
    // Before the window is shown (a saved multiple-circle mode at start-up) the box stands alone.
    MessageBoxW(IsWindowVisible(main_) ? main_ : nullptr, Wide_from_utf8(text).c_str(),
                Wide_from_utf8(kWindowCaption).c_str(), MB_OK | MB_ICONWARNING);
}

std::optional<std::int32_t> MainWindow::choose_colour(std::int32_t current) {
    static COLORREF custom[16] = {};
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = main_;
    dialog.rgbResult = static_cast<COLORREF>(current) & 0xFFFFFFU;
    dialog.lpCustColors = custom;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&dialog)) return std::nullopt;
    return static_cast<std::int32_t>(dialog.rgbResult & 0xFFFFFFU);
}

void MainWindow::beep() {
    MessageBeep(MB_OK);
}

void MainWindow::set_focus(ControlId c) {
    if (HWND window = control(c)) SetFocus(window);
}

void MainWindow::caret_to_end(ControlId c) {
    if (HWND window = control(c)) {
        const LPARAM end = GetWindowTextLengthW(window);
        SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(end), end);
    }
}

void MainWindow::paint_now() {
    // The run reads, converts and writes without returning to the message loop: paint what it
    // changed, and leave the user's input waiting.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

void MainWindow::close_window() {
    ShowWindow(mes_, SW_HIDE);
    ShowWindow(main_, SW_HIDE);
}

int Run_program(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    MainWindow window(instance);
    return window.run();
}

}  // namespace orv::win32
