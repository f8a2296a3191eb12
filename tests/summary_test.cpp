// The run's summary counts what the run itself did: kinds kept as read by the reader, kinds
// stored and left unselected, the reduction, and all of it alike when the run is shared
// among threads.
#include "run/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/model.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::RecordingView;
using test::WorkingFolder;

struct Tool {
    RecordingView view;
    DialogModel dialog{view};
    Run run{dialog};
};

// The header of tests/fixtures/summary-drawing.txt (one "cn" line that is passed on), then
// its body `copies` times: three circles of radius 10, 20 and 5, an arc, a point, and three
// lines that are passed on.
std::string Drawing(int copies) {
    const std::string fixture = test::Fixture("summary-drawing.txt");
    const std::size_t body = fixture.find("#\r\n") + 3;
    std::string out = fixture.substr(0, body);
    for (int i = 0; i < copies; ++i) out += fixture.substr(body);
    return out;
}

struct Counts {
    std::array<std::int64_t, 6> selected{};
    std::array<std::int64_t, 6> unchanged{};
    std::int64_t circles = 0;
    std::int64_t reduced_circles = 0;
    std::int64_t passed_lines = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    auto list = [&os](const std::array<std::int64_t, 6>& a) {
        for (std::int64_t n : a) os << ' ' << n;
    };
    os << "selected";
    list(c.selected);
    os << ", unchanged";
    list(c.unchanged);
    return os << ", circles " << c.circles << " -> " << c.reduced_circles << ", passed "
              << c.passed_lines;
}

TEST(Summary, CountsWhatTheRunDidOnOneThreadAndOnSeveral) {
    constexpr int kCopies = 300;
    const std::string drawing = Drawing(kCopies);
    struct Case {
        const char* name;
        bool reduction;
        Counts expected;
    } cases[] = {
        // Circles and arcs are selected by radius 10: one circle a copy becomes cross lines;
        // the other circles and the arc stay in their lists unselected, and the point, of a
        // kind no pass takes, goes back as it was read.
        {"circles of radius 10 to cross lines",
         false,
         {{kCopies, 0, 0, 0, 0, 0},
          {2 * kCopies, kCopies, 0, 0, kCopies, 0},
          0,
          0,
          1 + 3 * kCopies}},
        // Every copy repeats the same centres: two groups in all.
        {"the multiple-circle reduction",
         true,
         {{}, {0, kCopies, 0, 0, kCopies, 0}, 3 * kCopies, 2, 1 + 3 * kCopies}},
    };
    for (const auto& c : cases) {
        for (unsigned workers : {1u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(workers) + " threads");
            WorkingFolder folder;
            folder.write("jwc_temp.txt", drawing);
            Tool t;
            t.run.Start_up();
            if (c.reduction) {
                t.dialog.set_check(Ctl::Check17, 0, 1);
            } else {
                t.dialog.set_check(Ctl::Check10, 0, 1);
                t.dialog.set_check(Ctl::Check10, 1, 1);
                t.dialog.set_check(Ctl::Check11, 2, 1);
                t.dialog.set_text(Ctl::Text10, 0, "10");
                t.dialog.set_check(Ctl::Check12, 6, 1);
            }
            // Small parts, so that reading, conversion and writing are each cut up.
            Sharing& share = t.run.state().Share;
            share.workers = workers;
            share.min_part_bytes = 512;
            share.min_part_elements = 16;
            const RunOutcome outcome = t.run.Execute();
            ASSERT_EQ(outcome, RunOutcome::Completed)
                << (t.view.calls.empty() ? "" : t.view.calls[0]);

            const RunSummary s =
                Summarize_run(t.run.state(), t.dialog.state(), outcome, t.run.written());
            const Counts got{s.selected, s.unchanged, s.circles, s.reduced_circles, s.passed_lines};
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(s.reduction, c.reduction);
            EXPECT_TRUE(s.result_written);
            EXPECT_TRUE(s.settings_written);
        }
    }
}

// A run that ends without a result says so and counts nothing.
TEST(Summary, NothingWrittenWhenTheRunStops) {
    for (RunOutcome outcome :
         {RunOutcome::Refused, RunOutcome::UnexpectedData, RunOutcome::FileError}) {
        RunState rs;
        rs.Passed_Count = 4;
        DialogState dlg;
        const RunSummary s = Summarize_run(rs, dlg, outcome, WriteResult{});
        EXPECT_FALSE(s.result_written);
        EXPECT_FALSE(s.settings_written);
        EXPECT_EQ(s.passed_lines, 0);
        EXPECT_NE(Summary_text(s).find("何も書き込んでいません。"), std::string::npos);
    }
}

// The settings file that could not be saved is named as such; the result was written.
TEST(Summary, SettingsNotSavedNamesOnlyTheResult) {
    RunState rs;
    DialogState dlg;
    dlg.Check10[0].value = 1;
    dlg.Check12[0].value = 1;
    const RunSummary s = Summarize_run(rs, dlg, RunOutcome::SettingsNotSaved, WriteResult{});
    EXPECT_TRUE(s.result_written);
    EXPECT_FALSE(s.settings_written);
    const std::string text = Summary_text(s);
    EXPECT_NE(text.find("書き込んだファイル: temp.txt（Jw_cad に戻す結果）。orvalinder.dat "
                        "は保存できませんでした\n"),
              std::string::npos)
        << text;
}

// Counts of a huge drawing are told with a comma between every three digits.
TEST(Summary, LargeCountsAreGroupedByThousands) {
    RunSummary s;
    s.outcome = RunOutcome::Completed;
    s.result_written = s.settings_written = true;
    s.reduction = true;
    s.circles = 1234567;
    s.reduced_circles = 1000;
    s.passed_lines = 999;
    s.unchanged = {0, 0, 0, 0, 100000, 0};
    const std::string text = Summary_text(s);
    EXPECT_NE(text.find("円 1,234,567 個 → 円 1,000 個\n"), std::string::npos) << text;
    EXPECT_NE(text.find(": 999 行\n"), std::string::npos) << text;
    EXPECT_NE(text.find("100,000 個（点 100,000）"), std::string::npos) << text;
}

}  // namespace
}  // namespace orv
