// The run sequence behind the dialog's buttons: start-up, "実行", "中止" and closing the window,
// and how each way of ending is reported to whoever started the tool.
#pragma once

#include <cstdint>
#include <functional>

#include "core/run_state.h"
#include "dialog/view.h"
#include "hostio/reader.h"
#include "hostio/writer.h"

namespace orv {

class DialogModel;
class ReductionProgress;
struct DialogState;

// How a press of "実行" (or an abort) ended. Every outcome but Refused ends the tool.
enum class RunOutcome {
    Refused,           // the conditions were refused; the dialog stays open
    Completed,         // "temp.txt" and "orvalinder.dat" were written
    SettingsNotSaved,  // "temp.txt" was written, "orvalinder.dat" could not be
    UnexpectedData,    // "jwc_temp.txt" held a line the tool does not know, or an element whose
                       // figure's numbers would not be finite; nothing written
    FileError,         // "jwc_temp.txt" or "orvalinder.dat" could not be read, or "temp.txt"
                       // not written; nothing written
    OutOfMemory,       // the memory ran out; nothing written
    Aborted,           // "中止" or the window closed; nothing written
};

// The process exit status of each outcome, the same for every front end: 0 completed,
// 1 refused or aborted (nothing read or written), 2 unexpected data in "jwc_temp.txt",
// 3 a file that could not be read or written, or the memory ran out.
int Exit_status(RunOutcome outcome);

// The message of unexpected data in the interface file, as the run shows it.
Message Unexpected_data_message(const ReadResult& read);

// The conversion of a press of "実行" into rs's result: with "図形削除のみ" ticked the reduction,
// which reports to `reduction` (none when null); else a selection pass per ticked kind, in kind
// order. Before each pass `before_pass` is told the kind; false from it stops before that pass.
void Convert_press(RunState& rs, const DialogState& dlg, std::int16_t base_point,
                   ReductionProgress* reduction,
                   const std::function<bool(std::uint8_t kind)>& before_pass);

// The steps themselves. A Run does not guard against being started twice: DialogSession keeps
// the one run per process.
class Run {
  public:
    explicit Run(DialogModel& dialog) : dialog_(dialog) {}

    // The main window's Load: prepares the run state and restores the saved dialog. False when
    // "orvalinder.dat" is a pipe or a device rather than a file: the user has been told, and
    // the dialog keeps its start state.
    bool Start_up();
    // Click of "実行".
    RunOutcome Execute();
    // Click of "中止", or the window closed: ends without reading or writing anything.
    RunOutcome Abort();

    RunState& state() { return rs_; }
    // The base point the last press of "実行" took (kept from press to press while "基点固定"
    // is unticked).
    std::int16_t base_point() const { return base_point_; }
    // What the writer of "temp.txt" reported, once Execute has reached it.
    const WriteResult& written() const { return written_; }

  private:
    RunOutcome Execute_steps();
    void Orvalinder_works();

    DialogModel& dialog_;
    RunState rs_;
    std::int16_t base_point_ = 0;
    WriteResult written_;
};

}  // namespace orv
