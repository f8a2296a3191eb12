// The preview of a run: the interface file read once, and for the dialog's conditions the same
// validation, conversion and result as "実行" would make, into memory, as drawing data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "dialog/dialog_state.h"
#include "dialog/view.h"
#include "hostio/reader.h"
#include "preview/drawing.h"

namespace orv::preview {

// What becomes of a figure of the interface file.
enum class Fate : std::uint8_t {
    Unchanged,     // not selected: given back as it is
    SelectedKept,  // selected and converted, and given back too ("元図形を残す")
    Removed,       // selected and converted: the host deletes it
};

// The figures of the interface file, in the order of the result: the passed records first, then
// the stored elements list by list (circles, arcs, ellipses, elliptical arcs, points, solid
// circles). kind_first and kind_count say where each list's elements stand.
struct Source {
    FigureList figures;
    std::size_t passed = 0;
    std::array<std::size_t, 6> kind_first{};
    std::array<std::size_t, 6> kind_count{};
    Bounds bounds;
};

struct Counts {
    std::array<std::size_t, 6> selected{};  // by kind code
    std::size_t written = 0;                // figures the conversion makes
    std::size_t kept = 0;                   // figures of the interface file given back
    std::size_t removed = 0;                // figures of the interface file the host deletes
};

// How the preview ended: with figures, or with the message the run would show instead.
enum class Outcome : std::uint8_t {
    Figures,
    Refused,         // the conditions were refused: the run would keep the dialog open
    UnexpectedData,  // the run would stop on a line of the interface file
    Unreadable,      // the interface file could not be read (a note; the run would say it too)
};

struct Preview {
    Outcome outcome = Outcome::Figures;
    Message message;  // the run's message, where outcome is not Figures
    std::shared_ptr<const Source> source;
    std::vector<Fate> fate;  // by figure of source
    FigureList generated;    // the figures the conversion makes, in the result's order
    Counts counts;
    Bounds bounds;  // of the source and the generated figures
    bool multiple_circle_mode = false;
};

// Whether a change of this control can change the preview: every condition, the modes and the
// base point, not the run's own display (progress, Text1, the message window).
bool Affects_preview(Ctl control);

// The figures of "temp.txt" that the run would write, in its order: the passed records, the
// generated figures, the figures of the interface file that are given back.
std::vector<Figure> Result_figures(const Preview& preview);

// Between the parts of the counts line: selected, written, kept and removed.
inline constexpr const char* kCountsSeparator = "　／　";

// One line of counts for under the drawing (UTF-8): selected per kind, figures to be written,
// figures of the interface file kept and removed; or the message where there are no figures.
std::string Counts_line(const Preview& preview);

// The interface file read once, and the previews made from it one after another (by one thread
// at a time: the conversion marks the elements it converts, and each preview starts by clearing
// the marks).
class Previewer {
  public:
    // Reads work_path + "jwc_temp.txt" as "実行" does, with the run's sharing of processors.
    static std::unique_ptr<Previewer> From_file(const std::string& work_path);
    // The same on bytes in memory (tests), on up to workers threads.
    static std::unique_ptr<Previewer> From_bytes(std::string_view bytes, unsigned workers = 1);

    // The preview for the dialog as it stands. cancelled is asked between the steps and while
    // figures are made; where it says true the preview is abandoned and nullptr returned.
    std::shared_ptr<const Preview> make(const DialogState& dialog,
                                        const std::function<bool()>& cancelled = {});

    ~Previewer();
    Previewer(const Previewer&) = delete;
    Previewer& operator=(const Previewer&) = delete;

    const ReadResult& read_result() const { return read_; }
    // The figures of the interface file; waits for them where they are still being made.
    const std::shared_ptr<const Source>& source();

  private:
    Previewer() = default;
    void after_reading();

    RunState rs_;
    ReadResult read_;
    std::shared_ptr<const Source> source_;
    // Made on a thread of its own from the end of the reading on (see after_reading): valid
    // until the source has been waited for.
    std::future<void> source_made_;
};

}  // namespace orv::preview
