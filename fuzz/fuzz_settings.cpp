// Fuzz target: arbitrary settings files loaded into the dialog model, then validated as "実行"
// would. The state that a load leads to is a fixed point: saving it and loading the saved text
// leads to the very same dialog, every value, enabled and visible state alike.
//
// Why that holds: a click rule that loading sets off changes controls whose lines come later in
// the file, or earlier controls (an output kind unticked by a later one, the start angle ticked
// with the end angle, the radius ticked by the multiple count or unticked by the scale, the
// selection conditions unticked with the last selection kind) to values that the rule itself
// keeps. The saved file holds those final values; replayed line by line, each earlier line then
// already carries the value the later rule would give it, and the later rule changes nothing.
// A state made by clicks is not always such a fixed point (ticking 始角 and then unticking it
// leaves 終角 ticked alone, which the file restores with both ticked), so the property is
// checked from a loaded state, not from any state.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "dialog/model.h"
#include "dialog/settings.h"
#include "dialog/validation.h"

namespace {

class QuietView : public orv::DialogView {
public:
    void message_box(const orv::Message&) override {}
    std::optional<std::int32_t> choose_colour(std::int32_t) override { return std::nullopt; }
    void beep() override {}
    void set_focus(orv::ControlId) override {}
    void caret_to_end(orv::ControlId) override {}
    void changed(orv::ControlId) override {}
    void paint_now() override {}
    void close_window() override {}
};

void require(bool condition) {
    if (!condition) std::abort();
}

// Every value, enabled and visible state of the dialog as text.
std::string Snapshot(const orv::DialogState& s) {
    std::string out = orv::Settings_text(s);
    auto flag = [&](bool b) { out += b ? '1' : '0'; };
    for (const auto& b : s.Check10) flag(b.enabled);
    for (const auto& b : s.Check11) flag(b.enabled);
    for (const auto& b : s.Check12) flag(b.enabled);
    for (const auto& b : s.Check13) flag(b.enabled);
    for (const auto& c : s.Combo11) flag(c.enabled);
    for (const auto& c : s.Combo12) flag(c.enabled);
    for (const auto& t : s.Text10) flag(t.enabled);
    for (const auto& t : s.Text11) flag(t.enabled);
    for (const auto& e : s.Command) flag(e.enabled);
    for (const auto& e : s.Frame) flag(e.enabled);
    flag(s.Check1.enabled);
    flag(s.Check17.enabled);
    flag(s.Check18.enabled);
    flag(s.Shape1.visible);
    flag(s.Shape2.visible);
    out += "|" + s.Text11[7].text;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietView view;
    orv::DialogModel model(view);
    orv::Settings_Load_bytes(model, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = orv::Settings_text(model.state());
    require(saved.compare(0, 12, "orvalinder\r\n") == 0);

    orv::DialogModel again(view);
    orv::Settings_Load_bytes(again, saved);
    require(Snapshot(again.state()) == Snapshot(model.state()));

    // Validation of whatever was loaded: an accepted or refused state, never a failure, and a
    // refusal names a message of the table. Its corrections are ordinary dialog changes.
    for (int press = 0; press < 3; ++press) {
        orv::RunState rs;
        orv::Input_Check(model, rs);
        if (rs.Input_OK) break;
        require(rs.Err_No >= 0 && rs.Err_No <= 13 && rs.Err_No != 10);
        require(!rs.Err_Mes[static_cast<std::size_t>(rs.Err_No)].empty());
    }
    return 0;
}
