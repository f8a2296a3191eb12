// Fuzz target: the settings file and the dialog model. The input is read twice: as a settings
// file loaded into the dialog, and as a script of clicks, typing and colour choices on a fresh
// dialog. Whatever state results saves as 62 lines that load back; the state that a load leads
// to is a fixed point (saving it and loading the saved text leads to the very same dialog,
// every value, enabled and visible state alike); validation never fails badly.
//
// Why the fixed point holds: a click rule that loading sets off changes controls whose lines
// come later in the file, or earlier controls (an output kind unticked by a later one, the start
// angle ticked with the end angle, the radius ticked by the multiple count or unticked by the
// scale, the selection conditions unticked with the last selection kind) to values that the rule
// itself keeps. The saved file holds those final values; replayed line by line, each earlier
// line then already carries the value the later rule would give it, and the later rule changes
// nothing. A state made by clicks is not always such a fixed point (ticking 始角 and then
// unticking it leaves 終角 ticked alone, which the file restores with both ticked), so that
// property is checked from a loaded state, and a clicked state only has to load back whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/model.h"
#include "dialog/settings.h"
#include "dialog/validation.h"
#include "tests/support/state_snapshot.h"

namespace {

using orv::test::Snapshot;

using orv::Ctl;

void require(bool condition) {
    if (!condition) std::abort();
}

// The saved text: 62 lines, each ended by CR LF and none holding a CR of its own, none longer
// than a value the loading takes.
void require_62_lines(const std::string& saved) {
    require(saved.compare(0, 12, "orvalinder\r\n") == 0);
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t at = saved.find('\r'); at != std::string::npos;
         at = saved.find('\r', at + 1)) {
        require(at + 1 < saved.size() && saved[at + 1] == '\n');
        require(at - start <= 1024);
        start = at + 2;
        ++lines;
    }
    require(lines == 62 && start == saved.size());
}

// Validation of a state: accepted or refused, never a failure, and a refusal names a message of
// the table. Its corrections are ordinary dialog changes.
void validate(orv::DialogModel& model) {
    for (int press = 0; press < 3; ++press) {
        const std::optional<orv::Refusal> refusal = orv::Input_Check(model);
        if (!refusal) break;
        require(refusal->Err_No >= 0 && refusal->Err_No <= 13 && refusal->Err_No != 10);
        require(*refusal->message() != '\0');
    }
}

// Saving, loading the saved text, saving again and loading that. Every saved line is a value
// its control takes (the model refuses the others), so with the 62 lines in place the first load
// takes them all; the second load leads to the state the first did.
void round_trip(const orv::DialogState& state, orv::HeadlessView& view) {
    const std::string saved = orv::Settings_text(state);
    require_62_lines(saved);
    orv::DialogModel loaded(view);
    orv::Settings_Load_bytes(loaded, saved);
    const std::string saved_again = orv::Settings_text(loaded.state());
    require_62_lines(saved_again);
    orv::DialogModel again(view);
    orv::Settings_Load_bytes(again, saved_again);
    require(Snapshot(again.state()) == Snapshot(loaded.state()));
}

constexpr Ctl kBoxes[] = {Ctl::Check1,  Ctl::Check10, Ctl::Check11, Ctl::Check12,
                          Ctl::Check13, Ctl::Check17, Ctl::Check18};

// Bytes as what a user does, three or more at a time: what, which control, which value.
void play(orv::DialogModel& model, std::string_view script) {
    for (std::size_t at = 0; at + 3 <= script.size(); at += 3) {
        const auto what = static_cast<unsigned char>(script[at]);
        const auto which = static_cast<unsigned char>(script[at + 1]);
        const auto value = static_cast<unsigned char>(script[at + 2]);
        switch (what % 6) {
            case 0:
                model.set_check(kBoxes[which % 7], (which >> 3) % 12, value % 3);
                break;
            case 1:
                model.set_combo(which & 1 ? Ctl::Combo12 : Ctl::Combo11, (which >> 1) & 1,
                                static_cast<int>(value % 11) - 1);
                break;
            case 2: {
                // Typing or pasting: the next value bytes are the text.
                const std::size_t length =
                    std::min<std::size_t>(value % 16, script.size() - at - 3);
                model.set_text(which & 1 ? Ctl::Text11 : Ctl::Text10, (which >> 1) % 8,
                               std::string(script.substr(at + 3, length)));
                at += length;
                break;
            }
            case 3:
                model.set_option(which % 9, value & 1);
                break;
            case 4:
                model.set_swatch(which & 1 ? Ctl::Shape2 : Ctl::Shape1, value * 65793);
                break;
            default:
                model.click_colour_button(which & 1 ? Ctl::Command4 : Ctl::Command3);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orv::HeadlessView view;

    // As a settings file: the loaded state is a fixed point.
    orv::DialogModel model(view);
    orv::Settings_Load_bytes(model, bytes);
    const std::string saved = orv::Settings_text(model.state());
    require_62_lines(saved);
    orv::DialogModel again(view);
    orv::Settings_Load_bytes(again, saved);
    require(Snapshot(again.state()) == Snapshot(model.state()));
    validate(model);

    // As clicks and typing: whatever they make saves as a file that loads back whole.
    orv::DialogModel clicked(view);
    play(clicked, bytes);
    validate(clicked);
    round_trip(clicked.state(), view);
    return 0;
}
