// The saved dialogs of the benchmark jobs, set up through the dialog model as a user would.
#include "bench/job_settings.h"

#include "dialog/model.h"
#include "dialog/settings.h"
#include "dialog/validation.h"
#include "dialog/view.h"

namespace orv::bench {
namespace {

constexpr std::int32_t kRed = 255;

// Nobody watches this dialog: messages are kept for the error text, the colour dialog answers
// red.
class UnseenView : public DialogView {
  public:
    void message_box(const Message& message) override { last_message = message.text; }
    std::optional<std::int32_t> choose_colour(std::int32_t) override { return kRed; }
    void beep() override { ++beeps; }
    void set_focus(ControlId) override {}
    void caret_to_end(ControlId) override {}
    void changed(ControlId) override {}
    void paint_now() override {}
    void close_window() override {}

    std::string last_message;
    int beeps = 0;
};

// Clicks and typing; each step must be one the dialog takes without complaint.
class Setup {
  public:
    explicit Setup(DialogModel& dialog) : dialog_(dialog) {}
    void tick(Ctl box, int index) { ok_ = dialog_.set_check(box, index, 1) && ok_; }
    void pick(Ctl list, int index, int item) { ok_ = dialog_.set_combo(list, index, item) && ok_; }
    void type(Ctl field, int index, std::string text) {
        ok_ = dialog_.set_text(field, index, std::move(text)) && ok_;
    }
    bool ok() const { return ok_; }

  private:
    DialogModel& dialog_;
    bool ok_ = true;
};

}  // namespace

std::optional<std::string> Job_settings_text(char job, std::string& error) {
    UnseenView view;
    DialogModel dialog(view);
    Setup s(dialog);
    switch (job) {
        case 'a':
            s.tick(Ctl::Check10, 0);     // 円
            s.tick(Ctl::Check12, 0);     // 円
            s.tick(Ctl::Check13, 0);     // 線色
            s.pick(Ctl::Combo12, 0, 4);  // 線　色　５
            s.tick(Ctl::Check13, 2);     // 半径指定
            s.type(Ctl::Text11, 0, "5");
            s.tick(Ctl::Check13, 9);  // 多重回数
            s.type(Ctl::Text11, 6, "3");
            break;
        case 'b':
            s.tick(Ctl::Check10, 0);  // 円
            s.tick(Ctl::Check10, 1);  // 円弧
            s.tick(Ctl::Check10, 2);  // 楕円
            s.tick(Ctl::Check12, 3);  // 楕円弧
            s.tick(Ctl::Check13, 3);  // 始角, which ticks 終角 too
            s.type(Ctl::Text11, 1, "30");
            s.type(Ctl::Text11, 2, "300");
            s.tick(Ctl::Check13, 7);  // 扁平率
            s.type(Ctl::Text11, 4, "0.5");
            s.tick(Ctl::Check13, 8);  // 長軸角
            s.type(Ctl::Text11, 5, "15");
            s.tick(Ctl::Check13, 5);  // ソリッド色指定
            dialog.click_colour_button(Ctl::Command4);
            break;
        case 'c':
            s.tick(Ctl::Check17, 0);  // 多重円を単円に変換
            break;
        default:
            error = std::string("no job '") + job + "' (a, b or c)";
            return std::nullopt;
    }
    if (!s.ok() || view.beeps > 0) {
        error = std::string("the dialog did not take the conditions of job ") + job;
        return std::nullopt;
    }
    // The run checks the conditions before it saves them; a job the tool would refuse would
    // measure nothing.
    if (!dialog.state().Check17.ticked()) {
        if (const std::optional<Refusal> refusal = Input_Check(dialog)) {
            error =
                std::string("the conditions of job ") + job + " are refused: " + refusal->message();
            return std::nullopt;
        }
    }
    return Settings_text(dialog.state());
}

}  // namespace orv::bench
