// Validation of the conditions before a run.
#pragma once

#include "core/run_state.h"

namespace orv {

class DialogModel;

// Sets rs.Input_OK; on refusal also rs.Err_No (with rs.Err_Mes filled), the focus on the control
// at fault, and any correction made through the dialog's rules.
void Input_Check(DialogModel& dialog, RunState& rs);

}  // namespace orv
