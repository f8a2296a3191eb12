// The Win32 binding of the condition dialog: the main window orvalinder and the message window
// orvalinder_mes, made with the wide-character API and the common controls.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "dialog/view.h"
#include "run/session.h"

namespace orv::win32 {

class PreviewPane;

// The main window. It shows the model's state and hands every user event to the model or the
// session; no rule of the dialog is decided here.
class MainWindow : public DialogView {
  public:
    explicit MainWindow(HINSTANCE instance);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The main window's Load, then the window shown at the centre of the screen and the
    // message loop until the tool ends; returns the process exit status.
    int run();

    // DialogView
    void message_box(const Message& message) override;
    std::optional<std::int32_t> choose_colour(std::int32_t current) override;
    void beep() override;
    void set_focus(ControlId control) override;
    void caret_to_end(ControlId control) override;
    void changed(ControlId control) override;
    void paint_now() override;
    void close_window() override;

  private:
    static LRESULT CALLBACK Main_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK Mes_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);

    void create_controls();
    // Places every control for the window's DPI and sizes the window: at the centre of the work
    // area, or at the place the system suggests when the DPI changed.
    void layout(const RECT* suggested = nullptr);
    void make_fonts();
    void show_all();
    void show_enabled_states();
    void command(int id, int notification, HWND control);
    bool arrow_on_option(const MSG& message);
    void press_execute();
    void press_abort();
    void end_if_ended();
    void draw_item(const DRAWITEMSTRUCT& item);
    HWND control(ControlId c) const;
    int scaled(int pixels_at_96) const;

    HINSTANCE instance_;
    HWND main_ = nullptr;
    HWND mes_ = nullptr;        // orvalinder_mes
    HWND mes_label_ = nullptr;  // its Label1
    HWND tooltip_ = nullptr;
    HWND focus_before_ = nullptr;  // the control that had the focus when the window went inactive
    HFONT font_ = nullptr;
    HFONT button_font_ = nullptr;
    UINT dpi_ = 96;
    bool showing_ = false;  // the model's state is being shown: notifications are not events
    bool ended_ = false;
    int exit_status_ = 1;
    std::unique_ptr<PreviewPane> preview_;  // the drawing as the run would leave it
    DialogSession session_{*this};
};

// The program: common controls, the main window and its message loop.
int Run_program(HINSTANCE instance);

}  // namespace orv::win32
