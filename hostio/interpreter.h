// The interpretation of the interface file's lines one after another: attribute lines, elements
// stored or kept as read, passed records. Only the reader uses it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "hostio/record_syntax.h"

namespace orv {

// The attribute lines, LayerGroup to PointKind in the order of syntax::BodyLine.
inline constexpr std::size_t kAttributeKinds = 6;
static_assert(static_cast<int>(syntax::BodyLine::LayerGroup) == 0 &&
              static_cast<int>(syntax::BodyLine::PointKind) == 5);
// Whether a body line sets an attribute: the attribute kinds come first in syntax::BodyLine, so
// that a kind's number is also its place among them.
constexpr bool Is_attribute(syntax::BodyLine kind) {
    return static_cast<std::size_t>(kind) < kAttributeKinds;
}

// Elements written back as read, by kind: buffers of text, one after another.
using KeptBuffers = std::array<std::vector<std::string>, 6>;

// The circles of the parts of a file, each part's in their places in the run's circle list.
using CircleStretches = ListStretches<En_Rec>;

// How often the progress is shown: a window repaints at this rate without slowing the reading.
inline constexpr std::int64_t kProgressEvery = 4096;

// Where reading lines stopped on unexpected data.
struct LineStop {
    bool failed = false;
    bool nul = false;  // the line holds a NUL byte
    std::string_view bad_line;
    std::int64_t line_number = 0;  // of the bad line
};

// The numbers of a record as read: how many it holds, and the first eight.
struct RecordNumbers {
    std::size_t count = 0;
    syntax::ReadNumber numbers[8];
};

// Where the interpreter of a part copies the centre texts of the circles it stores: the run's
// store of them (RunState::Centre_Texts), whose chunks from number `next` up to `end` are the
// part's to make as it needs them; data is the chunk being filled, number next - 1, of which
// used bytes hold texts.
struct CentreStretch {
    CentreTexts* store = nullptr;
    std::size_t next = 0;
    std::size_t end = 0;
    char* data = nullptr;
    std::size_t used = CentreTexts::kChunkBytes;  // no chunk yet: as if one were full
};

// Every line does what its key says. An interpreter stores into a list set and a passed text
// of its own, so that parts of a file can be read in parallel and joined in order; its circles
// go straight into their stretch of the run's list.
class Interpreter {
  public:
    // circles and part: where the circles stored go (none for an interpreter that reads no
    // line); centres, where not null, is where the circles stored put their centre texts;
    // bytes is how much of the file the interpreter reads, which
    // bounds the buffers of kept text; sink, where not null, takes passed as it grows; groups,
    // where not null, takes the circles in place of their list (the multiple-circle mode).
    Interpreter(ElementStore& store, std::string& passed, ReaderState& now,
                const std::array<bool, 6>& keep, KeptBuffers& kept,
                CircleStretches* circles = nullptr, std::size_t part = 0,
                CentreStretch* centres = nullptr, std::size_t bytes = 0, ResultSink* sink = nullptr,
                CircleGroups* groups = nullptr);

    double body_count() const { return body_count_; }
    // The lines passed on, and by Kind the elements kept as read.
    std::int64_t passed_count() const { return passed_count_; }
    const std::array<std::int64_t, 6>& kept_count() const { return kept_count_; }

    // The state in which a part of the file starts that follows other parts: the last line of
    // each attribute in them, and the body flag. False where such a line is no good, which the
    // part that holds it finds first.
    bool start_after(const std::string_view (&last_attribute)[kAttributeKinds], bool body);

    // Every line of bytes, in order, until the first line of unexpected data. may_hold_nul:
    // whether a line may hold a NUL byte, which makes it unexpected. every_block(lines,
    // body_lines, done) runs after every kProgressEvery lines; done is the bytes of the lines
    // taken so far.
    LineStop take_lines(
        std::string_view bytes, bool may_hold_nul,
        const std::function<void(std::int64_t, std::int64_t, std::string_view)>& every_block);

  private:
    // Each attribute line of the prefixes, by BodyLine LayerGroup to PointKind, made anew only
    // after its attribute changes: a prefix is put together from them, so that a change of one
    // attribute formats that line alone.
    struct AttributeLine {
        char text[syntax::kShortAttributeText + 4];
        std::size_t length;
    };
    // One line; false on unexpected data.
    bool take(std::string_view line);
    // The attribute lines that go before a passed record or a kept element, in the order the
    // result gives them.
    enum Prefix { kGroup, kSegment, kColour, kLineElement, kPoint, kPrefixes };
    // By Prefix: its attribute lines in the order the result gives them.
    static constexpr std::string_view kPrefixOrder[kPrefixes] = {
        syntax::kPassedGroupLines, syntax::kSegmentLines, syntax::kSolidLines,
        syntax::kElementLines, syntax::kPointLines};

    bool header_line(std::string_view line);
    bool set_attribute(syntax::BodyLine kind, std::string_view rest);
    double hex_value(std::string_view rest);
    double decimal_value(std::string_view rest);
    bool keeps(Kind kind) const { return keep_[static_cast<std::size_t>(kind)]; }
    std::string& kept_text(Kind kind);
    void pass(std::string_view attributes, std::string_view line);
    void keep_line(Kind kind, std::string_view attributes, std::string_view line);
    void keep(Kind kind, std::string_view attributes, std::string_view key,
              const syntax::ReadNumber* r, std::size_t n);
    std::string_view prefix(Prefix which);
    std::string_view make_prefix(Prefix which);
    template <Prefix kWhich>
    std::size_t put_lines(char* room);
    syntax::AttributeValues in_force() const;
    const AttributeLine& attribute_line(char letter);
    bool circle(std::string_view line);
    bool group_circle(std::string_view line);
    void add_to_group(double x1, double y1, double Hankei);
    bool read_circle_numbers(std::string_view line, std::size_t values_for, bool& as_written);
    void store_circle(const syntax::ReadNumber* r);
    bool point(std::string_view line);
    bool solid(std::string_view line);

    ElementStore& store_;
    std::string& passed_;
    ReaderState& now_;
    const std::array<bool, 6>& keep_;
    KeptBuffers& kept_;
    CircleStretches* circles_;
    std::size_t part_;
    CentreStretch* centres_;
    std::size_t kept_buffer_size_;
    // By Kind: how much text the last buffer of kept elements gathers, 0 before the first.
    std::array<std::size_t, 6> kept_size_{};
    ResultSink* sink_;
    CircleGroups* groups_;
    // The number in groups_ of the colour text in force, asked for at the first circle after
    // each "lc" line (known: since then).
    std::uint32_t group_colour_ = 0;
    bool group_colour_known_ = false;
    // The end of the bytes whose lines are being taken, up to where a number may be read ahead.
    const char* bytes_end_ = nullptr;
    // The numbers of the record being read, kept from line to line: each is written as it is
    // read, and only those are looked at, so that no line pays for clearing them all.
    RecordNumbers record_;
    // A prefix's text: in its room, where the lines are short as they nearly always are; else
    // in long_text.
    struct PrefixText {
        char room[4 * sizeof(AttributeLine::text) + 16];
        std::size_t length = 0;
        bool is_long = false;
        std::string long_text;
        std::string_view text() const {
            return is_long ? std::string_view(long_text) : std::string_view(room, length);
        }
    };
    PrefixText prefixes_[kPrefixes];
    unsigned fresh_ = 0;  // a bit by Prefix: made from the attributes in force
    AttributeLine lines_[kAttributeKinds]{};
    unsigned lines_fresh_ = 0;  // a bit by BodyLine: lines_ holds the line in force
    double body_count_ = 0;
    std::int64_t passed_count_ = 0;
    std::array<std::int64_t, 6> kept_count_{};
    std::string pn_text_;  // Num_Str(Now_Pn), the Color of every point read under it
    std::string scratch_;
};

}  // namespace orv
