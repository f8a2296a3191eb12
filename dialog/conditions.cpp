// The conditions of a run from the dialog: the selection and output condition texts, the
// output kinds, the base point and the flags the engine reads.
#include "dialog/conditions.h"

#include <cstddef>
#include <string>

#include "core/conversions.h"

namespace orv {
namespace {

// The selection conditions as texts: a list's item index plus 1, a field's text unchanged,
// the swatch's colour value; "no" where the box is not ticked.
void Search_Condition_Input_works(const DialogState& dlg, std::array<std::string, 7>& c) {
    c[0] = dlg.Check11[0].ticked() ? Num_Str(dlg.Combo11[0].selected + 1) : kNo;
    c[1] = dlg.Check11[1].ticked() ? Num_Str(dlg.Combo11[1].selected + 1) : kNo;
    c[2] = dlg.Check11[2].ticked() ? dlg.Text10[0].text : kNo;
    c[3] = dlg.Check11[3].ticked() ? dlg.Text10[1].text : kNo;
    c[4] = dlg.Check11[3].ticked() ? dlg.Text10[2].text : kNo;
    c[5] = dlg.Check11[4].ticked() ? dlg.Text10[3].text : kNo;
    c[6] = dlg.Check11[5].ticked() ? Num_Str(static_cast<long long>(dlg.Shape1.colour)) : kNo;
}

// The output conditions as texts, in the order of the engine's entries (the end angle comes
// after the solid colour); the scale stands as "*", its value is read from its field.
void Output_Condition_works(const DialogState& dlg, std::array<std::string, 11>& c) {
    const auto& check = dlg.Check13;
    c[0] = check[0].ticked() ? Num_Str(dlg.Combo12[0].selected + 1) : kNo;
    c[1] = check[1].ticked() ? Num_Str(dlg.Combo12[1].selected + 1) : kNo;
    c[2] = check[2].ticked() ? dlg.Text11[0].text : kNo;
    c[3] = check[3].ticked() ? dlg.Text11[1].text : kNo;
    c[4] = check[4].ticked() ? dlg.Text11[3].text : kNo;
    c[5] = check[5].ticked() ? Num_Str(static_cast<long long>(dlg.Shape2.colour)) : kNo;
    c[6] = check[6].ticked() ? dlg.Text11[2].text : kNo;
    c[7] = check[7].ticked() ? dlg.Text11[4].text : kNo;
    c[8] = check[8].ticked() ? dlg.Text11[5].text : kNo;
    c[9] = check[9].ticked() ? dlg.Text11[6].text : kNo;
    c[10] = check[10].ticked() ? "*" : kNo;
}

}  // namespace

std::int16_t Base_point(const DialogState& dlg, std::int16_t before) {
    if (!dlg.Check1.ticked()) return before;
    for (std::size_t i = 0; i < dlg.Option1.size(); ++i)
        if (dlg.Option1[i]) return static_cast<std::int16_t>(i);
    return before;
}

ConversionConditions Conversion_conditions(const DialogState& dlg, std::int16_t Base_Point) {
    ConversionConditions cc;
    Search_Condition_Input_works(dlg, cc.Search_Cond);
    Output_Condition_works(dlg, cc.Output_Cond);
    for (std::size_t k = 0; k < cc.output_kinds.size(); ++k)
        cc.output_kinds[k] = dlg.Check12[k].ticked();
    cc.base_point_fixing = dlg.Check1.ticked();
    cc.Base_Point = Base_Point;
    cc.radius_on = dlg.Check13[2].ticked();
    cc.scale_on = dlg.Check13[10].ticked();
    cc.scale_text = dlg.Text11[7].text;
    cc.Dim_Suffix = dlg.Check13[11].value != 0 ? "z3\r\n" : "";
    return cc;
}

}  // namespace orv
