// The run sequence: start-up, the steps behind "実行", and the ways of ending without a result.
#include "run/run.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "convert/convert.h"
#include "core/conversions.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/parallel.h"
#include "dialog/conditions.h"
#include "dialog/model.h"
#include "dialog/settings.h"
#include "dialog/validation.h"
#include "hostio/reader.h"
#include "hostio/writer.h"
#include "run/progress.h"

namespace orv {
namespace {

constexpr const char* kUnexpectedData = "想定以外のデータが含まれています。";
// How much of an offending line a message shows. A line can be megabytes long (a binary file
// under the interface file's name is often one line); a message box of all of it could not be
// read, or even shown.
constexpr std::size_t kShownLineBytes = 256;
constexpr const char* kInputChanged =
    "「jwc_temp.txt」を読み込めませんでした。\r\n読み込みの途中でファイルの大きさが変わりました。";
constexpr const char* kOutOfMemory = "メモリが足りません。";
constexpr const char* kNotFinite =
    "座標、半径、又は角度の計算結果が大きすぎるため、図形を出力できません。";
constexpr const char* kSettingsNotSaved =
    "\r\n変換結果は書き込みましたが、条件の設定は保存されていません。";

// Lead bytes of the two-byte characters of Shift_JIS, so that a cut line keeps whole
// characters.
bool Is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

// The reader's reason where the line alone does not show it, then the line as read, cut after
// kShownLineBytes with a note that says so. Control bytes (a NUL would end the text of many
// message boxes) are shown as "?"; none of them is part of a two-byte character.
Message Unexpected_data_message(const ReadResult& read) {
    Message m{kUnexpectedData, {}};
    if (!read.error.empty()) m.text += "\r\n" + read.error;
    if (read.error.empty() || !read.bad_line.empty()) m.text += "\r\n";
    // The reader keeps only the start of a long line, and says how long it was.
    static_assert(kShownLineBytes < kBadLineKept);
    const std::string& line = read.bad_line;
    const std::size_t whole = std::max(read.bad_line_bytes, line.size());
    std::size_t shown = 0;
    while (shown < line.size()) {
        const std::size_t length = Is_lead_byte(static_cast<unsigned char>(line[shown])) ? 2 : 1;
        if (shown + length > kShownLineBytes) break;
        shown += length;
    }
    shown = std::min(shown, line.size());
    if (shown < whole) {
        m.text += "（" + Num_Str(static_cast<long long>(whole)) +
                  " バイトの長い行のため、先頭の部分だけを示します。）\r\n";
    }
    m.file_line.reserve(shown + 3);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        m.file_line.push_back(c < 0x20 || c == 0x7F ? '?' : line[i]);
    }
    if (shown < whole) m.file_line += "...";
    return m;
}

namespace {

// Gives back the memory of the lists and texts of a run that has run out of it.
void Let_go(RunState& rs) {
    std::string().swap(rs.Other_Text);
    std::string().swap(rs.Out_Text);
    for (std::vector<std::string>& pieces : rs.Kept_Text) std::vector<std::string>().swap(pieces);
    rs.Centre_Texts = {};
    try {
        rs.Tazyu_List = CircleGroups();
        // Each empty list takes a few bytes for its slot 0, which the texts above have freed.
        ElementList<En_Rec>().swap(rs.En_List);
        ElementList<Enko_Rec>().swap(rs.Enko_List);
        ElementList<Enko_Rec>().swap(rs.Daen_List);
        ElementList<Enko_Rec>().swap(rs.Daenko_List);
        ElementList<Ten_Rec>().swap(rs.Ten_List);
        ElementList<Sc_Rec>().swap(rs.Sc_List);
    } catch (const std::bad_alloc&) {
        // What is left stays until the tool ends, soon after the message.
    }
}

}  // namespace

bool Run::Start_up() {
    rs_.empty_lists();
    rs_.Share.workers = Run_threads();
    rs_.Work_Path.clear();
    const std::string refused = Settings_Load(dialog_, rs_.Work_Path);
    if (refused.empty()) return true;
    dialog_.view().message_box({refused, {}});
    return false;
}

RunOutcome Run::Execute() {
    try {
        return Execute_steps();
    } catch (const std::bad_alloc&) {
        // Every step's memory has gone with the unwinding (the new "temp.txt" with it); the
        // lists and texts of the run go too, so that the message itself finds memory.
        Let_go(rs_);
        dialog_.view().message_box({kOutOfMemory, {}});
        dialog_.view().close_window();
        return RunOutcome::OutOfMemory;
    } catch (const NonFiniteFigure& figure) {
        Message m{kNotFinite, {}};
        m.text += "\r\n";
        m.file_line = figure.record;
        dialog_.view().message_box(m);
        dialog_.view().close_window();
        return RunOutcome::UnexpectedData;
    }
}

RunOutcome Run::Execute_steps() {
    const DialogState& dlg = dialog_.state();
    DialogView& view = dialog_.view();

    base_point_ = Base_point(dlg, base_point_);

    // The multiple-circle mode uses no condition, so there is nothing to check.
    if (!dlg.Check17.ticked()) {
        if (const std::optional<Refusal> refusal = Input_Check(dialog_)) {
            view.set_focus(refusal->focus);
            view.message_box({refusal->message(), {}});
            return RunOutcome::Refused;
        }
    }

    // The circles go back from their list only outside the multiple-circle mode; any other
    // kind always does. A kind that no pass converts goes back as it was read.
    for (std::size_t k = 0; k < 6; ++k) {
        const bool written_back = k != 0 || dlg.Check17.value == 0;
        const bool converted = !dlg.Check17.ticked() && dlg.Check10[k].ticked();
        rs_.Keep_As_Read[k] = written_back && !converted;
    }
    rs_.Keep_Centre_Text = !dlg.Check17.ticked() && dlg.Check10[0].ticked();
    rs_.Group_Circles = dlg.Check17.ticked();

    // The result is written as the run goes. Until it is complete it lives under a new name,
    // which every way out below but the last one removes.
    ResultWriter result(rs_.Work_Path);
    struct SinkScope {
        RunState& rs;
        ~SinkScope() { rs.Sink = nullptr; }
    } sink_scope{rs_};
    rs_.Sink = &result;

    // The threads, their stacks and their buffers must leave room for the run's own data.
    std::error_code no_size;
    const std::uintmax_t input_bytes =
        std::filesystem::file_size(rs_.Work_Path + "jwc_temp.txt", no_size);
    rs_.Share.workers = Workers_for_memory(rs_.Share.workers, no_size ? 0 : input_bytes);

    DialogReadProgress progress(dialog_);
    const std::uint64_t faults_before = Mapped_file_faults();
    ReadResult read = Jwc_temp_read(rs_, progress);
    if (read.status == ReadStatus::UnexpectedData) {
        view.message_box(Unexpected_data_message(read));
        view.close_window();
        return RunOutcome::UnexpectedData;
    }
    if (read.status == ReadStatus::FileError) {
        view.message_box({read.error, {}});
        view.close_window();
        return RunOutcome::FileError;
    }

    // Every passed record goes before the first generated figure.
    result.take(rs_.Other_Text);
    Orvalinder_works();
    // The figures are made: the centre texts go.
    rs_.Centre_Texts = {};
    if (Mapped_file_faults() != faults_before) {
        // The interface file was shortened while its centre texts were still read from it.
        view.message_box({kInputChanged, {}});
        view.close_window();
        return RunOutcome::FileError;
    }

    written_ = result.finish(rs_, dlg.Check17.value, dlg.Check18.value);
    if (!written_.ok) {
        // Without a result the saved conditions would describe a run that never happened.
        view.message_box({written_.error, {}});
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

int Exit_status(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed:
            return 0;
        case RunOutcome::Refused:
        case RunOutcome::Aborted:
            return 1;
        case RunOutcome::UnexpectedData:
            return 2;
        case RunOutcome::FileError:
        case RunOutcome::SettingsNotSaved:
        case RunOutcome::OutOfMemory:
            return 3;
    }
    return 3;
}

RunOutcome Run::Abort() {
    dialog_.view().close_window();
    return RunOutcome::Aborted;
}

void Convert_press(RunState& rs, const DialogState& dlg, std::int16_t base_point,
                   ReductionProgress* reduction,
                   const std::function<bool(std::uint8_t kind)>& before_pass) {
    if (dlg.Check17.ticked()) {
        NoReductionProgress quiet;
        Tazyu_Del(rs, reduction ? *reduction : quiet);
        return;
    }
    // The result's writer takes Out_Text whenever it holds kBufferSize bytes (Flush_if_full):
    // with kBufferCapacity reserved once, the text never grows by doubling as it fills.
    rs.Out_Text.reserve(kBufferCapacity);
    const ConversionConditions conditions = Conversion_conditions(dlg, base_point);
    ConversionState engine;
    for (std::uint8_t kind = 0; kind <= 5; ++kind) {
        if (!dlg.Check10[kind].ticked()) continue;
        if (!before_pass(kind)) break;
        Selection_pass(rs, conditions, engine, kind);
    }
}

void Run::Orvalinder_works() {
    dialog_.set_progress_max(5);
    dialog_.set_progress_visible(true);
    DialogReductionProgress progress(dialog_);
    Convert_press(rs_, dialog_.state(), base_point_, &progress, [this](std::uint8_t kind) {
        dialog_.set_progress_value(kind);
        dialog_.view().paint_now();
        return true;
    });
}

}  // namespace orv
