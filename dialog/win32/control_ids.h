// The child-window identifiers of the Win32 dialog's controls, shared with the test that drives
// the window from another process.
#pragma once

#include "dialog/dialog_state.h"

namespace orv::win32 {

// "実行" and "中止" take the identifiers that Enter and Esc send (IDOK, IDCANCEL); every other
// control one of its own, by name and index.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

constexpr int Control_id(ControlId c) {
    if (c.ctl == Ctl::Command1) return kIdOk;
    if (c.ctl == Ctl::Command2) return kIdCancel;
    return 1000 + static_cast<int>(c.ctl) * 32 + c.index;
}

// The preview pane's windows: the drawing, the counts line under it and the 黒背景 box.
constexpr int kIdPreviewCanvas = 960;
constexpr int kIdPreviewCounts = 961;
constexpr int kIdPreviewBlack = 962;

// The window class of the main window orvalinder and of the message window orvalinder_mes.
inline constexpr const wchar_t* kMainClass = L"orvalinder";
inline constexpr const wchar_t* kMesClass = L"orvalinder_mes";
// The window class of the preview pane's drawing.
inline constexpr const wchar_t* kPreviewClass = L"orvalinder_preview";

}  // namespace orv::win32
