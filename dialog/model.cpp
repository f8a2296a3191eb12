// The condition dialog model: value changes, the click rules that keep the conditions
// consistent with the chosen kinds, the colour choice and the input filters of the value fields.
#include "dialog/model.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "dialog/captions.h"

namespace orv {
namespace {

constexpr std::int32_t kLargestColour = 16777215;  // 0xFFFFFF: blue, green and red at full

template <typename T, std::size_t N>
T* element(std::array<T, N>& array, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return &array[static_cast<std::size_t>(index)];
}

bool is_digit_or_point(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// Length of the character that starts at text[pos]: a whole UTF-8 sequence where one is
// well formed, else one byte, so that a stray byte is removed on its own.
std::size_t character_length(const std::string& text, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (pos + length > text.size()) return 1;
    for (std::size_t i = pos + 1; i < pos + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// Which output conditions Check13(0..11) stay usable for each output kind Check12(0..7).
constexpr std::array<std::array<bool, 12>, 8> kOutputConditionsEnabled{{
    // 0     1      2      3      4      5      6      7      8      9      10     11
    {true, true, true, false, true, true, false, false, false, true, true, false},  // circle
    {true, true, true, true, true, true, true, true, true, true, true, false},      // arc
    {true, true, true, true, true, true, true, true, true, true, true, false},      // ellipse
    {true, true, true, true, true, true, true, true, true, true, true, false},  // elliptical arc
    {true, false, false, false, false, false, false, false, false, false, true, true},   // point
    {false, false, true, false, false, true, false, false, false, false, true, false},   // solid
    {true, true, false, false, false, false, false, false, false, false, false, false},  // cross
    {true, true, false, false, false, false, false, false, false, false, false, false},  // X
}};

}  // namespace

// ---- lookup ---------------------------------------------------------------------------------

ComboBox* DialogModel::combo_box(Ctl list, int index) {
    if (list == Ctl::Combo11) return element(s_.Combo11, index);
    if (list == Ctl::Combo12) return element(s_.Combo12, index);
    return nullptr;
}

TextBox* DialogModel::value_field(Ctl field, int index) {
    if (field == Ctl::Text10) return element(s_.Text10, index);
    if (field == Ctl::Text11) return element(s_.Text11, index);
    return nullptr;
}

Swatch* DialogModel::swatch(Ctl shape) {
    if (shape == Ctl::Shape1) return &s_.Shape1;
    if (shape == Ctl::Shape2) return &s_.Shape2;
    return nullptr;
}

// ---- value changes from outside -------------------------------------------------------------

bool DialogModel::set_check(Ctl box, int index, int value) {
    if (s_.check_box(box, index) == nullptr || value < 0 || value > 2) return false;
    put_check(box, index, value);
    return true;
}

bool DialogModel::click_check(Ctl box, int index) {
    const CheckBox* target = s_.check_box(box, index);
    if (target == nullptr) return false;
    put_check(box, index, Clicked_check_value(target->value));
    return true;
}

bool DialogModel::set_combo(Ctl list, int index, int selected) {
    if (combo_box(list, index) == nullptr || selected < -1 || selected >= 9) return false;
    put_combo(list, index, selected);
    return true;
}

bool DialogModel::set_text(Ctl field, int index, std::string text) {
    if (value_field(field, index) == nullptr) return false;
    put_text(field, index, std::move(text));
    return true;
}

bool DialogModel::set_option(int index, bool selected) {
    if (index < 0 || index >= 9) return false;
    auto set_one = [&](int i, bool on) {
        bool& option = s_.Option1[static_cast<std::size_t>(i)];
        if (option == on) return;
        option = on;
        view_.changed({Ctl::Option1, i});
    };
    if (selected) {
        // Option buttons of one frame exclude each other.
        for (int i = 0; i < 9; ++i) {
            if (i != index) set_one(i, false);
        }
    }
    set_one(index, selected);
    return true;
}

bool DialogModel::set_swatch(Ctl shape, std::int32_t colour) {
    Swatch* target = swatch(shape);
    // A swatch shows a plain colour: red, green and blue, nothing in the top byte.
    if (target == nullptr || colour < 0 || colour > kLargestColour) return false;
    if (target->colour != colour) {
        target->colour = colour;
        view_.changed({shape, 0});
    }
    return true;
}

void DialogModel::click_colour_button(Ctl command) {
    Ctl shape;
    Ctl frame;
    if (command == Ctl::Command3) {
        shape = Ctl::Shape1;
        frame = Ctl::Frame3;
    } else if (command == Ctl::Command4) {
        shape = Ctl::Shape2;
        frame = Ctl::Frame4;
    } else {
        return;
    }
    // A disabled button cannot be clicked; a binding that still reports one is ignored.
    if (!s_.enabled({command, 0}) || !s_.enabled({frame, 0})) return;

    Swatch& target = *swatch(shape);
    std::optional<std::int32_t> chosen = view_.choose_colour(target.colour);
    if (!chosen || *chosen < 0 || *chosen > kLargestColour) {
        s_.Solid_Color = target.colour;
        return;
    }
    s_.Solid_Color = *chosen;
    if (target.colour != *chosen) {
        target.colour = *chosen;
        view_.changed({shape, 0});
    }
}

// ---- the run's display ----------------------------------------------------------------------

// The bar keeps its value between 0 and its maximum, and the maximum above its minimum of 0,
// even for an empty file or a run without circles.
void DialogModel::set_progress_max(std::int32_t max) {
    ProgressBar& bar = s_.ProgressBar1;
    bar.max = std::max(max, std::int32_t{1});
    bar.value = std::min(bar.value, bar.max);
    view_.changed({Ctl::ProgressBar1, 0});
}

void DialogModel::set_progress_value(std::int32_t value) {
    ProgressBar& bar = s_.ProgressBar1;
    bar.value = std::clamp(value, std::int32_t{0}, bar.max);
    view_.changed({Ctl::ProgressBar1, 0});
}

void DialogModel::set_progress_visible(bool visible) {
    s_.ProgressBar1.visible = visible;
    view_.changed({Ctl::ProgressBar1, 0});
}

void DialogModel::set_text1(std::string text) {
    s_.Text1.text = std::move(text);
    view_.changed({Ctl::Text1, 0});
}

void DialogModel::show_message_window(std::string caption, std::string label) {
    s_.Mes_Window.caption = std::move(caption);
    s_.Mes_Window.label = std::move(label);
    s_.Mes_Window.visible = true;
    view_.changed({Ctl::Mes_Window, 0});
    // The run does not return to the event loop, so the window is painted here or not at all.
    view_.paint_now();
}

void DialogModel::hide_message_window() {
    if (!s_.Mes_Window.visible) return;
    s_.Mes_Window.visible = false;
    view_.changed({Ctl::Mes_Window, 0});
}

// ---- changes made by the rules --------------------------------------------------------------

void DialogModel::put_check(Ctl box, int index, int value) {
    CheckBox& target = *s_.check_box(box, index);
    if (target.value == value) return;
    target.value = value;
    view_.changed({box, index});
    run_click_rule(box, index);
}

void DialogModel::put_combo(Ctl list, int index, int selected) {
    ComboBox& target = *combo_box(list, index);
    if (target.selected == selected) return;
    target.selected = selected;
    view_.changed({list, index});
}

void DialogModel::put_text(Ctl field, int index, std::string text) {
    TextBox& target = *value_field(field, index);
    if (target.text == text) return;
    target.text = std::move(text);
    view_.changed({field, index});
    run_filter(field, index);
}

void DialogModel::set_enabled(ControlId control, bool enabled) {
    bool* flag = s_.enabled_flag(control);
    if (flag == nullptr || *flag == enabled) return;
    *flag = enabled;
    view_.changed(control);
}

void DialogModel::set_swatch_visible(Ctl shape, bool visible) {
    Swatch& target = *swatch(shape);
    if (target.visible == visible) return;
    target.visible = visible;
    view_.changed({shape, 0});
}

// ---- click rules ----------------------------------------------------------------------------

void DialogModel::run_click_rule(Ctl box, int index) {
    switch (box) {
        case Ctl::Check1:
            Check1_rule();
            break;
        case Ctl::Check10:
            Check10_rule();
            break;
        case Ctl::Check11:
            Check11_rule(index);
            break;
        case Ctl::Check12:
            Check12_rule(index);
            break;
        case Ctl::Check13:
            Check13_rule(index);
            break;
        case Ctl::Check17:
            Check17_rule();
            break;
        default:
            break;  // Check18 has no rule: only the result writer reads it
    }
}

void DialogModel::Check1_rule() {
    set_enabled({Ctl::Frame7, 0}, s_.Check1.ticked());
}

void DialogModel::Check10_rule() {
    bool any_kind = false;
    for (const CheckBox& kind : s_.Check10) any_kind = any_kind || kind.ticked();

    if (any_kind) {
        for (int i = 0; i < 6; ++i) set_enabled({Ctl::Check11, i}, true);
    } else {
        for (int i = 0; i < 6; ++i) {
            set_enabled({Ctl::Check11, i}, false);
            untick(Ctl::Check11, i);
        }
        for (int i = 0; i < 4; ++i) put_text(Ctl::Text10, i, "");
        for (int i = 0; i < 2; ++i) {
            set_enabled({Ctl::Combo11, i}, false);
            put_combo(Ctl::Combo11, i, -1);
        }
        set_enabled({Ctl::Command3, 0}, false);
        set_swatch_visible(Ctl::Shape1, false);
    }

    // A multiple count on points needs a radius to draw the rings with.
    if (s_.Check10[4].ticked() && s_.Check13[9].ticked()) tick(Ctl::Check13, 2);

    // The solid colour applies to solid circles only.
    if (s_.Check10[5].ticked()) {
        set_enabled({Ctl::Check11, 5}, true);
    } else {
        untick(Ctl::Check11, 5);
        set_enabled({Ctl::Check11, 5}, false);
    }
}

void DialogModel::Check11_rule(int index) {
    bool on = s_.Check11[static_cast<std::size_t>(index)].ticked();
    switch (index) {
        case 0:
        case 1:
            set_enabled({Ctl::Combo11, index}, on);
            if (!on) put_combo(Ctl::Combo11, index, -1);
            break;
        case 2:
            set_enabled({Ctl::Text10, 0}, on);
            if (!on) put_text(Ctl::Text10, 0, "");
            break;
        case 3:
            set_enabled({Ctl::Text10, 1}, on);
            set_enabled({Ctl::Text10, 2}, on);
            if (!on) {
                put_text(Ctl::Text10, 1, "");
                put_text(Ctl::Text10, 2, "");
            }
            break;
        case 4:
            set_enabled({Ctl::Text10, 3}, on);
            if (!on) put_text(Ctl::Text10, 3, "");
            break;
        case 5:
            set_enabled({Ctl::Command3, 0}, on);
            set_swatch_visible(Ctl::Shape1, on);
            break;
        default:
            break;
    }
}

void DialogModel::Check12_rule(int index) {
    // At most one output kind: ticking one unticks the others, each running its own rule.
    if (s_.Check12[static_cast<std::size_t>(index)].ticked()) {
        for (int j = 0; j < 8; ++j) {
            if (j != index) untick(Ctl::Check12, j);
        }
    }

    bool any_kind = false;
    for (const CheckBox& kind : s_.Check12) any_kind = any_kind || kind.ticked();
    if (!any_kind) {
        // The scale and the dimension attribute, with the scale text, are left alone.
        for (int k = 0; k < 10; ++k) {
            set_enabled({Ctl::Check13, k}, false);
            untick(Ctl::Check13, k);
        }
        for (int i = 0; i < 2; ++i) {
            set_enabled({Ctl::Combo12, i}, false);
            put_combo(Ctl::Combo12, i, -1);
        }
        for (int i = 0; i < 7; ++i) put_text(Ctl::Text11, i, "");
        set_enabled({Ctl::Command4, 0}, false);
        set_swatch_visible(Ctl::Shape2, false);
        return;
    }

    for (int k = 0; k < 12; ++k) set_enabled({Ctl::Check13, k}, true);
    set_enabled({Ctl::Command3, 0}, true);
    // The conditions that do not apply to this kind become unusable but keep their values.
    const auto& usable = kOutputConditionsEnabled[static_cast<std::size_t>(index)];
    for (int k = 0; k < 12; ++k) {
        if (!usable[static_cast<std::size_t>(k)]) set_enabled({Ctl::Check13, k}, false);
    }
}

void DialogModel::Check13_rule(int index) {
    bool on = s_.Check13[static_cast<std::size_t>(index)].ticked();
    int field = kCheck13Field[static_cast<std::size_t>(index)];

    switch (index) {
        case 0:
        case 1:
            set_enabled({Ctl::Combo12, index}, on);
            if (!on) put_combo(Ctl::Combo12, index, -1);
            break;
        case 2:  // the radius excludes the scale
            set_enabled({Ctl::Text11, 0}, on);
            if (on) {
                untick(Ctl::Check13, 10);
                put_text(Ctl::Text11, 7, "");
            } else {
                put_text(Ctl::Text11, 0, "");
            }
            break;
        case 3:  // the start angle brings the end angle, not the other way round when unticked
        case 6:
            set_enabled({Ctl::Text11, field}, on);
            if (on) {
                tick(Ctl::Check13, index == 3 ? 6 : 3);
            } else {
                put_text(Ctl::Text11, field, "");
            }
            break;
        case 4:
        case 7:
        case 8:
            set_enabled({Ctl::Text11, field}, on);
            if (!on) put_text(Ctl::Text11, field, "");
            break;
        case 5:
            set_enabled({Ctl::Command4, 0}, on);
            set_swatch_visible(Ctl::Shape2, on);
            break;
        case 9:  // rings around points need a radius
            set_enabled({Ctl::Text11, 6}, on);
            if (on) {
                if (s_.Check10[4].ticked()) tick(Ctl::Check13, 2);
            } else {
                put_text(Ctl::Text11, 6, "");
            }
            break;
        case 10:  // the scale excludes the radius; unticked, its text stays
            set_enabled({Ctl::Text11, 7}, on);
            if (on) {
                untick(Ctl::Check13, 2);
                put_text(Ctl::Text11, 0, "");
            }
            break;
        default:
            break;  // Check13(11), the dimension attribute, has no effect on the dialog
    }
}

void DialogModel::Check17_rule() {
    if (s_.Check17.ticked()) {
        untick(Ctl::Check18, 0);
        set_enabled({Ctl::Check18, 0}, false);
        set_enabled({Ctl::Frame3, 0}, false);
        set_enabled({Ctl::Frame4, 0}, false);
        view_.message_box({kCheck17Confirmation, {}});
    } else {
        set_enabled({Ctl::Check18, 0}, true);
        set_enabled({Ctl::Frame3, 0}, true);
        set_enabled({Ctl::Frame4, 0}, true);
    }
}

// ---- input filters --------------------------------------------------------------------------

void DialogModel::run_filter(Ctl field, int index) {
    ControlId id{field, index};
    if (field == Ctl::Text10) {
        Num_Check(id);
        return;
    }
    switch (index) {
        case 3:
        case 6:
            Num_Check(id);
            break;
        case 0:
        case 4:
            Num_Check_1(id);
            break;
        default:
            Sign_Num_Check(id);
            break;  // 1, 2, 5, 7: angles, tilt and scale
    }
}

bool DialogModel::Num_Check(ControlId field) {
    return filter_field(field, Allowed::DigitsPointControls);
}

bool DialogModel::Num_Check_1(ControlId field) {
    return filter_field(field, Allowed::DigitsPoint);
}

bool DialogModel::Sign_Num_Check(ControlId field) {
    return filter_field(field, Allowed::SignedDigitsPoint);
}

// Each removal of a disallowed character is a change of the text that runs the filter again,
// nested, until no disallowed character is left. The nesting is unrolled here: the characters
// before a removed one stay where they were and so stay allowed, which makes one pass from left
// to right remove exactly what the nested calls would, and a long pasted or loaded text cannot
// exhaust the stack. Every removal then beeps, puts the caret at the end and focuses the field,
// as each nested call would on its way out.
bool DialogModel::filter_field(ControlId field, Allowed allowed) {
    TextBox& target = *value_field(field.ctl, field.index);
    const std::string& text = target.text;
    std::string kept;
    kept.reserve(text.size());
    std::size_t removed = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        auto c = static_cast<unsigned char>(text[pos]);
        bool ok = is_digit_or_point(c);
        switch (allowed) {
            case Allowed::DigitsPointControls:
                ok = ok || c < 32;
                break;
            case Allowed::DigitsPoint:
                break;
            case Allowed::SignedDigitsPoint:
                ok = ok || (c == '-' && kept.empty());
                break;
        }
        if (ok) {
            kept.push_back(text[pos]);
            ++pos;
        } else {
            pos += character_length(text, pos);
            ++removed;
        }
    }
    if (removed == 0) return false;

    target.text = std::move(kept);
    view_.changed(field);
    for (std::size_t i = 0; i < removed; ++i) {
        view_.beep();
        view_.caret_to_end(field);
        view_.set_focus(field);
    }
    return true;
}

}  // namespace orv
