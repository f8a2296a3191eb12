// What the dialog model and the run know of a window toolkit. Each binding implements it; the
// tests and the headless runner use views of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/dialog_state.h"

namespace orv {

// A message for a modal warning box titled with the window caption and with one OK button.
struct Message {
    std::string text;       // UTF-8
    std::string file_line;  // bytes of a file line in the system's ANSI code page, shown after text
};

// How a platform ends the lines of the text in its message boxes.
enum class LineEnd { Lf, CrLf };

// The whole text of a message box, UTF-8: the message's text, then its file line as the
// platform decoded it from the ANSI code page; every line end of both (CR LF, or a CR or an LF
// alone) as the platform wants it.
std::string Message_text(const Message& message, std::string_view decoded_file_line, LineEnd ends);

class DialogView {
  public:
    virtual ~DialogView() = default;

    // Modal warning box; returns when the user has closed it.
    virtual void message_box(const Message& message) = 0;
    // Modal colour dialog: the chosen colour, red in the lowest byte, or nothing if cancelled.
    virtual std::optional<std::int32_t> choose_colour(std::int32_t current) = 0;
    virtual void beep() = 0;
    virtual void set_focus(ControlId control) = 0;
    virtual void caret_to_end(ControlId control) = 0;
    // The model changed this control's state (value, text, enabled, visible, progress, the
    // message window): show it as the model now holds it.
    virtual void changed(ControlId control) = 0;
    // During a run, which does not return to the event loop: paint what changed, handling no
    // user input. Called at a bounded rate.
    virtual void paint_now() = 0;
    // Unload the main window: the run is over, or the user aborted.
    virtual void close_window() = 0;
};

// A view without a window: every call does nothing and the colour dialog is always cancelled.
// The headless runner and the fuzz targets build on it.
class HeadlessView : public DialogView {
  public:
    void message_box(const Message&) override {}
    std::optional<std::int32_t> choose_colour(std::int32_t) override { return std::nullopt; }
    void beep() override {}
    void set_focus(ControlId) override {}
    void caret_to_end(ControlId) override {}
    void changed(ControlId) override {}
    void paint_now() override {}
    void close_window() override {}
};

}  // namespace orv
