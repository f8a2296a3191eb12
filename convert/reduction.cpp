// The multiple-circle reduction: every group of circles with equal layer, line type, colour
// text, line width and centre becomes its largest circle.
//
// The groups are those of CircleGroups (Tazyu_List), in the order of their first circles. In a
// run the reader has grouped the circles as it read them, and stored none; circles that are in
// the circle list all the same (the preview reads every element, and so do tests) join those
// groups here, after the circles the reader grouped: the list in parts on threads, each part into
// groups of its own, joined in order as the reader joins the parts of a file. Then every group
// is written as its five lines.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "core/buffers.h"
#include "core/circle_groups.h"
#include "core/conversions.h"
#include "core/files.h"
#include "core/parallel.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

// How many circles pass between two updates of the progress bar.
constexpr std::int32_t kProgressStride = 4096;

// The groups' lines: for each group its attribute lines in the order ly, lw, lt, lc, then its
// "ci" line. Groups mostly come in long runs of the same attributes, so their lines are made
// anew only where a group's differ from the group's before.
class GroupWriter {
  public:
    void write(std::string& out, const CircleGroups& groups, std::size_t g) {
        const CircleGroups::Group& group = groups.group(g);
        if (attributes_.empty() || group.Ly != Ly_ || group.Ty != Ty_ || group.colour != colour_ ||
            group.lw != lw_) {
            attributes_.clear();
            syntax::Append_attribute_lines(attributes_, syntax::kReducedCircleLines,
                                           {.ly = group.Ly,
                                            .lt = group.Ty,
                                            .lc = groups.colour_text(group.colour),
                                            .lw = group.lw});
            Ly_ = group.Ly;
            Ty_ = group.Ty;
            colour_ = group.colour;
            lw_ = group.lw;
        }
        out.append(attributes_);
        char line[3 + 3 * kNumStrCapacity + 2];
        char* p = line;
        *p++ = 'c';
        *p++ = 'i';
        *p++ = ' ';
        p = Put_Num(p, group.x1);
        *p++ = ' ';
        p = Put_Num(p, group.y1);
        *p++ = ' ';
        p = Put_Num(p, group.Hankei);
        *p++ = '\r';
        *p++ = '\n';
        out.append(line, static_cast<std::size_t>(p - line));
    }

  private:
    std::string attributes_;  // never empty once made: an attribute line is never empty
    std::uint8_t Ly_ = 0, Ty_ = 0;
    std::uint32_t colour_ = 0;
    std::int16_t lw_ = 0;
};

// Text handed on buffer by buffer, appended to a text that holds the whole result.
struct AppendingSink : ResultSink {
    explicit AppendingSink(std::string& whole) : out(whole) {}
    void take(std::string& text) override {
        out.append(text);
        text.clear();
    }
    std::string& out;
};

std::int32_t clamp_count(std::int64_t n) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void Tazyu_Del(RunState& rs, ReductionProgress& progress) {
    // The list is built afresh by each call: it takes the groups the reader made.
    CircleGroups groups = std::move(rs.Tazyu_List);
    rs.Tazyu_List = CircleGroups();
    const ElementList<En_Rec>& circles = rs.En_List;
    const std::int32_t stored = circles.n();
    const std::int64_t grouped = groups.circles();
    const std::int32_t count = clamp_count(grouped + stored);
    progress.started(count);

    // The stored circles, in parts: the first into the groups themselves, on this thread, which
    // shows the progress; the others into groups of their own.
    const std::size_t parts =
        rs.Share.parts_for(static_cast<std::size_t>(stored), rs.Share.min_part_elements);
    std::vector<CircleGroups> later(parts - 1);
    Run_on_threads(parts, [&](std::size_t p) {
        const auto size = static_cast<std::size_t>(stored);
        const auto from = static_cast<std::int32_t>(1 + size * p / parts);
        const auto to = static_cast<std::int32_t>(size * (p + 1) / parts);
        CircleGroups& into = p == 0 ? groups : later[p - 1];
        for (std::int32_t i = from; i <= to; ++i) {
            const En_Rec& c = circles[i];
            into.add(c.Ly, c.Ty, into.colour_number(c.Color), c.lw, c.x1, c.y1, c.Hankei);
            if (p == 0 && i % kProgressStride == 0) {
                const std::int64_t at = grouped + i;
                if (at >= 2 && at < count) progress.at_circle(clamp_count(at));
            }
        }
    });
    groups.settle();
    for (CircleGroups& part : later)
        groups.append(std::move(part), rs.Share.workers, rs.Share.min_part_elements);
    if (count >= 2) progress.at_circle(count);
    progress.grouped();

    // The groups' lines go to the result as they are made, where it is written as the run
    // goes; else about 50 bytes a group are reserved at once rather than a chain of copies.
    if (rs.Sink) {
        rs.Out_Text.reserve(kBufferCapacity);
    } else {
        rs.Out_Text.reserve(rs.Out_Text.size() + groups.size() * 50);
        Prefer_large_pages(rs.Out_Text.data(), rs.Out_Text.capacity());
    }
    rs.Tazyu_Circles += groups.circles();
    rs.Tazyu_Count += static_cast<std::int64_t>(groups.size());
    // The groups are written in parts in parallel: a group's lines depend on no other group's.
    // The first part goes to the result as it is made, on this thread; each later part is held
    // buffer by buffer (from the result's writer, which recycles them) and handed on in order.
    const std::size_t count_groups = groups.size();
    const std::size_t writers = rs.Share.parts_for(count_groups, rs.Share.min_part_elements);
    struct Held {
        HeldBuffers full;
        std::string last;
    };
    std::vector<Held> held;
    held.reserve(writers - 1);
    for (std::size_t p = 1; p < writers; ++p) held.push_back({HeldBuffers(rs.Sink), {}});
    Run_on_threads(writers, [&](std::size_t p) {
        const std::size_t from = 1 + count_groups * p / writers;
        const std::size_t to = count_groups * (p + 1) / writers;
        GroupWriter writer;
        if (p == 0) {
            for (std::size_t g = from; g <= to; ++g) {
                writer.write(rs.Out_Text, groups, g);
                rs.Flush_if_full(rs.Out_Text);
            }
            return;
        }
        Held& part = held[p - 1];
        if (rs.Sink) {
            part.last = rs.Sink->buffer();
        } else {
            part.last.reserve(kBufferCapacity);
        }
        for (std::size_t g = from; g <= to; ++g) {
            writer.write(part.last, groups, g);
            if (part.last.size() >= kBufferSize) part.full.take(part.last);
        }
    });
    for (Held& part : held) {
        if (rs.Sink) {
            if (!rs.Out_Text.empty()) rs.Sink->take_buffer(std::move(rs.Out_Text));
            part.full.hand_on(*rs.Sink);
            rs.Out_Text = std::move(part.last);
        } else {
            AppendingSink to{rs.Out_Text};
            part.full.hand_on(to);
            rs.Out_Text.append(part.last);
        }
    }
}

}  // namespace orv
