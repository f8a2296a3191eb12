// The settings file "orvalinder.dat": the dialog's state between runs.
#pragma once

#include <string>
#include <string_view>

#include "dialog/dialog_state.h"

namespace orv {

class DialogModel;

// Restores the dialog from Work_Path + "orvalinder.dat" through the model's rules, stopping
// silently at the first line that cannot be applied. A missing or unreadable file (a folder
// too) leaves the start state silently; a pipe or a device under the name leaves it too and
// returns a message (UTF-8) that says so, else the result is empty.
std::string Settings_Load(DialogModel& dialog, const std::string& Work_Path);
// The same from the bytes of a settings file.
void Settings_Load_bytes(DialogModel& dialog, std::string_view bytes);

// The 62 lines of the settings file for the dialog as it stands.
std::string Settings_text(const DialogState& dlg);
// Writes Work_Path + "orvalinder.dat" through a new file that replaces the old one. On failure
// returns false with a Japanese message (UTF-8) in error.
bool Settings_Save(const DialogState& dlg, const std::string& Work_Path, std::string& error);

}  // namespace orv
