// The dialog session every front end shares: the exit status of each way the tool ends, one run
// per process, and the presses and the close request that come while the run goes on.
#include "run/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::RecordingView;
using test::WorkingFolder;

const std::string kInterface = Crlf({"hq", "ly2", "lc3", "#", "ci 10 20 5", " 0 0 10 10"});

// Circles selected, and made into X lines: a run the validation accepts.
void Circles_to_x_lines(DialogModel& d) {
    d.set_check(Ctl::Check10, 0, 1);
    d.set_check(Ctl::Check12, 7, 1);
}

// The user's side of a session: what is in the folder, what is clicked, how the tool ends and
// with which exit status, as the dialog program exits with it.
TEST(Session, EveryWayOfEndingHasItsExitStatus) {
    enum class Press { Execute, Abort, Close, RefusedThenAbort };
    const struct {
        const char* name;
        std::function<void(const WorkingFolder&)> folder;
        Press press;
        RunOutcome outcome;
        int exit_status;
    } rows[] = {
        {"the run completes", nullptr, Press::Execute, RunOutcome::Completed, 0},
        {"the settings cannot be saved",
         [](const WorkingFolder& f) {
             std::filesystem::create_directory(f.path() / "orvalinder.dat");
         },
         Press::Execute, RunOutcome::SettingsNotSaved, 3},
        {"unexpected data",
         [](const WorkingFolder& f) {
             f.write("jwc_temp.txt", Crlf({"#", "what is this"}));
         },
         Press::Execute, RunOutcome::UnexpectedData, 2},
        {"no interface file",
         [](const WorkingFolder& f) { std::filesystem::remove(f.path() / "jwc_temp.txt"); },
         Press::Execute, RunOutcome::FileError, 3},
        {"the result cannot be written",
         [](const WorkingFolder& f) { std::filesystem::create_directory(f.path() / "temp.txt"); },
         Press::Execute, RunOutcome::FileError, 3},
        {"中止", nullptr, Press::Abort, RunOutcome::Aborted, 1},
        {"the window closed", nullptr, Press::Close, RunOutcome::Aborted, 1},
        {"refused, then 中止", nullptr, Press::RefusedThenAbort, RunOutcome::Aborted, 1},
    };
    for (const auto& row : rows) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", kInterface);
        if (row.folder) row.folder(folder);
        RecordingView view;
        DialogSession session(view);
        session.start();
        EXPECT_FALSE(session.ended()) << row.name;
        switch (row.press) {
            case Press::Execute:
                Circles_to_x_lines(session.model());
                EXPECT_EQ(session.press_execute(), row.outcome) << row.name;
                break;
            case Press::Abort:
                EXPECT_EQ(session.press_abort(), row.outcome) << row.name;
                break;
            case Press::Close:
                EXPECT_TRUE(session.request_close()) << row.name;
                break;
            case Press::RefusedThenAbort:
                EXPECT_EQ(session.press_execute(), RunOutcome::Refused) << row.name;
                EXPECT_FALSE(session.ended()) << row.name;
                EXPECT_EQ(session.press_abort(), row.outcome) << row.name;
                break;
        }
        EXPECT_TRUE(session.ended()) << row.name;
        EXPECT_EQ(session.outcome(), row.outcome) << row.name;
        EXPECT_EQ(session.exit_status(), row.exit_status) << row.name;
        EXPECT_EQ(view.count("close"), 1) << row.name;
    }
}

// A second press of "実行" (a click the toolkit still delivers) after the run does nothing: no
// second run, no message, and what the first run wrote stays as it is.
TEST(Session, ExecutePressedTwiceRunsOnce) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    RecordingView view;
    DialogSession session(view);
    session.start();
    Circles_to_x_lines(session.model());
    ASSERT_EQ(session.press_execute(), RunOutcome::Completed);
    folder.write("temp.txt", "first run");
    folder.write("orvalinder.dat", "first run");
    view.clear();

    EXPECT_EQ(session.press_execute(), std::nullopt);
    EXPECT_EQ(session.press_abort(), std::nullopt);
    EXPECT_TRUE(session.request_close());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(folder.read("temp.txt"), "first run");
    EXPECT_EQ(folder.read("orvalinder.dat"), "first run");
    EXPECT_EQ(session.outcome(), RunOutcome::Completed);
    EXPECT_EQ(session.exit_status(), 0);
}

// While the run goes on it paints; a toolkit may then deliver a press of either button or a
// close request. None of them runs anything, the close is refused, and the run ends the tool.
TEST(Session, PressesAndTheCloseRequestDuringTheRunAreIgnored) {
    struct InterruptingView : RecordingView {
        DialogSession* session = nullptr;
        std::vector<std::string> during;
        void paint_now() override {
            RecordingView::paint_now();
            if (session == nullptr || !session->running()) return;
            during.push_back(session->press_execute() ? "execute" : "-");
            during.push_back(session->press_abort() ? "abort" : "-");
            during.push_back(session->request_close() ? "closed" : "-");
        }
    };
    WorkingFolder folder;
    folder.write("jwc_temp.txt", kInterface);
    InterruptingView view;
    DialogSession session(view);
    view.session = &session;
    session.start();
    Circles_to_x_lines(session.model());
    EXPECT_FALSE(session.running());
    ASSERT_EQ(session.press_execute(), RunOutcome::Completed);
    EXPECT_FALSE(session.running());
    ASSERT_FALSE(view.during.empty());
    for (const std::string& answer : view.during) EXPECT_EQ(answer, "-");
    EXPECT_EQ(view.count("close"), 1);
    EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
}  // namespace orv
