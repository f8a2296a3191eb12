// The preview pane of the Win32 dialog: the drawing as the run would leave it, painted with GDI
// from the preview's paint list, with wheel zoom, drag, fit, the counts line and the 黒背景 box.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dialog/model.h"
#include "preview/pane.h"
#include "preview/worker.h"

namespace orv::win32 {

class Renderer;

// Three child windows of the dialog: the canvas, the counts line under it and the 黒背景 box
// beside that (made after every other control, so the box comes after the buttons in the Tab
// order). Previews are made on the preview's thread and painted into bitmaps on a thread of the
// pane's own; the dialog's thread only asks and shows what has come.
class PreviewPane {
  public:
    // Reads work_path + "jwc_temp.txt" on the preview's thread when the first preview is asked
    // for; the dialog's model is read at each request.
    PreviewPane(HWND parent, HINSTANCE instance, HWND tooltip, const DialogModel& model,
                std::string work_path);
    ~PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    // A condition changed: a preview of the dialog as it stands once the rules of the current
    // message have run is asked for.
    void conditions_changed();
    // The pane's place in the dialog's client area, in pixels at the dialog's DPI.
    void place(const RECT& area, UINT dpi);
    // A message of the dialog's loop before it is dispatched: the wheel over the canvas zooms
    // it whichever control has the focus. True where the message was taken.
    bool pre_translate(const MSG& message);
    // A WM_COMMAND of the dialog for one of the pane's controls. True where it was.
    bool command(int id, int notification);

  private:
    static LRESULT CALLBACK Canvas_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT canvas_message(UINT message, WPARAM w, LPARAM l);
    void take_latest();
    void take_image();
    void render();
    void paint(HDC dc);
    void show_note();
    // The counts line broken where the line's width needs it, at its separators only.
    void show_counts();

    HWND canvas_ = nullptr;
    HWND counts_ = nullptr;
    HWND black_ = nullptr;
    const DialogModel& model_;
    preview::PaneView pane_;
    preview::Background background_ = preview::Background::White;
    UINT dpi_ = 96;
    bool asking_ = false;
    bool dragging_ = false;
    POINT press_{};
    POINT drag_{};
    std::uint64_t shown_number_ = 0;
    HBITMAP image_ = nullptr;
    preview::View image_view_;
    std::uint64_t image_number_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<preview::PreviewWorker> worker_;  // last: it calls back into the pane
};

}  // namespace orv::win32
