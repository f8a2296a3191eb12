// Fuzz target: arbitrary settings files loaded into the dialog model; the saved text of whatever
// state results must load back to the same state.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "dialog/model.h"
#include "dialog/settings.h"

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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietView view;
    orv::DialogModel model(view);
    orv::Settings_Load_bytes(model, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string saved = orv::Settings_text(model.state());
    orv::DialogModel again(view);
    orv::Settings_Load_bytes(again, saved);
    if (orv::Settings_text(again.state()) != saved) std::abort();
    return 0;
}
