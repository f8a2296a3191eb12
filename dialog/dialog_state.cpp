// The start state of the condition dialog.
#include "dialog/dialog_state.h"

namespace orv {

DialogState::DialogState() {
    for (auto& c : Check11) c.enabled = false;
    for (auto& c : Combo11) c.enabled = false;
    for (auto& t : Text10) t.enabled = false;
    for (auto& c : Check13) c.enabled = false;
    for (auto& c : Combo12) c.enabled = false;
    for (auto& t : Text11) t.enabled = false;
    Command[2].enabled = false;  // Command3, the selection frame's "色選択"
    Command[3].enabled = false;  // Command4, the output frame's "色選択"
    Frame[6].enabled = false;    // Frame7, the base point
    Text1.enabled = false;
}

}  // namespace orv
