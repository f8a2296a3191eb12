// The summary of one run for its user: what was selected and what it became, what went back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "run/run.h"

namespace orv {

struct DialogState;
struct WriteResult;

// What a run did, taken from the run itself once it has ended: the lists and their Conv_Mark,
// the reader's and the reduction's counts, and what the writer wrote. Nothing is read again.
struct RunSummary {
    RunOutcome outcome = RunOutcome::Aborted;
    bool reduction = false;  // the multiple-circle mode
    // The conversion: by Kind, whether the kind was to be selected and how many were.
    std::array<bool, 6> kinds{};
    std::array<std::int64_t, 6> selected{};
    // What they became: the output kinds (0 to 7) and the output conditions set, as the dialog
    // names them (UTF-8).
    std::vector<int> outputs;
    std::vector<std::string> conditions;
    bool originals_kept = false;  // "元図形を残す"
    // The reduction: the circles read, and the circles they became.
    std::int64_t circles = 0;
    std::int64_t reduced_circles = 0;
    // By Kind, the elements written back unchanged: neither selected nor reduced.
    std::array<std::int64_t, 6> unchanged{};
    // The lines of the interface file passed on as they were (lines, texts, dimensions...).
    std::int64_t passed_lines = 0;
    bool result_written = false;    // "temp.txt"
    bool settings_written = false;  // "orvalinder.dat"
};

// The summary of the run that ended with outcome; written is what the result's writer
// reported (nothing where the run never reached it).
RunSummary Summarize_run(const RunState& rs, const DialogState& dlg, RunOutcome outcome,
                         const WriteResult& written);

// The summary as a few lines of UTF-8 text, each ending in a line feed.
std::string Summary_text(const RunSummary& summary);

}  // namespace orv
