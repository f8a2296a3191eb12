// The progress of the reader and of the multiple-circle reduction, shown on the dialog:
// ProgressBar1, Text1 and the message window orvalinder_mes.
#pragma once

#include <cstdint>

#include "convert/convert.h"
#include "hostio/reader.h"

namespace orv {

class DialogModel;

// Reading: the bar's maximum is the file's line count, its value the line read, and Text1 the
// count of body records so far.
class DialogReadProgress : public ReadProgress {
  public:
    explicit DialogReadProgress(DialogModel& dialog) : dialog_(dialog) {}
    void line_count(std::int32_t lines) override;
    void at_line(std::int32_t line_number, double body_count) override;
    void finished() override;

  private:
    DialogModel& dialog_;
};

// The reduction: the bar counts the circles looked at, while the message window says that the
// multiple circles are being examined.
class DialogReductionProgress : public ReductionProgress {
  public:
    explicit DialogReductionProgress(DialogModel& dialog) : dialog_(dialog) {}
    void started(std::int32_t circles) override;
    void at_circle(std::int32_t circle) override;
    void grouped() override;

  private:
    DialogModel& dialog_;
};

}  // namespace orv
