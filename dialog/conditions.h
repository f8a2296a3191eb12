// The conditions of a run as the conversion engine takes them, made from the dialog's state.
#pragma once

#include <cstdint>

#include "convert/convert.h"
#include "dialog/dialog_state.h"

namespace orv {

// The base point of a circle that keeps its place: with "基点固定" (Check1) ticked, the index of
// the first selected option button Option1(0..8); otherwise, or with none selected, `before`.
std::int16_t Base_point(const DialogState& dlg, std::int16_t before);

// Every condition of the engine as the dialog holds it now. A check box counts as ticked with
// the value 1 only; the dimension attribute (Check13(11)) counts with any value but 0.
ConversionConditions Conversion_conditions(const DialogState& dlg, std::int16_t Base_Point);

}  // namespace orv
