// The preview against the run: for each selection kind into each output kind, the figures the
// preview says the result holds are those of the "temp.txt" a press of "実行" writes; refusals
// and unexpected data give the run's message; the worker ends on the newest request.
#include "preview/preview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialog/model.h"
#include "preview/pane.h"
#include "preview/view.h"
#include "preview/worker.h"
#include "run/run.h"
#include "support/test_support.h"

namespace orv {
namespace {

using preview::Fate;
using preview::Figure;
using preview::Outcome;
using preview::Shape;
using DialogSetup = std::function<void(DialogModel&)>;

std::string Describe(const Figure& f) {
    std::string s = "shape " + std::to_string(static_cast<int>(f.shape)) + " pen " +
                    std::to_string(f.pen.value) + (f.pen.rgb ? "rgb" : "") + " ly " +
                    std::to_string(f.layer) + " full " + std::to_string(f.full) + " edge " +
                    std::to_string(static_cast<int>(f.edge)) + " v";
    for (double v : f.v) s += " " + std::to_string(v);
    return s;
}

// The conditions a user would set for a selection kind and an output kind: the output kind's
// conditions that are open to it, with values the validation takes.
void Kinds_with_conditions(DialogModel& m, int selection, int output) {
    m.set_check(Ctl::Check10, selection, 1);
    m.set_check(Ctl::Check12, output, 1);
    auto tick = [&m](int box) {
        if (m.state().Check13[static_cast<std::size_t>(box)].enabled)
            m.set_check(Ctl::Check13, box, 1);
        return m.state().Check13[static_cast<std::size_t>(box)].ticked();
    };
    if (tick(0)) m.set_combo(Ctl::Combo12, 0, 4);
    if (tick(2)) m.set_text(Ctl::Text11, 0, "7");
    if (tick(3)) {
        m.set_text(Ctl::Text11, 1, "30");
        m.set_text(Ctl::Text11, 2, "200");
    }
    if (tick(7)) m.set_text(Ctl::Text11, 4, output == 1 ? "1" : "0.5");
    if (tick(8)) m.set_text(Ctl::Text11, 5, "15");
    if (tick(9)) m.set_text(Ctl::Text11, 6, "3");
    tick(5);
}

struct Compared {
    RunOutcome outcome;
    std::shared_ptr<const preview::Preview> preview;
};

// Makes the preview of the dialog as set up, then presses "実行" on the same dialog, and
// checks that both agree.
Compared Preview_and_run(const std::string& bytes, const DialogSetup& setup, unsigned workers = 1) {
    test::WorkingFolder folder;
    folder.write("jwc_temp.txt", bytes);
    test::RecordingView view;
    DialogModel dialog(view);
    Run run(dialog);
    run.Start_up();
    setup(dialog);
    auto previewer = preview::Previewer::From_bytes(bytes, workers);
    auto made = previewer->make(dialog.state());
    EXPECT_FALSE(folder.exists("temp.txt"));
    EXPECT_FALSE(folder.exists("orvalinder.dat"));
    view.messages.clear();
    const RunOutcome outcome = run.Execute();
    if (outcome == RunOutcome::Completed) {
        EXPECT_EQ(made->outcome, Outcome::Figures);
        const std::vector<Figure> expected = preview::Figures_of_text(folder.read("temp.txt"));
        const std::vector<Figure> got = preview::Result_figures(*made);
        EXPECT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
            EXPECT_EQ(Describe(got[i]), Describe(expected[i])) << "figure " << i;
        EXPECT_EQ(made->counts.written, got.size() - made->counts.kept);
    } else {
        EXPECT_NE(made->outcome, Outcome::Figures);
        if (!view.messages.empty()) {
            EXPECT_EQ(made->message.text, view.messages.front().text);
            EXPECT_EQ(made->message.file_line, view.messages.front().file_line);
        }
    }
    return {outcome, made};
}

TEST(PreviewTest, EverySelectionKindIntoEveryOutputKindIsWhatTheRunWrites) {
    const std::string bytes = test::Fixture("preview-every-kind.txt");
    for (int selection = 0; selection < 6; ++selection) {
        for (int output = 0; output < 8; ++output) {
            SCOPED_TRACE("selection " + std::to_string(selection) + " output " +
                         std::to_string(output));
            const Compared c = Preview_and_run(
                bytes, [&](DialogModel& m) { Kinds_with_conditions(m, selection, output); });
            // Every kind is in the fixture: a conversion the run accepts selects some of them.
            if (c.outcome == RunOutcome::Completed) {
                EXPECT_GT(c.preview->counts.selected[static_cast<std::size_t>(selection)], 0u);
            }
        }
    }
}

TEST(PreviewTest, OtherConditionsAreWhatTheRunWrites) {
    const std::string bytes = test::Fixture("preview-every-kind.txt");
    const struct {
        const char* name;
        DialogSetup setup;
    } cases[] = {
        {"source figures kept",
         [](DialogModel& m) {
             Kinds_with_conditions(m, 0, 6);
             m.set_check(Ctl::Check18, 0, 1);
         }},
        {"selection by line colour",
         [](DialogModel& m) {
             Kinds_with_conditions(m, 0, 7);
             m.set_check(Ctl::Check11, 0, 1);
             m.set_combo(Ctl::Combo11, 0, 4);
         }},
        {"base point and radius",
         [](DialogModel& m) {
             Kinds_with_conditions(m, 0, 0);
             m.set_check(Ctl::Check1, 0, 1);
             m.set_option(8, true);
         }},
        {"multiple-circle mode", [](DialogModel& m) { m.set_check(Ctl::Check17, 0, 1); }},
        {"several kinds at once",
         [](DialogModel& m) {
             for (int k = 0; k < 6; ++k) m.set_check(Ctl::Check10, k, 1);
             m.set_check(Ctl::Check12, 5, 1);
         }},
        {"refused: no selection kind", [](DialogModel& m) { m.set_check(Ctl::Check12, 0, 1); }},
        {"refused: no output kind", [](DialogModel& m) { m.set_check(Ctl::Check10, 0, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preview_and_run(bytes, c.setup);
    }
}

// Counted by hand from the fixture: 3 circles, 2 arcs, 1 ellipse, 1 elliptical arc, 2 points,
// 2 solid circles, and 6 figures of passed records (2 lines, a segment solid, a triangle, a
// text and a dimension value).
TEST(PreviewTest, CountsAndFates) {
    const std::string bytes = test::Fixture("preview-every-kind.txt");
    const Compared crosses = Preview_and_run(bytes, [](DialogModel& m) {
        m.set_check(Ctl::Check10, 0, 1);
        m.set_check(Ctl::Check12, 6, 1);
    });
    ASSERT_EQ(crosses.outcome, RunOutcome::Completed);
    const preview::Preview& p = *crosses.preview;
    EXPECT_EQ(p.source->figures.size(), 17u);
    EXPECT_EQ(p.source->passed, 6u);
    EXPECT_EQ(p.counts.selected, (std::array<std::size_t, 6>{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.counts.written, 6u);  // two lines for each circle
    EXPECT_EQ(p.counts.removed, 3u);
    EXPECT_EQ(p.counts.kept, 14u);
    for (std::size_t i = 0; i < p.fate.size(); ++i) {
        const bool circle = i >= p.source->kind_first[0] && i < p.source->kind_first[0] + 3;
        EXPECT_EQ(p.fate[i], circle ? Fate::Removed : Fate::Unchanged) << i;
    }

    const Compared kept = Preview_and_run(bytes, [](DialogModel& m) {
        m.set_check(Ctl::Check10, 4, 1);
        m.set_check(Ctl::Check12, 4, 1);
        m.set_check(Ctl::Check18, 0, 1);
    });
    ASSERT_EQ(kept.outcome, RunOutcome::Completed);
    EXPECT_EQ(kept.preview->counts.selected[4], 2u);
    EXPECT_EQ(kept.preview->counts.removed, 0u);
    EXPECT_EQ(kept.preview->fate[kept.preview->source->kind_first[4]], Fate::SelectedKept);
    EXPECT_NE(preview::Counts_line(*kept.preview).find("点 2"), std::string::npos);

    // The reduction takes every circle, whatever the selection says; the other kinds stay.
    const Compared reduced =
        Preview_and_run(bytes, [](DialogModel& m) { m.set_check(Ctl::Check17, 0, 1); });
    ASSERT_EQ(reduced.outcome, RunOutcome::Completed);
    EXPECT_EQ(reduced.preview->counts.selected[0], 3u);
    EXPECT_EQ(reduced.preview->counts.removed, 3u);
    // Concentric circles of different colours stay apart.
    EXPECT_EQ(reduced.preview->counts.written, 3u);
}

// A drawing whose passed records and generated figures are megabytes: both are read in pieces
// on threads, and the figures are still those of the run, in its order.
TEST(PreviewTest, ALargeDrawingReadInPiecesOnThreadsIsWhatTheRunWrites) {
    std::string bytes = test::Crlf({"hq", "lg0", "ly1", "lc2", "lt1", "#"});
    for (int i = 0; i < 30000; ++i) {
        const std::string n = std::to_string(i);
        bytes += "ly" + std::to_string(i % 16) + "\r\nlc" + std::to_string(i % 9 + 1) + "\r\n";
        bytes += " " + n + " 0 " + n + " 100\r\n";
        bytes +=
            "ci " + n + " " + std::to_string(i % 100) + " " + std::to_string(i % 7 + 1) + "\r\n";
        if (i % 10 == 0) bytes += "ch " + n + " 5 10 0 \"t\r\n";
    }
    const Compared c = Preview_and_run(
        bytes,
        [](DialogModel& m) {
            Kinds_with_conditions(m, 0, 0);
            m.set_check(Ctl::Check13, 0, 0);  // each circle keeps its colour
        },
        4);
    ASSERT_EQ(c.outcome, RunOutcome::Completed);
    EXPECT_EQ(c.preview->counts.selected[0], 30000u);
    EXPECT_EQ(c.preview->source->passed, 33000u);
}

// Each kind of record becomes its figure, at the place its numbers give, with the layer and
// the pen of the attribute lines before it (a point takes the point's pen).
TEST(PreviewTest, EachRecordReadsAsItsFigure) {
    struct Row {
        const char* record;
        Shape shape;
        std::uint32_t pen;
        double x, y;
    };
    const Row rows[] = {
        {"pt 1 -2", Shape::Point, 2, 1, -2},
        {"ch -350 250 60 0 \"text", Shape::Mark, 5, -350, 250},
        {"ct 7 8 9 0 \"text", Shape::Mark, 5, 7, 8},
        {" 1 2 3 4", Shape::Line, 5, 1, 2},
        {"ci 3 4 5", Shape::Curve, 5, 3, 4},
        {"sl 1 2 3 4 5 6", Shape::Polygon, 5, 1, 2},
    };
    for (const Row& row : rows) {
        const std::vector<Figure> figures =
            preview::Figures_of_text(std::string("ly3\r\nlc5\r\npn2\r\n") + row.record + "\r\n");
        ASSERT_EQ(figures.size(), 1u) << row.record;
        const Figure& f = figures.front();
        EXPECT_EQ(f.shape, row.shape) << row.record;
        EXPECT_EQ(f.pen.value, row.pen) << row.record;
        EXPECT_EQ(f.layer, 3) << row.record;
        EXPECT_EQ(f.v[0], row.x) << row.record;
        EXPECT_EQ(f.v[1], row.y) << row.record;
    }
    // A point stored by the reader is drawn as the same point read back from the result.
    Ten_Rec stored;
    stored.x1 = 1;
    stored.y1 = -2;
    stored.Ly = 3;
    stored.Color = "2";
    const std::vector<Figure> read = preview::Figures_of_text("ly3\r\npn2\r\npt 1 -2\r\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(preview::Figure_of(stored) == read.front()) << Describe(preview::Figure_of(stored));
}

// Reading record text keeps the centre of the last circle with its text, for the rings about it:
// every line must read after any other exactly as it reads alone, where the texts of their
// numbers begin alike but differ, where one is not a number, where a record is cut short.
TEST(PreviewTest, ARecordReadsAfterAnyOtherAsItReadsAlone) {
    const std::vector<std::string> lines = {"ci 1 2 3",
                                            "ci 1 2 4",
                                            "ci 1 23 4",
                                            "ci 1 2 5 0 90 1 0",
                                            "ci 1 2",
                                            "ci 1 2 x",
                                            "ci 1 2 ",
                                            "ci 12 3 4",
                                            "ci 1 2 3 4",
                                            "ci 1.5 -2 3",
                                            "ci 1.5 -2.0 3",
                                            "ci 1.5 -2 3 10 20 0.5 30",
                                            "ci  1 2 3",
                                            "ci5 1 2 3",
                                            "ci",
                                            "ci 1E-05 2 3",
                                            "ci 1 2 3 4 5 6 7 8",
                                            "pt 1 2",
                                            " 1 2 3 4",
                                            "ci 1 2 3 0 360 1 0"};
    for (const std::string& before : lines) {
        for (const std::string& line : lines) {
            const std::vector<Figure> alone = preview::Figures_of_text(line + "\r\n");
            std::vector<Figure> after = preview::Figures_of_text(before + "\r\n" + line + "\r\n");
            const std::vector<Figure> first = preview::Figures_of_text(before + "\r\n");
            after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(first.size()));
            ASSERT_EQ(after.size(), alone.size()) << "'" << line << "' after '" << before << "'";
            for (std::size_t i = 0; i < alone.size(); ++i)
                EXPECT_TRUE(after[i] == alone[i])
                    << Describe(after[i]) << " instead of " << Describe(alone[i]) << " for '"
                    << line << "' after '" << before << "'";
        }
    }
}

TEST(PreviewTest, UnexpectedDataGivesTheRunsMessage) {
    std::string bytes = test::Fixture("preview-every-kind.txt");
    bytes += "LY1\r\n";
    const Compared c = Preview_and_run(bytes, [](DialogModel& m) {
        m.set_check(Ctl::Check10, 0, 1);
        m.set_check(Ctl::Check12, 0, 1);
    });
    EXPECT_EQ(c.outcome, RunOutcome::UnexpectedData);
    EXPECT_EQ(c.preview->outcome, Outcome::UnexpectedData);
    EXPECT_EQ(c.preview->message.file_line, "LY1");
}

TEST(PreviewTest, AnUnreadableFileIsANote) {
    test::WorkingFolder folder;
    auto previewer = preview::Previewer::From_file("");
    DialogState state;
    auto made = previewer->make(state);
    ASSERT_NE(made, nullptr);
    // The start state is refused before the file counts, as the run refuses it first.
    EXPECT_EQ(made->outcome, Outcome::Refused);
    test::RecordingView view;
    DialogModel m(view);
    m.set_check(Ctl::Check17, 0, 1);
    made = previewer->make(m.state());
    EXPECT_EQ(made->outcome, Outcome::Unreadable);
    EXPECT_NE(made->message.text.find("jwc_temp.txt"), std::string::npos);
    EXPECT_FALSE(folder.exists("temp.txt"));
}

TEST(PreviewTest, ACancelledPreviewIsAbandoned) {
    auto previewer = preview::Previewer::From_bytes(test::Fixture("preview-every-kind.txt"));
    test::RecordingView view;
    DialogModel m(view);
    m.set_check(Ctl::Check10, 0, 1);
    m.set_check(Ctl::Check12, 0, 1);
    EXPECT_EQ(previewer->make(m.state(), [] { return true; }), nullptr);
    // The marks of an abandoned preview do not reach the next one.
    auto made = previewer->make(m.state());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->counts.selected[0], 3u);
}

// Every condition, mode and base point changes the preview; the run's own display, the buttons
// and the frames do not.
TEST(PreviewTest, WhichControlsAffectThePreview) {
    const std::pair<Ctl, bool> affects[] = {
        {Ctl::Check1, true},     {Ctl::Check10, true},   {Ctl::Check11, true},
        {Ctl::Check12, true},    {Ctl::Check13, true},   {Ctl::Check17, true},
        {Ctl::Check18, true},    {Ctl::Combo11, true},   {Ctl::Combo12, true},
        {Ctl::Text1, false},     {Ctl::Text10, true},    {Ctl::Text11, true},
        {Ctl::Option1, true},    {Ctl::Shape1, true},    {Ctl::Shape2, true},
        {Ctl::Command1, false},  {Ctl::Command2, false}, {Ctl::Command3, false},
        {Ctl::Command4, false},  {Ctl::Frame1, false},   {Ctl::Frame2, false},
        {Ctl::Frame3, false},    {Ctl::Frame4, false},   {Ctl::Frame5, false},
        {Ctl::Frame6, false},    {Ctl::Frame7, false},   {Ctl::ProgressBar1, false},
        {Ctl::Mes_Window, false}};
    for (const auto& [control, expected] : affects)
        EXPECT_EQ(preview::Affects_preview(control), expected) << test::Control_name({control, 0});
}

TEST(PreviewWorkerTest, ManyQuickChangesEndWithTheLast) {
    const std::string bytes = test::Fixture("preview-every-kind.txt");
    std::atomic<int> ready{0};
    preview::PreviewWorker worker([&bytes] { return preview::Previewer::From_bytes(bytes); },
                                  [&ready] { ++ready; });
    test::RecordingView view;
    DialogModel m(view);
    m.set_check(Ctl::Check10, 0, 1);
    m.set_check(Ctl::Check12, 0, 1);
    m.set_check(Ctl::Check13, 2, 1);
    for (int i = 1; i <= 200; ++i) {
        m.set_text(Ctl::Text11, 0, std::to_string(i));
        worker.request(m.state());
    }
    while (!worker.idle() || worker.latest_number() != 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto last = worker.latest();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->outcome, Outcome::Figures);
    ASSERT_FALSE(last->generated.empty());
    // The radius of the last request.
    EXPECT_EQ(last->generated.front().v[2], 200);
    EXPECT_GE(ready.load(), 1);
}

// A worker whose jobs wait at a gate that the test opens, so that requests arrive while a job is
// being done, and whose results count how many of them are alive.
struct GatedJobs {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::vector<int> started;   // the jobs begun, in order
    std::vector<int> finished;  // those not abandoned
    int alive = 0;              // results not yet destroyed
    int ready = 0;

    struct Result {
        GatedJobs* jobs;
        int job;
        Result(GatedJobs* j, int n) : jobs(j), job(n) {
            std::lock_guard<std::mutex> lock(jobs->mutex);
            ++jobs->alive;
        }
        Result(const Result&) = delete;
        ~Result() {
            std::lock_guard<std::mutex> lock(jobs->mutex);
            --jobs->alive;
        }
    };
    using Owned = std::unique_ptr<Result>;  // move-only, as a bitmap handle held by the pane

    std::optional<Owned> work(int job, const std::function<bool()>& abandoned) {
        std::unique_lock<std::mutex> lock(mutex);
        started.push_back(job);
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        lock.unlock();
        if (abandoned() || job < 0) return std::nullopt;  // a negative job fails
        lock.lock();
        finished.push_back(job);
        lock.unlock();
        return std::make_unique<Result>(this, job);
    }
    void set_gate(bool opened) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = opened;
        }
        changed.notify_all();
    }
    void wait(const std::function<bool()>& until) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, until);
    }
};

// Requests that arrive while a job is being done abandon it, and only the newest of them is done;
// its result is kept until taken, once. A job that fails keeps the result before it and tells
// no one; a result replaced or left untaken is destroyed, not lost.
TEST(PreviewWorkerTest, TheNewestRequestWins) {
    GatedJobs jobs;
    {
        preview::NewestRequestWorker<int, GatedJobs::Owned> worker(
            [&jobs](const int& job, const std::function<bool()>& abandoned) {
                return jobs.work(job, abandoned);
            },
            [&jobs] {
                std::lock_guard<std::mutex> lock(jobs.mutex);
                ++jobs.ready;
                jobs.changed.notify_all();
            });
        EXPECT_FALSE(worker.take().has_value());
        EXPECT_EQ(worker.request(10), 1u);
        jobs.wait([&] { return jobs.started.size() >= 1; });
        EXPECT_FALSE(worker.idle());
        for (int job : {20, 30, 40}) worker.request(job);
        EXPECT_EQ(worker.requested(), 4u);
        jobs.set_gate(true);
        jobs.wait([&] { return jobs.ready >= 1; });
        while (!worker.idle()) std::this_thread::yield();
        EXPECT_EQ(jobs.started, (std::vector<int>{10, 40}));
        EXPECT_EQ(jobs.finished, (std::vector<int>{40}));
        auto taken = worker.take();
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->number, 4u);
        EXPECT_EQ(taken->result->job, 40);
        EXPECT_FALSE(worker.take().has_value());
        taken.reset();
        EXPECT_EQ(jobs.alive, 0);

        // A failed job: nothing new to take, no call of ready.
        jobs.set_gate(false);
        worker.request(50);
        jobs.wait([&] { return jobs.started.size() >= 3; });
        worker.request(-1);
        jobs.set_gate(true);
        jobs.wait([&] { return jobs.started.size() >= 4; });
        while (!worker.idle()) std::this_thread::yield();
        EXPECT_EQ(jobs.started, (std::vector<int>{10, 40, 50, -1}));
        EXPECT_EQ(jobs.finished, (std::vector<int>{40}));
        EXPECT_EQ(jobs.ready, 1);
        EXPECT_FALSE(worker.take().has_value());
        const int ready_before_failure = jobs.ready;

        // Two results in a row, neither taken: the first is destroyed when the second comes,
        // the second with the worker.
        worker.request(60);
        jobs.wait([&] { return jobs.ready >= ready_before_failure + 1; });
        worker.request(70);
        jobs.wait([&] { return jobs.ready >= ready_before_failure + 2; });
        while (!worker.idle()) std::this_thread::yield();
        EXPECT_EQ(jobs.alive, 1);
    }
    EXPECT_EQ(jobs.alive, 0);
}

TEST(PreviewViewTest, FitZoomAndPan) {
    preview::Bounds b;
    b.add(-100, -50);
    b.add(300, 150);
    const preview::View fit = preview::View::Fit(b, 220, 120, 10);
    // The longer side for its room: 200 pixels for 400 units; 100 for 200 either way.
    EXPECT_DOUBLE_EQ(fit.scale, 0.5);
    EXPECT_DOUBLE_EQ(fit.px(-100), 10);
    EXPECT_DOUBLE_EQ(fit.px(300), 210);
    EXPECT_DOUBLE_EQ(fit.py(150), 10);  // y upwards
    EXPECT_DOUBLE_EQ(fit.py(-50), 110);

    preview::View v = fit;
    const double x = v.x_at(40), y = v.y_at(30);
    v.zoom_about(40, 30, 4);
    EXPECT_DOUBLE_EQ(v.scale, 2);
    EXPECT_NEAR(v.px(x), 40, 1e-9);
    EXPECT_NEAR(v.py(y), 30, 1e-9);
    v.pan(15, -5);
    EXPECT_NEAR(v.px(x), 55, 1e-9);
    EXPECT_NEAR(v.py(y), 25, 1e-9);
}

// The pane's view across previews: the first drawing fitted and then kept as the user left it
// while the conditions change, fitted again after a message and by a double-click, fitted anew
// on a resize only while it is fitted; the wheel zooms about the cursor.
TEST(PreviewViewTest, ThePanesViewAcrossPreviews) {
    const auto figures = [](double x0, double y0, double x1, double y1) {
        auto p = std::make_shared<preview::Preview>();
        p->bounds.add(x0, y0);
        p->bounds.add(x1, y1);
        return p;
    };
    const auto fitted = [](const preview::View& v, const preview::Bounds& b, int w, int h) {
        const preview::View f = preview::View::Fit(b, w, h);
        return v.width == w && v.height == h && v.scale == f.scale && v.cx == f.cx && v.cy == f.cy;
    };
    auto refused = std::make_shared<preview::Preview>();
    refused->outcome = Outcome::Refused;
    refused->message.text = "条件が選択されていません。";

    preview::PaneView pane;
    pane.resize(220, 120);
    EXPECT_FALSE(pane.has_figures());
    EXPECT_EQ(pane.counts_line(), "");
    pane.show(refused);
    EXPECT_FALSE(pane.has_figures());
    EXPECT_EQ(pane.counts_line(), preview::kMessageCountsLine);

    const auto first = figures(-100, -50, 300, 150);
    pane.show(first);
    EXPECT_TRUE(pane.has_figures());
    EXPECT_EQ(pane.counts_line(), preview::Counts_line(*first));
    EXPECT_TRUE(fitted(pane.view(), first->bounds, 220, 120));

    // Two notches in about (40, 30): the drawing point there stays there.
    const double x = pane.view().x_at(40), y = pane.view().y_at(30);
    const double scale = pane.view().scale;
    pane.wheel(40, 30, 2);
    EXPECT_DOUBLE_EQ(pane.view().scale, scale * preview::kWheelZoom * preview::kWheelZoom);
    EXPECT_NEAR(pane.view().px(x), 40, 1e-9);
    EXPECT_NEAR(pane.view().py(y), 30, 1e-9);

    // A changed condition: the view stays; so does the centre when the pane grows.
    const preview::View zoomed = pane.view();
    const auto second = figures(0, 0, 10, 10);
    pane.show(second);
    EXPECT_EQ(pane.view().scale, zoomed.scale);
    EXPECT_EQ(pane.view().cx, zoomed.cx);
    pane.resize(300, 200);
    EXPECT_EQ(pane.view().scale, zoomed.scale);
    EXPECT_EQ(pane.view().cx, zoomed.cx);
    EXPECT_EQ(pane.view().width, 300);

    pane.fit();
    EXPECT_TRUE(fitted(pane.view(), second->bounds, 300, 200));
    pane.resize(400, 300);
    EXPECT_TRUE(fitted(pane.view(), second->bounds, 400, 300));
    pane.pan(10, 0);
    EXPECT_FALSE(fitted(pane.view(), second->bounds, 400, 300));

    // After a message the next drawing is fitted again.
    pane.show(refused);
    pane.show(first);
    EXPECT_TRUE(fitted(pane.view(), first->bounds, 400, 300));
}

// The counts line under a narrow drawing breaks between its parts, never inside a word: the
// width here is a count of characters, as a toolkit measures pixels.
TEST(PreviewViewTest, CountsLineBreaksOnlyBetweenItsParts) {
    const std::string line =
        "選択 円 16・円弧 3　／　書き出す図形 0　／　元図形 残す 40・消える 16";
    const struct {
        std::size_t width;
        std::string lines;
    } cases[] = {
        {100, line},
        {32, "選択 円 16・円弧 3　／　書き出す図形 0\n元図形 残す 40・消える 16"},
        {20, "選択 円 16・円弧 3\n書き出す図形 0\n元図形 残す 40・消える 16"},
        {14, "選択 円 16・円弧 3\n書き出す図形 0\n元図形 残す 40・\n消える 16"},
        {11, "選択 円 16・\n円弧 3\n書き出す図形 0\n元図形 残す 40・\n消える 16"},
        // Narrower than any part: each part on its own line, whole.
        {3, "選択 円 16・\n円弧 3\n書き出す図形 0\n元図形 残す 40・\n消える 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto fits = [&](const std::string& text) {
            std::size_t characters = 0;
            for (char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
            return characters <= c.width;
        };
        EXPECT_EQ(preview::Broken_at_separators(line, fits), c.lines);
    }
    // A message has no parts: the binding's own wrapping may take it.
    const auto never = [](const std::string&) { return false; };
    EXPECT_EQ(preview::Broken_at_separators(preview::kMessageCountsLine, never),
              preview::kMessageCountsLine);
    EXPECT_EQ(preview::Broken_at_separators("", never), "");
}

TEST(PreviewViewTest, PaintListLayersAndColours) {
    const std::string bytes = test::Fixture("preview-every-kind.txt");
    const Compared c = Preview_and_run(bytes, [](DialogModel& m) {
        m.set_check(Ctl::Check10, 0, 1);
        m.set_check(Ctl::Check12, 0, 1);
        m.set_check(Ctl::Check13, 0, 1);
        m.set_combo(Ctl::Combo12, 0, 7);  // 線色８
    });
    ASSERT_EQ(c.outcome, RunOutcome::Completed);
    for (auto background : {preview::Background::White, preview::Background::Black}) {
        const preview::Palette palette = preview::Palette_of(background);
        const preview::View view = preview::View::Fit(c.preview->bounds, 400, 300);
        const preview::PaintList list = preview::Make_paint_list(*c.preview, view, background);
        const preview::Rgb red = preview::Pen_colour({false, 8}, background);
        std::size_t grey = 0, highlighted = 0, result = 0;
        bool order = true;
        int last = 0;
        for (const preview::Primitive& item : list.items) {
            const int layer = item.colour == palette.unchanged  ? 0
                              : item.colour == palette.selected ? 1
                              : item.colour == red              ? 2
                                                                : -1;
            ASSERT_NE(layer, -1);
            order = order && layer >= last;
            last = layer;
            (layer == 0 ? grey : layer == 1 ? highlighted : result) += 1;
        }
        EXPECT_TRUE(order);
        EXPECT_EQ(grey, 14u);
        EXPECT_EQ(highlighted, 3u);
        EXPECT_EQ(result, 3u);
        const std::string svg = preview::Svg_text(*c.preview, 400, 320, background);
        EXPECT_NE(svg.find(preview::Counts_line(*c.preview)), std::string::npos);
        EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
    }
}

}  // namespace
}  // namespace orv
