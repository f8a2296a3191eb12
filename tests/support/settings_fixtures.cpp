// Settings files that several tests start from.
#include "support/settings_fixtures.h"

#include "dialog/settings.h"
#include "support/test_support.h"

namespace orv::test {

// Settings texts are made by driving a DialogModel through its setters and passing the resulting
// state to Settings_text, so whatever the model changes along with a box or field ends up in the
// text too.
std::string Circles_to_circles() {
    RecordingView view;
    DialogModel d(view);
    d.set_check(Ctl::Check10, 0, 1);
    d.set_check(Ctl::Check12, 0, 1);
    return Settings_text(d.state());
}

void Rich_state(DialogModel& m) {
    for (int kind : {0, 4, 5}) m.set_check(Ctl::Check10, kind, 1);
    for (int condition : {0, 1, 2, 4, 5}) m.set_check(Ctl::Check11, condition, 1);
    m.set_combo(Ctl::Combo11, 0, 2);
    m.set_combo(Ctl::Combo11, 1, 3);
    m.set_text(Ctl::Text10, 0, "7.5");
    m.set_text(Ctl::Text10, 3, "2");
    m.set_swatch(Ctl::Shape1, 255);
    m.set_check(Ctl::Check12, 1, 1);
    // 6 and 10 are left out on purpose: ticking 3 ticks 6 along with it, and ticking 10 would
    // untick 2, the radius.
    for (int condition : {0, 1, 2, 3, 4, 5, 7, 8, 9}) m.set_check(Ctl::Check13, condition, 1);
    m.set_combo(Ctl::Combo12, 0, 4);
    m.set_combo(Ctl::Combo12, 1, 8);
    const char* texts[] = {"5", "-30", "300", "1", "1", "15", "3"};
    for (int i = 0; i < 7; ++i) m.set_text(Ctl::Text11, i, texts[i]);
    m.set_swatch(Ctl::Shape2, 65280);
    m.set_check(Ctl::Check1, 0, 1);
    m.set_option(6, true);
    m.set_check(Ctl::Check18, 0, 1);
}

std::string Rich_settings() {
    RecordingView view;
    DialogModel m(view);
    Rich_state(m);
    return Settings_text(m.state());
}

}  // namespace orv::test
