// The dialog's state as one text, for comparing two states whole: every value (as the settings
// file holds it), the enabled and visible states, and the scale field that the file leaves out.
#pragma once

#include <string>

#include "dialog/dialog_state.h"
#include "dialog/settings.h"

namespace orv::test {

inline std::string Snapshot(const DialogState& s) {
    std::string out = Settings_text(s);
    auto flag = [&](bool b) { out += b ? '1' : '0'; };
    for (const CheckBox& b : s.Check10) flag(b.enabled);
    for (const CheckBox& b : s.Check11) flag(b.enabled);
    for (const CheckBox& b : s.Check12) flag(b.enabled);
    for (const CheckBox& b : s.Check13) flag(b.enabled);
    for (const ComboBox& c : s.Combo11) flag(c.enabled);
    for (const ComboBox& c : s.Combo12) flag(c.enabled);
    for (const TextBox& t : s.Text10) flag(t.enabled);
    for (const TextBox& t : s.Text11) flag(t.enabled);
    for (const Enablable& e : s.Command) flag(e.enabled);
    for (const Enablable& e : s.Frame) flag(e.enabled);
    flag(s.Check1.enabled);
    flag(s.Check17.enabled);
    flag(s.Check18.enabled);
    flag(s.Shape1.visible);
    flag(s.Shape2.visible);
    out += "|" + s.Text11[7].text;
    return out;
}

}  // namespace orv::test
