// Fuzz target: a whole run in memory on arbitrary interface bytes. The first four bytes choose
// the conditions (kinds, output kind, conditions with values the validation accepts, the
// multiple-circle mode, keeping the sources); the rest is the interface file. Nothing may fail
// badly, and the result gives back the passed lines and every stored element that stays.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "convert/convert.h"
#include "core/run_state.h"
#include "dialog/conditions.h"
#include "dialog/model.h"
#include "dialog/validation.h"
#include "hostio/reader.h"
#include "hostio/writer.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

using orv::Ctl;

// The conditions from four bytes, set the way a user sets them: kinds, output kind, the boxes,
// then the values of the fields.
void Choose(orv::DialogModel& d, const std::uint8_t* c) {
    if (c[2] & 0x80) {
        d.set_check(Ctl::Check17, 0, 1);
        return;
    }
    const int kinds = (c[0] & 63) ? (c[0] & 63) : 1;
    for (int k = 0; k < 6; ++k)
        if (kinds & (1 << k)) d.set_check(Ctl::Check10, k, 1);
    const int output = c[1] % 9;  // 8: none
    if (output < 8) d.set_check(Ctl::Check12, output, 1);
    if (c[0] & 64) {
        d.set_check(Ctl::Check11, 3, 1);
        d.set_text(Ctl::Text10, 1, "1");
        d.set_text(Ctl::Text10, 2, "100");
    }
    if (c[0] & 128) {
        d.set_check(Ctl::Check11, 0, 1);
        d.set_combo(Ctl::Combo11, 0, c[1] % 9);
    }
    // Output conditions by the bits of the last byte, the usable ones only.
    for (int k = 0; k < 12; ++k) {
        const bool wanted = k < 8 ? (c[3] >> k) & 1 : (c[2] >> (k - 8)) & 1;
        if (wanted && d.state().Check13[static_cast<std::size_t>(k)].enabled)
            d.set_check(Ctl::Check13, k, 1);
    }
    const auto& s = d.state();
    if (s.Check13[0].ticked()) d.set_combo(Ctl::Combo12, 0, 4);
    if (s.Check13[1].ticked()) d.set_combo(Ctl::Combo12, 1, 2);
    // Radius, start, end, width, flatness, tilt, multiple count, scale.
    const char* texts[] = {"5", "30", "300", "2", output == 1 ? "1" : "0.5", "15", "3", "2"};
    const int field_of[] = {-1, -1, 0, 1, 3, -1, 2, 4, 5, 6, 7, -1};
    for (int k = 0; k < 11; ++k) {
        if (field_of[k] >= 0 && s.Check13[static_cast<std::size_t>(k)].ticked())
            d.set_text(Ctl::Text11, field_of[k], texts[field_of[k]]);
    }
    if (c[2] & 0x40) d.set_check(Ctl::Check18, 0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    orv::HeadlessView view;
    orv::DialogModel dialog(view);
    Choose(dialog, data);
    const orv::DialogState& dlg = dialog.state();
    orv::RunState rs;
    rs.empty_lists();
    rs.Group_Circles = dlg.Check17.ticked();
    if (!dlg.Check17.ticked()) {
        // The validation's own corrections (ticking a box, the flatness set to 1) take a few
        // presses; conditions it still refuses are no run.
        bool accepted = false;
        for (int press = 0; press < 4 && !accepted; ++press)
            accepted = !orv::Input_Check(dialog).has_value();
        if (!accepted) return 0;
    }

    const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (orv::Read_interface_bytes(rs, bytes, nullptr).status != orv::ReadStatus::Ok) return 0;
    if (dlg.Check17.ticked()) {
        orv::NoReductionProgress progress;
        orv::Tazyu_Del(rs, progress);
    } else {
        const orv::ConversionConditions cc = orv::Conversion_conditions(dlg, 0);
        orv::ConversionState cs;
        for (std::uint8_t kind = 0; kind <= 5; ++kind)
            if (dlg.Check10[kind].ticked()) orv::Selection_pass(rs, cc, cs, kind);
    }
    const std::string result = orv::Result_text(rs, dlg.Check17.value, dlg.Check18.value);

    const std::string head = "hd\r\n" + rs.Other_Text + rs.Out_Text;
    require(result.compare(0, head.size(), head) == 0);
    require(result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0);

    // The stored elements that stay come after the figures and read back, all of them.
    std::int64_t staying = 0;
    auto count = [&](const auto& list, bool written) {
        for (std::int32_t i = 1; i <= list.n(); ++i)
            if (written && (dlg.Check18.ticked() || list[i].Conv_Mark == 0)) ++staying;
    };
    count(rs.En_List, !dlg.Check17.ticked());
    count(rs.Enko_List, true);
    count(rs.Daen_List, true);
    count(rs.Daenko_List, true);
    count(rs.Ten_List, true);
    count(rs.Sc_List, true);
    orv::RunState back;
    back.empty_lists();
    require(orv::Read_interface_bytes(back, "#\r\n" + result.substr(head.size()), nullptr).status ==
            orv::ReadStatus::Ok);
    // An arc may come back as a whole turn, which the reader passes on rather than stores.
    std::int64_t whole_turns = 0;
    for (std::size_t at = 0; at < back.Other_Text.size();) {
        if (back.Other_Text.compare(at, 3, "ci ") == 0) ++whole_turns;
        at = back.Other_Text.find("\r\n", at) + 2;
    }
    const std::int64_t read_back = std::int64_t{back.En_List.n()} + back.Enko_List.n() +
                                   back.Daen_List.n() + back.Daenko_List.n() + back.Ten_List.n() +
                                   back.Sc_List.n();
    require(read_back + whole_turns == staying);
    return 0;
}
