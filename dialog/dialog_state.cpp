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

namespace {
template <typename T, std::size_t N>
const T* element(const std::array<T, N>& array, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return &array[static_cast<std::size_t>(index)];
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

}  // namespace orv
