// The run sequence end to end: start-up, "実行" refused and accepted, "中止", and the files that
// each way of ending leaves in the working folder.
#include "run/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/conversions.h"
#include "dialog/model.h"
#include "support/state_snapshot.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::RecordingView;
using test::WorkingFolder;

const std::string kInterface =
    Crlf({"hq", "lg1", "ly2", "lc3", "lt1", "#", "ci 10 20 5", " 0 0 10 10", "ci 0 0 5 0 90 1 0"});

struct Tool {
    RecordingView view;
    DialogModel dialog{view};
    orv::Run run{dialog};
};

// Start-up without a settings file leaves the dialog in its start state and asks nothing of
// the window; the run after it draws solids with their angles in radians, as the host reads them.
TEST(Run, StartUpKeepsTheStartStateAndPreparesTheRun) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", Crlf({"#", "ci 0 0 5 30 120 1 0"}));
    Tool t;
    const std::string start_state = test::Snapshot(t.dialog.state());
    t.run.Start_up();
    EXPECT_TRUE(t.view.calls.empty());
    EXPECT_EQ(test::Snapshot(t.dialog.state()), start_state);

    // Arcs to arcs with a solid: the solid's tilt, start and sweep in radians.
    t.dialog.set_check(Ctl::Check10, 1, 1);
    t.dialog.set_check(Ctl::Check12, 1, 1);
    t.dialog.set_check(Ctl::Check13, 5, 1);
    ASSERT_EQ(t.run.Execute(), RunOutcome::Completed);
    const std::vector<std::string> lines = Lines(folder.read("temp.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "sc 0 0 5 1 0 0.523598775598299 1.5707963267949 5");
}

TEST(Run, RefusedConditionsShowOneMessageAndWriteNothingUntilCorrected) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    Tool t;
    t.run.Start_up();
    EXPECT_EQ(t.run.Execute(), RunOutcome::Refused);
    // The focus goes to the control at fault before the box is shown.
    EXPECT_EQ(t.view.calls,
              (std::vector<std::string>{"focus Check10(0)", "message 条件が選択されていません。"}));
    EXPECT_EQ(t.view.count("close"), 0);
    EXPECT_FALSE(folder.exists("temp.txt"));
    EXPECT_FALSE(folder.exists("orvalinder.dat"));

    // Circles to circles of line colour 5.
    t.dialog.set_check(Ctl::Check10, 0, 1);
    t.dialog.set_check(Ctl::Check12, 0, 1);
    t.dialog.set_check(Ctl::Check13, 0, 1);
    t.dialog.set_combo(Ctl::Combo12, 0, 4);
    EXPECT_EQ(t.run.Execute(), RunOutcome::Completed);
    EXPECT_EQ(t.view.count("close"), 1);
    EXPECT_EQ(Lines(folder.read("temp.txt")),
              (std::vector<std::string>{"hd", "ly2", "lt1", "lc3", " 0 0 10 10", "ly2", "lc5",
                                        "lt1", "lw0", "ci 10 20 5", "ly2", "lt1", "lc3", "lw0",
                                        "ci 0 0 5 0 90 1 0"}));
    auto settings = Lines(folder.read("orvalinder.dat"));
    ASSERT_EQ(settings.size(), 62u);
    EXPECT_EQ(settings[0], "orvalinder");
    EXPECT_EQ(settings[1], " 1 ");   // Check10(0)
    EXPECT_EQ(settings[20], " 1 ");  // Check12(0)
    EXPECT_EQ(settings[40], " 4 ");  // Combo12(0)
}

TEST(Run, SavedSettingsComeBackAtTheNextStart) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    {
        Tool t;
        t.run.Start_up();
        t.dialog.set_check(Ctl::Check10, 1, 1);
        t.dialog.set_check(Ctl::Check12, 6, 1);
        ASSERT_EQ(t.run.Execute(), RunOutcome::Completed);
    }
    Tool next;
    next.run.Start_up();
    EXPECT_EQ(next.dialog.state().Check10[1].value, 1);
    EXPECT_EQ(next.dialog.state().Check12[6].value, 1);
    EXPECT_TRUE(next.dialog.state().Check11[0].enabled);
}

TEST(Run, AbortWritesNothingAndLeavesAnEarlierResultAlone) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    folder.write("temp.txt", "earlier");
    Tool t;
    t.run.Start_up();
    t.dialog.set_check(Ctl::Check10, 0, 1);
    EXPECT_EQ(t.run.Abort(), RunOutcome::Aborted);
    EXPECT_EQ(t.view.count("close"), 1);
    EXPECT_EQ(folder.read("temp.txt"), "earlier");
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
}

TEST(Run, UnexpectedDataShowsTheLineAndWritesNothing) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", Crlf({"#", "ci 1 2 3", "\x83\x5c\x83\x74\x83\x67 bad"}));
    folder.write("temp.txt", "earlier");
    Tool t;
    t.run.Start_up();
    t.dialog.set_check(Ctl::Check10, 0, 1);
    t.dialog.set_check(Ctl::Check12, 0, 1);
    EXPECT_EQ(t.run.Execute(), RunOutcome::UnexpectedData);
    ASSERT_EQ(t.view.messages.size(), 1u);
    EXPECT_EQ(t.view.messages[0].text, "想定以外のデータが含まれています。\r\n");
    EXPECT_EQ(t.view.messages[0].file_line, "\x83\x5c\x83\x74\x83\x67 bad");
    EXPECT_EQ(t.view.count("close"), 1);
    EXPECT_EQ(folder.read("temp.txt"), "earlier");
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
}

// What the dialog shows when the message of unexpected data comes up: the count and the bar at
// the offending line, painted since they last changed.
class SnapshotView : public RecordingView {
  public:
    const DialogModel* dialog = nullptr;
    bool unpainted = false;
    std::vector<std::string> shown;
    void changed(ControlId control) override {
        RecordingView::changed(control);
        unpainted = true;
    }
    void paint_now() override {
        RecordingView::paint_now();
        unpainted = false;
    }
    void message_box(const Message& message) override {
        RecordingView::message_box(message);
        const DialogState& s = dialog->state();
        shown.push_back("Text1 " + s.Text1.text + ", bar " + Num_Str(s.ProgressBar1.value) +
                        " of " + Num_Str(s.ProgressBar1.max) + (unpainted ? ", unpainted" : ""));
    }
};

// Circles whose figures, moved to a base point beyond the largest number, cannot be written:
// however many threads convert them, in chunks of one circle, the message names the first such
// circle of the file, and nothing is written.
TEST(Run, AFigureTooLargeIsTheFirstOfTheFileOnAnyNumberOfThreads) {
    std::vector<std::string> lines = {"#"};
    for (int i = 0; i < 120; ++i) {
        if (i == 37)
            lines.push_back("ci 1e308 0 1e308");
        else if (i == 38 || i == 90)
            lines.push_back("ci 1e308 " + std::to_string(i) + " 1e308");
        else
            lines.push_back("ci " + std::to_string(i) + " 1 2");
    }
    for (unsigned workers : {1u, 2u, 3u, 8u}) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", Crlf(lines));
        folder.write("temp.txt", "earlier");
        Tool t;
        t.run.Start_up();
        t.run.state().Share.workers = workers;
        t.run.state().Share.min_part_elements = 1;
        DialogModel& d = t.dialog;
        d.set_check(Ctl::Check10, 0, 1);
        d.set_check(Ctl::Check12, 0, 1);
        d.set_check(Ctl::Check13, 2, 1);
        d.set_text(Ctl::Text11, 0, "5");
        d.set_check(Ctl::Check1, 0, 1);
        d.set_option(5, true);
        EXPECT_EQ(t.run.Execute(), RunOutcome::UnexpectedData) << workers << " workers";
        ASSERT_EQ(t.view.messages.size(), 1u) << workers << " workers";
        EXPECT_EQ(t.view.messages[0].file_line, "ci 1E+308 0 1E+308") << workers << " workers";
        EXPECT_EQ(folder.read("temp.txt"), "earlier");
    }
}

TEST(Run, TheCountStandsAtTheOffendingLineBeforeTheMessage) {
    WorkingFolder folder;
    // The fifth line is the third body line.
    folder.write("jwc_temp.txt", Crlf({"hq", "#", "ci 1 2 3", "msg", "zz", "msg"}));
    SnapshotView view;
    DialogModel dialog{view};
    view.dialog = &dialog;
    orv::Run run{dialog};
    run.Start_up();
    dialog.set_check(Ctl::Check10, 0, 1);
    EXPECT_EQ(run.Execute(), RunOutcome::UnexpectedData);
    EXPECT_EQ(view.shown, (std::vector<std::string>{"Text1 3, bar 5 of 6"}));
}

TEST(Run, ReductionModeSkipsValidationAndKeepsTheOtherFigures) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", Crlf({"#", "ly1", "lc2", "lt1", "ci 0 0 5", "ci 0 0 8",
                                       "ci 0 0 5 0 90 1 0", "pn1", "pt 3 4"}));
    Tool t;
    t.run.Start_up();
    t.dialog.set_check(Ctl::Check17, 0, 1);  // its confirmation box is a message too
    t.view.clear();
    EXPECT_EQ(t.run.Execute(), RunOutcome::Completed);
    EXPECT_TRUE(t.view.messages.empty());
    EXPECT_EQ(
        Lines(folder.read("temp.txt")),
        (std::vector<std::string>{"hd", "ly1", "lw0", "lt1", "lc2", "ci 0 0 8", "ly1", "lt1", "lc2",
                                  "lw0", "ci 0 0 5 0 90 1 0", "ly1", "pn1", "pt 3 4"}));
}

TEST(Run, BasePointIsTakenOnlyWhenFixingIsTicked) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    {
        Tool t;
        t.run.Start_up();
        t.dialog.set_option(8, true);  // without Check1 the selection is not taken
        t.dialog.set_check(Ctl::Check10, 0, 1);
        ASSERT_EQ(t.run.Execute(), RunOutcome::Completed);
        EXPECT_EQ(t.run.base_point(), 0);
    }
    Tool t;
    t.run.Start_up();
    t.dialog.set_check(Ctl::Check1, 0, 1);
    t.dialog.set_option(8, true);
    t.dialog.set_check(Ctl::Check10, 0, 1);
    ASSERT_EQ(t.run.Execute(), RunOutcome::Completed);
    EXPECT_EQ(t.run.base_point(), 8);
}

// What the run adds to the messages and files of a file that cannot be read or written (the
// end-to-end table of the headless runner has the messages in full): its outcome, one message
// box naming the file, the window unloaded, and which of the two files it wrote.
TEST(Run, AFileThatCannotBeReadOrWrittenEndsTheRunWithOneMessage) {
    const struct {
        const char* name;
        const char* in_the_way;  // a folder of this name; nullptr: no interface file
        RunOutcome outcome;
        const char* named;
        bool result_written;
    } rows[] = {
        {"no interface file", nullptr, RunOutcome::FileError, "jwc_temp.txt", false},
        {"the result", "temp.txt", RunOutcome::FileError, "temp.txt", false},
        {"the settings", "orvalinder.dat", RunOutcome::SettingsNotSaved, "orvalinder.dat", true},
    };
    for (const auto& row : rows) {
        WorkingFolder folder;
        if (row.in_the_way) {
            folder.write("jwc_temp.txt", kInterface);
            std::filesystem::create_directory(folder.path() / row.in_the_way);
        }
        Tool t;
        t.run.Start_up();
        t.dialog.set_check(Ctl::Check10, 0, 1);
        EXPECT_EQ(t.run.Execute(), row.outcome) << row.name;
        ASSERT_EQ(t.view.messages.size(), 1u) << row.name;
        EXPECT_NE(t.view.messages[0].text.find(row.named), std::string::npos) << row.name;
        EXPECT_EQ(t.view.count("close"), 1) << row.name;
        EXPECT_EQ(std::filesystem::is_regular_file(folder.path() / "temp.txt"), row.result_written)
            << row.name;
        EXPECT_FALSE(std::filesystem::is_regular_file(folder.path() / "orvalinder.dat"))
            << row.name;
    }
}

// The bar during the conversion: its maximum 5, and before each pass the code of its kind;
// a kind not ticked leaves the bar as it was.
TEST(Run, TheProgressBarShowsTheKindOfEachSelectionPass) {
    // The bar as it stands whenever the run paints, once reading is done.
    struct BarView : RecordingView {
        const DialogModel* dialog = nullptr;
        std::vector<std::pair<std::int32_t, std::int32_t>> painted;  // maximum, value
        void paint_now() override {
            RecordingView::paint_now();
            const ProgressBar& bar = dialog->state().ProgressBar1;
            if (bar.max == 5) painted.emplace_back(bar.max, bar.value);
        }
    };
    const struct {
        std::vector<int> kinds;
        std::vector<std::int32_t> values;
    } rows[] = {
        {{2, 5}, {2, 5}},
        {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {{4}, {4}},
        {{0}, {0}},
    };
    for (const auto& row : rows) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", kInterface);
        BarView view;
        DialogModel dialog{view};
        view.dialog = &dialog;
        orv::Run run{dialog};
        run.Start_up();
        for (int kind : row.kinds) dialog.set_check(Ctl::Check10, kind, 1);
        ASSERT_EQ(run.Execute(), RunOutcome::Completed);
        std::vector<std::int32_t> values;
        for (const auto& [max, value] : view.painted) values.push_back(value);
        EXPECT_EQ(values, row.values);
        EXPECT_TRUE(dialog.state().ProgressBar1.visible);
    }
}

}  // namespace
}  // namespace orv
