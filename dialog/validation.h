// Validation of the conditions before a run.
#pragma once

#include <cstdint>
#include <optional>

#include "dialog/dialog_state.h"

namespace orv {

class DialogModel;

// Why the conditions cannot be used: the message to show, as its index in the message table
// Err_Mes (kErr_Mes), and the control at fault, which takes the focus.
struct Refusal {
    std::int16_t Err_No = 0;
    ControlId focus;
    const char* message() const;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// Checks the conditions in their fixed order and refuses at the first that fails; nothing when
// they may be used. On some refusals it ticks a condition box or corrects a value itself,
// through the model's rules; it shows nothing and moves no focus.
std::optional<Refusal> Input_Check(DialogModel& dialog);

}  // namespace orv
