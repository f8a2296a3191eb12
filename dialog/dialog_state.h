// The condition dialog as plain values: every control's value, text, selection, colour and
// enabled or visible state, by the control names of the design.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace orv {

// The controls, by design name; arrays of controls share one name and take an index.
enum class Ctl : std::uint8_t {
    Check1,
    Check10,
    Check11,
    Check12,
    Check13,
    Check17,
    Check18,
    Combo11,
    Combo12,
    Text1,
    Text10,
    Text11,
    Option1,
    Shape1,
    Shape2,
    Command1,
    Command2,
    Command3,
    Command4,
    Frame1,
    Frame2,
    Frame3,
    Frame4,
    Frame5,
    Frame6,
    Frame7,
    ProgressBar1,
    Mes_Window,  // the small message window orvalinder_mes with its Label1
};

// Whether a control is one of the check boxes, which hold a CheckBox each and are clicked through
// the model's click_check. The one list of them: the state, the preview and both bindings ask
// here, so that a new check box needs adding only here and where its value is kept.
constexpr bool Is_check_box(Ctl control) {
    switch (control) {
        case Ctl::Check1:
        case Ctl::Check10:
        case Ctl::Check11:
        case Ctl::Check12:
        case Ctl::Check13:
        case Ctl::Check17:
        case Ctl::Check18:
            return true;
        default:
            return false;
    }
}

struct ControlId {
    Ctl ctl;
    int index = 0;
    friend bool operator==(const ControlId&, const ControlId&) = default;
};

// A check box: value 0 unticked, 1 ticked (2, greyed, only arrives from a settings file).
struct CheckBox {
    int value = 0;
    bool enabled = true;
    bool ticked() const { return value == 1; }
};

struct ComboBox {
    int selected = -1;  // index of the selected item from 0, -1 for none
    bool enabled = true;
};

struct TextBox {
    std::string text;  // bytes, as typed or as read from the settings file
    bool enabled = true;
};

struct Swatch {
    std::int32_t colour = 16777215;  // red in the lowest byte; white at start
    bool visible = false;
};

struct Enablable {
    bool enabled = true;
};

// The bar's values are whole numbers: line numbers, kind codes, counts of circles.
struct ProgressBar {
    std::int32_t max = 100;
    std::int32_t value = 0;
    bool visible = false;
};

struct MessageWindow {
    bool visible = false;
    std::string caption = " ";
    std::string label;  // Label1
};

inline constexpr std::int32_t kWhite = 16777215;

// The value a click on a check box gives it: a ticked box (1) becomes unticked, an unticked or a
// greyed one (0 or 2) becomes ticked. A click never makes the greyed value.
constexpr int Clicked_check_value(int value) {
    return value == 1 ? 0 : 1;
}

// The value field of each output condition box Check13(0..11): the index of its Text11, or -1
// for the boxes without one (the lists, the solid colour, the dimension attribute).
inline constexpr std::array<int, 12> kCheck13Field{-1, -1, 0, 1, 3, -1, 2, 4, 5, 6, 7, -1};
// The condition box Check13(k) of the value field Text11(field), from kCheck13Field; -1 for an
// index that is no field.
constexpr int Check13_of_field(int field) {
    for (std::size_t k = 0; k < kCheck13Field.size(); ++k)
        if (field >= 0 && kCheck13Field[k] == field) return static_cast<int>(k);
    return -1;
}

// The option button next to Option1(from) on the 3 x 3 grid of the base point (column
// from % 3 left to right, row from / 3 from the bottom up), `right` columns and `up` rows away;
// -1 past the grid's edge, where an arrow key moves nothing.
constexpr int Option1_neighbour(int from, int right, int up) {
    if (from < 0 || from > 8) return -1;
    const int column = from % 3 + right;
    const int row = from / 3 + up;
    if (column < 0 || column > 2 || row < 0 || row > 2) return -1;
    return row * 3 + column;
}

// The order in which Tab moves the focus through the controls: each condition frame column by
// column, a box before its list, field or button; the base point's buttons row by row from the
// top; then the two modes and the two buttons.
inline constexpr auto kTabOrder = std::to_array<ControlId>({
    {Ctl::Check10, 0},  {Ctl::Check10, 1},  {Ctl::Check10, 2},  {Ctl::Check10, 3},
    {Ctl::Check10, 4},  {Ctl::Check10, 5},  {Ctl::Check11, 0},  {Ctl::Combo11, 0},
    {Ctl::Check11, 1},  {Ctl::Combo11, 1},  {Ctl::Check11, 2},  {Ctl::Text10, 0},
    {Ctl::Check11, 3},  {Ctl::Text10, 1},   {Ctl::Text10, 2},   {Ctl::Check11, 4},
    {Ctl::Text10, 3},   {Ctl::Check11, 5},  {Ctl::Command3, 0}, {Ctl::Check12, 0},
    {Ctl::Check12, 1},  {Ctl::Check12, 2},  {Ctl::Check12, 3},  {Ctl::Check12, 4},
    {Ctl::Check12, 5},  {Ctl::Check12, 6},  {Ctl::Check12, 7},  {Ctl::Check13, 0},
    {Ctl::Combo12, 0},  {Ctl::Check13, 1},  {Ctl::Combo12, 1},  {Ctl::Check13, 2},
    {Ctl::Text11, 0},   {Ctl::Check13, 3},  {Ctl::Text11, 1},   {Ctl::Check13, 6},
    {Ctl::Text11, 2},   {Ctl::Check13, 4},  {Ctl::Text11, 3},   {Ctl::Check13, 7},
    {Ctl::Text11, 4},   {Ctl::Check13, 8},  {Ctl::Text11, 5},   {Ctl::Check13, 9},
    {Ctl::Text11, 6},   {Ctl::Check13, 10}, {Ctl::Text11, 7},   {Ctl::Check13, 5},
    {Ctl::Command4, 0}, {Ctl::Check13, 11}, {Ctl::Check1, 0},   {Ctl::Option1, 6},
    {Ctl::Option1, 7},  {Ctl::Option1, 8},  {Ctl::Option1, 3},  {Ctl::Option1, 4},
    {Ctl::Option1, 5},  {Ctl::Option1, 0},  {Ctl::Option1, 1},  {Ctl::Option1, 2},
    {Ctl::Check17, 0},  {Ctl::Check18, 0},  {Ctl::Command1, 0}, {Ctl::Command2, 0},
});

struct DialogState {
    CheckBox Check1;
    std::array<CheckBox, 6> Check10;
    std::array<CheckBox, 6> Check11;
    std::array<CheckBox, 8> Check12;
    std::array<CheckBox, 12> Check13;
    CheckBox Check17;
    CheckBox Check18;
    std::array<ComboBox, 2> Combo11;
    std::array<ComboBox, 2> Combo12;
    TextBox Text1;
    std::array<TextBox, 4> Text10;
    std::array<TextBox, 8> Text11;
    std::array<bool, 9> Option1{false, false, false, false, true, false, false, false, false};
    Swatch Shape1;
    Swatch Shape2;
    // Command1 "実行" to Command4, index 0 to 3.
    std::array<Enablable, 4> Command;
    // Frame1 to Frame7, index 0 to 6.
    std::array<Enablable, 7> Frame;
    ProgressBar ProgressBar1;
    MessageWindow Mes_Window;
    std::int32_t Solid_Color = 0;  // the colour last taken from the colour dialog

    DialogState();  // the start state of the design

    // The check box of a name and index (Check1, Check10..Check13, Check17, Check18), or null
    // for any other control or an index outside its array.
    const CheckBox* check_box(Ctl box, int index) const;
    CheckBox* check_box(Ctl box, int index) {
        return const_cast<CheckBox*>(std::as_const(*this).check_box(box, index));
    }
    // The enabled flag of a control's own (not its frames'), or null for a control without
    // one or an index outside its array.
    const bool* enabled_flag(ControlId control) const;
    bool* enabled_flag(ControlId control) {
        return const_cast<bool*>(std::as_const(*this).enabled_flag(control));
    }
    // Whether the control itself is enabled; one without an enabled state always is.
    bool enabled(ControlId control) const {
        const bool* flag = enabled_flag(control);
        return flag == nullptr || *flag;
    }
};

// The option button that Tab reaches first (the base point's group has one Tab stop: the
// selected button, or this one while none is).
constexpr int First_option_in_tab_order() {
    for (const ControlId& control : kTabOrder)
        if (control.ctl == Ctl::Option1) return control.index;
    return 0;
}

// The one Tab stop of the base point's group of option buttons: the selected button, or the
// first of the Tab order while none is.
constexpr int Option1_tab_stop(const std::array<bool, 9>& selected) {
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) return static_cast<int>(i);
    return First_option_in_tab_order();
}

}  // namespace orv
