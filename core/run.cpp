// The run sequence: start-up, the steps behind "実行", and the ways of ending without a result.
#include "core/run.h"

#include <cmath>
#include <string>

#include "convert/convert.h"
#include "core/conversions.h"
#include "dialog/model.h"
#include "dialog/settings.h"
#include "dialog/validation.h"
#include "hostio/reader.h"
#include "hostio/writer.h"

namespace orv {
namespace {

constexpr const char* kUnexpectedData = "想定以外のデータが含まれています。\r\n";
constexpr const char* kSettingsNotSaved =
    "\r\n変換結果は書き込みましたが、条件の設定は保存されていません。";

// The reader's progress, shown on ProgressBar1 and Text1 of the dialog.
class DialogReadProgress : public ReadProgress {
public:
    explicit DialogReadProgress(DialogModel& dialog) : dialog_(dialog) {}
    void line_count(std::int32_t lines) override {
        // A bar needs a maximum above its minimum of 0, even for an empty file.
        dialog_.set_progress_max(lines > 0 ? lines : 1);
        // Reading is the longest step on a large drawing: the bar shows from its start, not
        // only from the conversion on.
        dialog_.set_progress_visible(true);
    }
    void at_line(std::int32_t line_number, double body_count) override {
        dialog_.set_progress_value(line_number);
        dialog_.set_text1(Num_Str(body_count));
        dialog_.view().paint_now();
    }
    void finished() override { dialog_.hide_message_window(); }

private:
    DialogModel& dialog_;
};

}  // namespace

void Run::Start_up() {
    rs_.empty_lists();
    rs_.Pi_Value = 4 * std::atan(1.0);
    rs_.Work_Path.clear();
    Settings_Load(dialog_, rs_.Work_Path);
}

RunOutcome Run::Execute() {
    // One run per process: a second press (a toolkit delivering a queued click) does nothing.
    if (ran_) return RunOutcome::Completed;
    const DialogState& dlg = dialog_.state();
    DialogView& view = dialog_.view();

    if (dlg.Check1.ticked()) {
        for (int i = 0; i < 9; ++i) {
            if (dlg.Option1[static_cast<std::size_t>(i)]) {
                rs_.Base_Point = static_cast<std::int16_t>(i);
                break;
            }
        }
    }

    if (dlg.Check17.ticked()) {
        rs_.Input_OK = true;
    } else {
        Input_Check(dialog_, rs_);
    }
    if (!rs_.Input_OK) {
        view.message_box({rs_.Err_Mes[static_cast<std::size_t>(rs_.Err_No)], {}});
        return RunOutcome::Refused;
    }
    ran_ = true;

    DialogReadProgress progress(dialog_);
    ReadResult read = Jwc_temp_read(rs_, progress);
    if (read.status == ReadStatus::UnexpectedData) {
        view.message_box({kUnexpectedData, read.bad_line});
        view.close_window();
        return RunOutcome::UnexpectedData;
    }
    if (read.status == ReadStatus::FileError) {
        view.message_box({read.error, {}});
        view.close_window();
        return RunOutcome::FileError;
    }

    Orvalinder_works();

    WriteResult written = Temp_text_Write(rs_, dlg.Check17.value, dlg.Check18.value);
    if (!written.ok) {
        // Without a result the saved conditions would describe a run that never happened.
        view.message_box({written.error, {}});
        view.close_window();
        return RunOutcome::FileError;
    }

    std::string error;
    RunOutcome outcome = RunOutcome::Completed;
    if (!Settings_Save(dlg, rs_.Work_Path, error)) {
        view.message_box({error + kSettingsNotSaved, {}});
        outcome = RunOutcome::SettingsNotSaved;
    }
    view.close_window();
    return outcome;
}

RunOutcome Run::Abort() {
    dialog_.view().close_window();
    return RunOutcome::Aborted;
}

void Run::Orvalinder_works() {
    const DialogState& dlg = dialog_.state();
    dialog_.set_progress_max(5);
    dialog_.set_progress_visible(true);
    rs_.Dim_Suffix = dlg.Check13[11].value != 0 ? "z3\r\n" : "";

    if (dlg.Check17.ticked()) {
        Tazyu_Del(rs_, dialog_);
        return;
    }
    Search_Condition_Input_works(rs_, dlg);
    Output_Condition_works(rs_, dlg);
    for (std::uint8_t kind = 0; kind <= 5; ++kind) {
        if (!dlg.Check10[kind].ticked()) continue;
        dialog_.set_progress_value(kind);
        dialog_.view().paint_now();
        Selection_pass(rs_, dlg, kind);
    }
}

}  // namespace orv
