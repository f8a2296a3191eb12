// The run sequence behind the dialog's buttons: start-up, "実行", "中止" and closing the window.
#pragma once

#include "core/run_state.h"

namespace orv {

class DialogModel;

// How a press of "実行" (or an abort) ended. Every outcome but Refused ends the tool.
enum class RunOutcome {
    Refused,           // the conditions were refused; the dialog stays open
    Completed,         // "temp.txt" and "orvalinder.dat" were written
    SettingsNotSaved,  // "temp.txt" was written, "orvalinder.dat" could not be
    UnexpectedData,    // "jwc_temp.txt" held a line the tool does not know; nothing written
    FileError,         // "jwc_temp.txt" could not be read or "temp.txt" written; nothing written
    Aborted,           // "中止" or the window closed; nothing written
};

class Run {
  public:
    explicit Run(DialogModel& dialog) : dialog_(dialog) {}

    // The main window's Load: prepares the run state and restores the saved dialog.
    void Start_up();
    // Click of "実行".
    RunOutcome Execute();
    // Click of "中止", or the window closed: ends without reading or writing anything.
    RunOutcome Abort();

    RunState& state() { return rs_; }

  private:
    void Orvalinder_works();

    DialogModel& dialog_;
    RunState rs_;
    bool ran_ = false;
};

}  // namespace orv
