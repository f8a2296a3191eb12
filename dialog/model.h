// The condition dialog model: owns every control's state, runs the click rules and the input
// filters, and talks to a toolkit only through DialogView.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/dialog_state.h"
#include "dialog/view.h"

namespace orv {

class DialogModel {
  public:
    explicit DialogModel(DialogView& view) : view_(view) {}
    // A model that starts from a state made elsewhere (the preview validates a copy).
    DialogModel(DialogView& view, const DialogState& state) : view_(view), s_(state) {}

    const DialogState& state() const { return s_; }
    DialogView& view() { return view_; }

    // Value changes, whether a user, the validation or the settings file makes them. A change
    // runs the control's click rule (nested rules run at once); setting the value a box already
    // has runs nothing. Each returns false, changing nothing, for a value the control does not
    // take (a check value outside 0..2, a list index outside -1..8, an index outside the array).
    bool set_check(Ctl box, int index, int value);  // Check1, Check10..Check13, Check17, Check18
    bool set_combo(Ctl list, int index, int selected);  // Combo11, Combo12
    // A value field's text (Text10, Text11): runs the field's input filter on every change.
    bool set_text(Ctl field, int index, std::string text);
    // Option1(index): true selects it (the others of the frame are deselected); false
    // deselects it only.
    bool set_option(int index, bool selected);
    // A swatch's colour, as the settings file restores it (Shape1, Shape2).
    bool set_swatch(Ctl swatch, std::int32_t colour);

    // A click on a check box: the box takes Clicked_check_value of its value, as set_check
    // gives it. False for a control that is no check box.
    bool click_check(Ctl box, int index);
    // Click of Command3 (selection solid colour) or Command4 (output solid colour).
    void click_colour_button(Ctl command);

    // The run's display: ProgressBar1, Text1 and the message window orvalinder_mes.
    void set_progress_max(std::int32_t max);
    void set_progress_value(std::int32_t value);
    void set_progress_visible(bool visible);
    void set_text1(std::string text);
    void show_message_window(std::string caption, std::string label);
    void hide_message_window();

  private:
    // Lookup of a control's state; nullptr for a control or index the model does not have.
    ComboBox* combo_box(Ctl list, int index);
    TextBox* value_field(Ctl field, int index);
    Swatch* swatch(Ctl shape);

    // Changes made by the rules themselves, on controls known to exist.
    void put_check(Ctl box, int index, int value);
    void put_combo(Ctl list, int index, int selected);
    void put_text(Ctl field, int index, std::string text);
    void set_enabled(ControlId control, bool enabled);
    void set_swatch_visible(Ctl shape, bool visible);
    void tick(Ctl box, int index) { put_check(box, index, 1); }
    void untick(Ctl box, int index) { put_check(box, index, 0); }

    // The click rules, run after a box's value changed.
    void run_click_rule(Ctl box, int index);
    void Check1_rule();
    void Check10_rule();
    void Check11_rule(int index);
    void Check12_rule(int index);
    void Check13_rule(int index);
    void Check17_rule();

    // The input filters of the value fields; true when a character was removed.
    void run_filter(Ctl field, int index);
    bool Num_Check(ControlId field);
    bool Num_Check_1(ControlId field);
    bool Sign_Num_Check(ControlId field);
    enum class Allowed { DigitsPointControls, DigitsPoint, SignedDigitsPoint };
    bool filter_field(ControlId field, Allowed allowed);

    DialogView& view_;
    DialogState s_;
};

}  // namespace orv
