// The condition dialog as plain values: every control's value, text, selection, colour and
// enabled or visible state, by the control names of the design.
#pragma once

#include <array>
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

struct ProgressBar {
    double max = 100;
    double value = 0;
    bool visible = false;
};

struct MessageWindow {
    bool visible = false;
    std::string caption = " ";
    std::string label;  // Label1
};

inline constexpr std::int32_t kWhite = 16777215;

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
};

}  // namespace orv
