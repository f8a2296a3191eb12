// The conversion engine: selection, per-element conversion, the output figure writers and the
// multiple-circle reduction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "dialog/dialog_state.h"

namespace orv {

class DialogModel;

// Selection.
void Search_Condition_Input_works(RunState& rs, const DialogState& dlg);
void En_works_1(RunState& rs, const DialogState& dlg);
void En_ko_works_1(RunState& rs, const DialogState& dlg);
void Daen_works_1(RunState& rs, const DialogState& dlg);
void Daen_ko_works_1(RunState& rs, const DialogState& dlg);
void Point_works_1(RunState& rs, const DialogState& dlg);
void Solid_works_1(RunState& rs, const DialogState& dlg);
// The selection pass of kind 0..5.
void Selection_pass(RunState& rs, const DialogState& dlg, std::uint8_t kind);

// Per-element conversion.
void Output_Condition_works(RunState& rs, const DialogState& dlg);
void Trance(RunState& rs, const DialogState& dlg, std::int32_t Target, std::uint8_t Youso);
// Trance of an element given by its record: Cur_Elem loaded from it, the conditions applied,
// the base point fixed for a circle, and the output figures written.
void Trance_element(RunState& rs, const DialogState& dlg, const En_Rec& e);
void Trance_element(RunState& rs, const DialogState& dlg, const Enko_Rec& e);
void Trance_element(RunState& rs, const DialogState& dlg, const Ten_Rec& e);
void Trance_element(RunState& rs, const DialogState& dlg, const Sc_Rec& e);
void Trance_1(RunState& rs, const DialogState& dlg);
void Kiten_Kotei(RunState& rs, const DialogState& dlg, double& x, double& y, double r0);
void Branch_works(RunState& rs, const DialogState& dlg);

// Output figures: each appends one figure built from Cur_Elem to Out_Text.
void En_Save(RunState& rs);
void Enko_Save(RunState& rs);
void Daen_Save(RunState& rs);
void Daen_ko_Save(RunState& rs);
void Point_Save(RunState& rs);
void Solid_Save(RunState& rs);
void Zyuzi_Save(RunState& rs);
void Cross_Save(RunState& rs);
void Tazyu_En_Draw(RunState& rs, double T_x1, double T_y1, double hankei, std::int16_t kaisu);
void Tazyu_Enko_Draw(RunState& rs, double T_x1, double T_y1, double hankei, std::int16_t kaisu,
                     double S_kaku, double E_kaku, double Henpei, double Katamuki);
void Enko_Sc_Kakudo(RunState& rs, double Skaku, double Ekaku);
double Do_to_Radian(const RunState& rs, double Input_Kakudo);

// Whether a condition is on: its entry holds anything but "no". Asked once per entry and
// element, so the comparison looks at the length before the characters.
inline bool Condition_on(const std::string& entry) {
    return std::string_view(entry) != std::string_view(kNo);
}

// Val_Text of a condition text, read once for as long as the text of that entry stays the same
// (entries of Output_Cond; 10 for the scale field).
double Condition_value(RunState& rs, std::size_t entry, const std::string& text);

// Pass_Cond made from the output conditions, for a pass over a list; the pass sets Pass_Cond
// back to its empty value when it ends.
void Read_pass_conditions(RunState& rs, const DialogState& dlg);

// The multiple-circle reduction, with its progress on the dialog.
void Tazyu_Del(RunState& rs, DialogModel& dialog);

}  // namespace orv
