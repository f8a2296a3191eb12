// The progress of reading and of the reduction on the dialog's bar, Text1 and message window.
#include "run/progress.h"

#include "core/conversions.h"
#include "dialog/captions.h"
#include "dialog/model.h"

namespace orv {

void DialogReadProgress::line_count(std::int32_t lines) {
    dialog_.set_progress_max(lines);
    // Reading is the longest step on a large drawing: the bar shows from its start, not only
    // from the conversion on.
    dialog_.set_progress_visible(true);
}

void DialogReadProgress::at_line(std::int32_t line_number, double body_count) {
    dialog_.set_progress_value(line_number);
    dialog_.set_text1(Num_Str(body_count));
    dialog_.view().paint_now();
}

void DialogReadProgress::finished() {
    dialog_.hide_message_window();
}

void DialogReductionProgress::started(std::int32_t circles) {
    dialog_.set_progress_max(circles);
    dialog_.set_progress_visible(true);
    dialog_.show_message_window(kWindowCaption, kMesSearchingLabel);
}

void DialogReductionProgress::at_circle(std::int32_t circle) {
    dialog_.set_progress_value(circle);
    dialog_.view().paint_now();
}

void DialogReductionProgress::grouped() {
    dialog_.hide_message_window();
}

}  // namespace orv
