// One condition dialog from start-up to its end, without a toolkit: the model, the run and the
// guard that keeps to one run per process.
#pragma once

#include <optional>

#include "dialog/model.h"
#include "dialog/view.h"
#include "run/run.h"

namespace orv {

// What every front end shares between its window and the run. A binding implements DialogView,
// makes a session on it, calls start() before it shows the window, forwards each user event
// (value changes and clicks to model(), the buttons and the close request here) and ends the
// program with exit_status() once ended() is true. It decides nothing itself.
class DialogSession {
  public:
    explicit DialogSession(DialogView& view) : model_(view), run_(model_) {}
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    DialogModel& model() { return model_; }
    const DialogModel& model() const { return model_; }
    Run& run() { return run_; }

    // The main window's Load: the run state prepared and the saved conditions restored (a
    // saved multiple-circle mode shows its message box here, before the window is shown).
    // False when "orvalinder.dat" is a pipe or a device: the user has been told, and the
    // dialog opens in its start state.
    bool start() { return run_.Start_up(); }

    // Click of "実行". While a run is going on (a click that a toolkit delivers from inside the
    // run) or once the tool has ended, the press does nothing and gives nothing; otherwise the
    // outcome of the press: Refused keeps the dialog open, any other ends the tool.
    std::optional<RunOutcome> press_execute();
    // Click of "中止", or Esc: ends the tool at once, unless a run is going on or it has ended.
    std::optional<RunOutcome> press_abort();
    // The window is asked to close. During a run the request is ignored (false): the run ends
    // the tool itself. Otherwise the tool ends as by "中止" (if it has not already) and the
    // window may close (true).
    bool request_close();

    bool running() const { return running_; }
    bool ended() const { return outcome_.has_value(); }
    // How the tool ended, once ended().
    std::optional<RunOutcome> outcome() const { return outcome_; }
    // The process exit status of the ending (Exit_status); 1, as for an abort, before it.
    int exit_status() const;

  private:
    DialogModel model_;
    Run run_;
    bool running_ = false;
    std::optional<RunOutcome> outcome_;
};

}  // namespace orv
