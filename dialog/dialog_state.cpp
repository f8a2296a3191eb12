// The start state of the condition dialog.
#include "dialog/dialog_state.h"

namespace orv {

// Fixes which controls start disabled, then turns a control's identity, a Ctl value plus an index,
// into a pointer to its state. Controls the constructor doesn't name keep the defaults of their
// own declarations. Both lookups return null when nothing matches, so a caller must test the
// pointer before reading through it. The pointers lead into this object and last no longer than it
// does.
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

namespace {
template <typename T, std::size_t N>
const T* element(const std::array<T, N>& array, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return &array[static_cast<std::size_t>(index)];
}

// Offset of a control in a run of consecutive enumerators (Command1..4, Frame1..7).
int offset(Ctl control, Ctl first) {
    // Holds only while the enumerators stay consecutive and in array order: Command3 minus
    // Command1 gives 2, hence Command[2].
    return static_cast<int>(control) - static_cast<int>(first);
}

// Passes null through, so an index that element() rejected ends as null rather than a dereference.
template <typename T>
const bool* enabled_of(const T* control) {
    return control ? &control->enabled : nullptr;
}
}  // namespace

const CheckBox* DialogState::check_box(Ctl box, int index) const {
    switch (box) {
        case Ctl::Check1:
            return index == 0 ? &Check1 : nullptr;
        case Ctl::Check10:
            return element(Check10, index);
        case Ctl::Check11:
            return element(Check11, index);
        case Ctl::Check12:
            return element(Check12, index);
        case Ctl::Check13:
            return element(Check13, index);
        case Ctl::Check17:
            return index == 0 ? &Check17 : nullptr;
        case Ctl::Check18:
            return index == 0 ? &Check18 : nullptr;
        default:
            return nullptr;
    }
}

const bool* DialogState::enabled_flag(ControlId c) const {
    // Check boxes are resolved first, which is why the switch below has no cases for them.
    if (Is_check_box(c.ctl)) return enabled_of(check_box(c.ctl, c.index));
    switch (c.ctl) {
        case Ctl::Combo11:
            return enabled_of(element(Combo11, c.index));
        case Ctl::Combo12:
            return enabled_of(element(Combo12, c.index));
        case Ctl::Text10:
            return enabled_of(element(Text10, c.index));
        case Ctl::Text11:
            return enabled_of(element(Text11, c.index));
        // From here on c.index is ignored; the enumerator alone picks the control.
        case Ctl::Text1:
            return &Text1.enabled;
        case Ctl::Command1:
        case Ctl::Command2:
        case Ctl::Command3:
        case Ctl::Command4:
            return enabled_of(element(Command, offset(c.ctl, Ctl::Command1)));
        case Ctl::Frame1:
        case Ctl::Frame2:
        case Ctl::Frame3:
        case Ctl::Frame4:
        case Ctl::Frame5:
        case Ctl::Frame6:
        case Ctl::Frame7:
            // Frame7 gives offset 6, the entry that the constructor disables.
            return enabled_of(element(Frame, offset(c.ctl, Ctl::Frame1)));
        default:
            return nullptr;
    }
}

}  // namespace orv
