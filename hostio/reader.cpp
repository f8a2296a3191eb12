// The reader of "jwc_temp.txt": the file in parts on several threads, joined into the element
// lists and Other_Text as if it had been read line by line.
//
// How it reads. The file's bytes are read in two passes. The first pass (Tally) only looks at
// the keys: it counts the lines, which the progress bar needs before reading starts, and the
// records of each kind, so that the lists and texts are reserved once instead of growing. The
// second pass interprets every line (interpreter.h): attribute lines change the current
// attributes, circle-like elements are stored, other known records are passed on.
//
// Parts. A large file is cut at line starts into parts, a few for each thread that the run may
// read on, and both passes run on the parts in parallel, each thread taking the next part as it
// is done with one (Run_parts_on_threads), so that every thread is busy to the end. The parts
// grow smaller towards the end of the file, so that the threads end their last parts close
// together rather than one reading a whole part while the others wait. A part's
// interpretation needs the state in which the lines before it leave the reader, the current
// attributes and whether the header has ended: the first pass notes the last attribute line of each
// kind in every part, so that each part can start from the state the parts before it leave. Every
// part stores into lists and a text of its own, except its circles, which go straight into their
// places in the run's circle list (ListStretches); the parts are joined in order at the end. The
// result is the one reading line by line gives: the same lists, the same text, the same first bad
// line.
//
// Circles grouped as read. In the multiple-circle mode (RunState::Group_Circles) no circle is
// stored: each part groups its circles as it reads them (CircleGroups), the first part into the
// run's Tazyu_List, the others into groups of their own, which join it in order at the end.
//
// Records passed as read. The first part's passed records are handed to the result's writer
// (RunState::Sink) whenever a buffer of them is full, so that a huge file never holds all of
// them in memory. The other parts hold theirs in such buffers (HeldBuffers) until the parts
// before them are read, and then the thread that finds so hands them on all at once: the writer
// writes them while the reading goes on, and the buffers it has written serve again. So only the
// parts being read and those read ahead of their turn hold their text. Elements of a kind that no
// pass converts go back to the host as they were read (RunState::Keep_As_Read): they are written
// into Kept_Text at once, as the very line where it is spelled as the writer would spell it,
// instead of being stored.
//
// Centre texts kept. Where a pass will convert the circles, each stored circle copies the text
// of its centre, as the file spells it, into the run's store of centre texts and notes where
// (En_Rec::Centre_At), so that the figure writers copy "x y" from there instead of formatting
// both numbers again. The store is made of small chunks, each part making its own as it fills
// them, so that it takes the memory and address space of the texts copied, not of the longest
// text for every circle. The file's bytes are let go as they are read, as they are where no
// centre text is kept.
#include "hostio/reader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/conversions.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/parallel.h"
#include "hostio/interpreter.h"
#include "hostio/line_scan.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

using syntax::BodyLine;

constexpr const char* kInterfaceName = "jwc_temp.txt";
// The longest centre text that a circle keeps: two numbers as Num_Str writes them and a blank.
constexpr std::size_t kCentreTextBytes = 43;
constexpr const char* kNoBodyMessage = "ヘッダの終わりを示す「#」の行がありません。";
constexpr const char* kNulMessage = "NUL 文字（0x00）を含む行です。";

// How much of a part is read before the pages of what it has read go from memory, where no
// view of them is kept (FileBytes::let_go); each time a little more than that goes, so that a
// page cut by the last end goes too.
constexpr std::size_t kLetGoEvery = std::size_t{2} << 20;
constexpr std::size_t kLetGoOverlap = std::size_t{64} << 10;

std::string read_error_message(int err) {
    return std::string("「") + kInterfaceName + "」を読み込めませんでした。\r\n" +
           Describe_error(err ? err : EIO);
}

// What the first pass counts a line as, by its first two bytes: an attribute line (LayerGroup
// to PointKind, as syntax::BodyLine numbers them), a "ci" record, a point, or one of the lines
// that may be passed on: a solid (an "sc" record may turn out a passed one), a line that begins
// with "#" (which ends the header), and any other line.
enum Counted : std::uint8_t {
    kCountedCircle = kAttributeKinds,
    kCountedHash,
    kCountedPoint,
    kCountedSolid,
    kCountedOther,
    kCountedKinds
};
constexpr Counted kCountedColour = static_cast<Counted>(BodyLine::LineColour);

constexpr Counted counted_as(BodyLine kind) {
    if (Is_attribute(kind)) return static_cast<Counted>(kind);
    switch (kind) {
        case BodyLine::Circle:
            return kCountedCircle;
        case BodyLine::Point:
            return kCountedPoint;
        case BodyLine::Solid:
            return kCountedSolid;
        default:
            return kCountedOther;
    }
}

// By a line's first byte and its second (0 for a line of one byte), what the line counts as,
// made from syntax::Classify_body_line: what is counted depends on nothing past the second byte.
// A first byte that begins no counted key has the first row, every line of which counts as
// other (checked below); so the table holds a row only for the first bytes of counted keys.
constexpr std::string_view kCountedFirstBytes = "lpcs#";
constexpr Counted counted_by_key(unsigned first, unsigned second) {
    if (first == '#') return kCountedHash;
    const char key[2] = {static_cast<char>(first), static_cast<char>(second)};
    return counted_as(syntax::Classify_body_line(std::string_view(key, 2)));
}
struct CountedTable {
    std::uint8_t row[256] = {};  // by first byte: 1 + its place in kCountedFirstBytes, or 0
    Counted kind[1 + kCountedFirstBytes.size()][256] = {};
};
constexpr CountedTable make_counted_table() {
    CountedTable t;
    for (unsigned first = 0; first < 256; ++first) {
        const std::size_t at = kCountedFirstBytes.find(static_cast<char>(first));
        if (at != std::string_view::npos) t.row[first] = static_cast<std::uint8_t>(at + 1);
    }
    for (unsigned second = 0; second < 256; ++second) {
        t.kind[0][second] = kCountedOther;
        for (std::size_t k = 0; k < kCountedFirstBytes.size(); ++k)
            t.kind[k + 1][second] =
                counted_by_key(static_cast<unsigned char>(kCountedFirstBytes[k]), second);
    }
    return t;
}
constexpr CountedTable kCounted = make_counted_table();
// Whether every line whose first byte lies in [from, from + 32) and begins no counted key counts
// as other: checked in eighths of the first bytes, each within a compiler's limit of steps (the
// GCC and Clang builds check; MSVC's default limit is a tenth of theirs).
constexpr bool other_rows_count_as_other(unsigned from) {
    for (unsigned first = from; first < from + 32; ++first) {
        if (kCounted.row[first] != 0) continue;
        for (unsigned second = 0; second < 256; ++second)
            if (counted_by_key(first, second) != kCountedOther) return false;
    }
    return true;
}
#if defined(__GNUC__) || defined(__clang__)
template <unsigned from>
struct OtherRowsChecked {
    static_assert(other_rows_count_as_other(from));
    static constexpr bool value = true;
};
static_assert(OtherRowsChecked<0>::value && OtherRowsChecked<32>::value &&
              OtherRowsChecked<64>::value && OtherRowsChecked<96>::value &&
              OtherRowsChecked<128>::value && OtherRowsChecked<160>::value &&
              OtherRowsChecked<192>::value && OtherRowsChecked<224>::value);
#endif

// The first pass: the line count that the progress needs before reading, the circles, and an
// upper bound of the records of the other common kinds, so that the lists and Other_Text are
// reserved once instead of growing (growing copies a list and for a moment needs it twice
// over). A line is counted by its first two bytes, looked up in a table: the lines of each kind,
// their bytes, the longest and the last are noted without a branch, for the kinds follow one
// another in no order that a processor could foresee. Only a "ci" line is told apart first and
// looked at further, for its blanks. The capacity kept for a record that turns out otherwise (an
// "sc" record may be a passed solid) is never touched, so it costs no memory. The circles are
// counted as reading finds them, so that each part builds its circles in their places in the run's
// list and leaves no gap there. For a part of the file read in parallel with others it also notes
// what the parts after it start from: the last line of each attribute, and whether a line began
// with "#" (the end of the header).
struct Tally {
    // The "ci" records of three numbers, all and those after the first line that begins with
    // "#": the circles of the part where it starts in the body, and where it starts in the header.
    std::size_t circles = 0;
    std::size_t circles_after_hash = 0;
    bool saw_nul = false;
    bool saw_hash = false;
    // Whether the circles are counted: not where they go back as read, and no list takes them.
    bool count_circles = true;
    // The lines of a part counted by its line ends alone (add_lines_only), where nothing else
    // of it is asked for: nothing else is noted then.
    std::size_t lines_only_count = 0;
    // By Counted: the lines of each kind, their bytes, the longest, and where the last starts
    // (null where there was none); the line ends at the next CR or at the end of the part.
    std::size_t count[kCountedKinds] = {};
    std::size_t bytes[kCountedKinds] = {};
    std::size_t longest[kCountedKinds] = {};
    const char* last_at[kCountedKinds] = {};
    const char* end = nullptr;

    // followed: whether the two bytes from the line's start may be read however short it is;
    // a line end there counts as no key byte, as a missing byte does.
    template <bool followed>
    void add(std::string_view line) {
        const unsigned char* const at = reinterpret_cast<const unsigned char*>(line.data());
        const unsigned first = followed || !line.empty() ? at[0] : 0;
        const unsigned second = followed || line.size() >= 2 ? at[1] : 0;
        // A "ci" line counts for nothing but itself and, where circles are counted, its blanks:
        // it is taken first, which is all that a file of circles holds.
        if (first == 'c' && second == 'i') {
            ++count[kCountedCircle];
            // Each number stands behind one blank: three make a circle, seven an arc.
            if (count_circles && Has_three_blanks(line)) ++circles;
            return;
        }
        const Counted kind = kCounted.kind[kCounted.row[first]][second];
        ++count[kind];
        bytes[kind] += line.size();
        longest[kind] = std::max(longest[kind], line.size());
        last_at[kind] = line.data();
        if (kind == kCountedHash && !saw_hash) [[unlikely]] {
            saw_hash = true;
            circles_after_hash = circles;  // until the end: those before it
        }
    }

    // No character of a text file in the system's code page is a NUL byte: each way tells
    // whether the lines need looking at for one. The count by line ends stays a call of its
    // own, so that the per-line walk beside it is compiled as tightly as it is alone.
    [[gnu::noinline]] void add_lines_only(std::string_view part) {
        const LineCount n = Count_lines(part);
        lines_only_count = n.lines;
        saw_nul = n.nul;
    }
    void add_all(std::string_view part) {
        end = part.data() + part.size();
        saw_nul = For_each_line(part, [this](std::string_view line, auto followed) {
            add<decltype(followed)::value>(line);
        });
        circles_after_hash = saw_hash ? circles - circles_after_hash : 0;
    }

    std::int64_t lines() const {
        std::size_t n = lines_only_count;
        for (std::size_t c : count) n += c;
        return static_cast<std::int64_t>(n);
    }
    // The last line of attribute k (by BodyLine, LayerGroup to PointKind), empty where there was
    // none (no attribute line is empty).
    std::string_view last_attribute(std::size_t k) const {
        const char* const from = last_at[k];
        if (!from) return {};
        const auto length = static_cast<std::size_t>(end - from);
        const void* const cr = std::memchr(from, '\r', length);
        return {from, cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : length};
    }
    std::size_t points() const { return count[kCountedPoint]; }
    // The "ci" records that are not circles of three numbers: each may be an arc, an ellipse
    // or an elliptical arc (which one, only its numbers tell), so this is an upper bound of
    // each of the three kinds. Only where the circles are counted; otherwise every "ci" line.
    std::size_t arc_records() const { return count[kCountedCircle] - circles; }
    std::size_t solid_records() const { return count[kCountedSolid]; }
    // Each line that may be passed, its CR LF, and at most lg, ly, lt, lc and lw lines before it,
    // the colour as long as the longest of the part.
    std::size_t passed_bytes() const {
        const std::size_t colour = longest[kCountedColour] > 2 ? longest[kCountedColour] - 2 : 0;
        std::size_t n = 0;
        for (Counted kind : {kCountedSolid, kCountedHash, kCountedOther})
            n += bytes[kind] + count[kind] * (2 + 6 + 6 + 7 + (4 + colour) + 10);
        return n;
    }
};

std::int32_t clamp_count(std::int64_t n) {
    return n > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(n);
}

ReadResult file_error(int err) {
    ReadResult r;
    r.status = ReadStatus::FileError;
    r.error = read_error_message(err);
    return r;
}

// One part of the file: whole lines, read on their own and joined to the parts before them.
struct Part {
    explicit Part(ResultSink* sink) : held(sink) {}
    std::string_view bytes;
    Tally tally;
    ReaderState now;
    // The first part reads into the run state itself; the others into these.
    ElementStore store;
    std::string passed;
    // Its passed text's full buffers, where the result is written as the run goes: buffers that
    // the result has written, where it has them.
    HeldBuffers held;
    // Read to its end or to its unexpected data (the passed text is handed on in order once
    // every part before it is so).
    bool read = false;
    // Every part's kept elements, joined as buffers.
    KeptBuffers kept;
    // Its stretch of the circles' centre texts, where they are kept.
    CentreStretch centres;
    // The groups of its circles, in the multiple-circle mode, for a part after the first.
    CircleGroups groups;
    // What its reader counted.
    std::int64_t passed_count = 0;
    std::array<std::int64_t, 6> kept_count{};
    // Where reading stopped on unexpected data.
    bool failed = false;
    bool nul = false;
    std::string_view bad_line;
    // What is read so far, for the progress that the first part shows for all.
    std::atomic<std::int64_t> lines_done{0};
    std::atomic<std::int64_t> body_done{0};
};

// The parts for each thread that reads a file: enough that threads done early take the parts
// left, and that little text waits for its turn; few enough that each is worth starting.
constexpr std::size_t kPartsPerThread = 4;

// The bytes cut into count parts of equal size at line starts. Where `threads` threads take the
// parts in turn (more than one), the parts after the first grow smaller towards the end instead:
// each is at most what is left shared among the threads, so that whichever thread takes it
// cannot still be busy with it long after the others have run out of parts; and at least an
// eighth of the equal size, so that the parts stay few. The first parts keep the equal size.
std::vector<std::unique_ptr<Part>> split(std::string_view bytes, std::size_t count,
                                         std::size_t threads, ResultSink* sink) {
    std::vector<std::unique_ptr<Part>> parts;
    auto add = [&](std::size_t from, std::size_t to) {
        auto part = std::make_unique<Part>(sink);
        part->bytes = bytes.substr(from, to - from);
        parts.push_back(std::move(part));
    };
    if (threads <= 1 || count <= 1) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t to =
                i + 1 == count
                    ? bytes.size()
                    : std::max(from, Next_line_start(bytes, bytes.size() / count * (i + 1)));
            add(from, to);
            from = to;
        }
        return parts;
    }
    const std::size_t even = std::max<std::size_t>(bytes.size() / count, 1);
    const std::size_t least = std::max<std::size_t>(even / 8, 1);
    std::size_t from = 0;
    do {
        const std::size_t left = bytes.size() - from;
        const std::size_t size = std::clamp(left / threads, least, even);
        // A rest smaller than the least part goes with this one.
        const std::size_t to = left - std::min(left, size) < least
                                   ? bytes.size()
                                   : Next_line_start(bytes, from + size);
        add(from, to);
        from = to;
    } while (from < bytes.size());
    return parts;
}

// The second pass over one part: its lines interpreted in order. sink, where not null, takes
// the passed text as it grows; every_block shows the progress every kProgressEvery lines.
// file, where not null, is the file whose bytes these are, whose pages the lines read go from
// memory as reading goes on. groups, where not null, takes the circles in place of the list.
void interpret(Part& part, std::size_t k, ElementStore& store, std::string& passed,
               CircleStretches& circles, CircleGroups* groups, const RunState& rs, ResultSink* sink,
               const std::function<void(std::int64_t, std::int64_t)>& every_block,
               const FileBytes* file) {
    Interpreter reader(store, passed, part.now, rs.Keep_As_Read, part.kept, &circles, k,
                       rs.Keep_Centre_Text ? &part.centres : nullptr, part.bytes.size(), sink,
                       groups);
    std::size_t let_go = 0;  // the bytes of the part that have gone from memory
    const LineStop stop = reader.take_lines(
        part.bytes, part.tally.saw_nul,
        [&](std::int64_t lines, std::int64_t body, std::string_view done) {
            part.lines_done.store(lines, std::memory_order_relaxed);
            part.body_done.store(body, std::memory_order_relaxed);
            every_block(lines, body);
            // A few megabytes at a time: each call costs a system call.
            if (file && done.size() - let_go >= kLetGoEvery) {
                file->let_go(done.substr(let_go > kLetGoOverlap ? let_go - kLetGoOverlap : 0));
                let_go = done.size();
            }
        });
    if (stop.failed) {
        part.failed = true;
        part.nul = stop.nul;
        part.bad_line = stop.bad_line;
        // The progress at the end names the offending line, which counts as read (and, in the
        // body, as a body line) as every line before it does.
        const bool counted = stop.nul && part.now.Body_Flag;
        part.lines_done.store(stop.line_number, std::memory_order_relaxed);
        part.body_done.store(static_cast<std::int64_t>(reader.body_count()) + (counted ? 1 : 0),
                             std::memory_order_relaxed);
        return;
    }
    // The rest of the part goes too: its tail would otherwise stay in memory until every part
    // is read, up to kLetGoEvery bytes for each part, while the lists grow to their largest.
    if (file) file->let_go(part.bytes.substr(let_go > kLetGoOverlap ? let_go - kLetGoOverlap : 0));
    part.lines_done.store(part.tally.lines(), std::memory_order_relaxed);
    part.body_done.store(static_cast<std::int64_t>(reader.body_count()), std::memory_order_relaxed);
    part.passed_count = reader.passed_count();
    part.kept_count = reader.kept_count();
}

// file, where the bytes are a file's, is let go as soon as every line is read: the lists and
// texts hold copies, and the file's pages would only add to the run's memory from then on.
ReadResult read_parts(RunState& rs, std::string_view bytes, ReadProgress* progress,
                      FileBytes* file = nullptr) {
    if (rs.Keep_Centre_Text) {
        // The circles of an earlier read found theirs in a buffer that this read replaces.
        for (std::int32_t c = 1; c <= rs.En_List.n(); ++c) rs.En_List[c].Centre_Length = 0;
    }
    // As many threads as the run may read on. In the multiple-circle mode each part groups its
    // circles into groups of its own, joined at the end at a cost that grows with the parts:
    // there each thread reads one part.
    const std::size_t threads = rs.Share.parts_for(bytes.size(), rs.Share.min_part_bytes);
    const std::size_t count = threads == 1 || rs.Group_Circles
                                  ? threads
                                  : std::clamp<std::size_t>(bytes.size() / rs.Share.min_part_bytes,
                                                            threads, threads * kPartsPerThread);
    std::vector<std::unique_ptr<Part>> parts =
        split(bytes, count, rs.Group_Circles ? 1 : threads, rs.Sink);
    // A kind that goes back as it was read is not stored: its list needs no capacity.
    auto capacity = [&rs](Kind kind, std::size_t records) {
        const bool stored = !rs.Keep_As_Read[static_cast<std::size_t>(kind)] &&
                            !(kind == Kind::En && rs.Group_Circles);
        return stored ? records : 0;
    };
    const bool count_circles =
        !rs.Keep_As_Read[static_cast<std::size_t>(Kind::En)] && !rs.Group_Circles;
    bool arcs_reserved = false;
    auto reserve_arcs = [&capacity, &arcs_reserved](ElementStore& store, std::size_t records) {
        if (!arcs_reserved) return;
        for (auto [kind, list] :
             {std::pair{Kind::Enko, &store.Enko_List}, std::pair{Kind::Daen, &store.Daen_List},
              std::pair{Kind::Daenko, &store.Daenko_List}})
            list->reserve(static_cast<std::size_t>(list->n()) + capacity(kind, records));
    };
    // Of the last part only its lines are asked for where its circles are not counted, no list
    // of points or solids is reserved and its passed text goes on as it grows: what it says of
    // its attributes and the header is for parts after it. So in a file of circles grouped as
    // read (where the circles' own reading is much of the run), the first pass over the last or
    // only part does no work for each line.
    const bool last_lines_only =
        !count_circles && rs.Sink && capacity(Kind::Ten, 1) == 0 && capacity(Kind::Sc, 1) == 0;
    Run_parts_on_threads(parts.size(), threads, [&](std::size_t i, std::size_t) {
        Tally& tally = parts[i]->tally;
        tally.count_circles = count_circles;
        if (last_lines_only && i + 1 == parts.size()) {
            tally.add_lines_only(parts[i]->bytes);
        } else {
            tally.add_all(parts[i]->bytes);
        }
    });

    // The totals of the parts.
    std::int64_t line_count = 0;
    std::size_t points = 0;
    std::size_t solid_records = 0;
    std::size_t passed_bytes = 0;
    for (const auto& p : parts) {
        line_count += p->tally.lines();
        points += p->tally.points();
        solid_records += p->tally.solid_records();
        passed_bytes += p->tally.passed_bytes();
    }
    if (progress) progress->line_count(clamp_count(line_count));
    rs.Ten_List.reserve(static_cast<std::size_t>(rs.Ten_List.n()) + capacity(Kind::Ten, points));
    rs.Sc_List.reserve(static_cast<std::size_t>(rs.Sc_List.n()) +
                       capacity(Kind::Sc, solid_records));
    // The three kinds of arc each get room for every record that may be one of them: a list
    // that grows instead is copied at every doubling and writes twice its size in new memory,
    // which costs far more than the room it leaves untouched (that takes address space only).
    // Under a limit that the room would crowd (the run's and the parts' lists), they grow.
    std::size_t arc_records = 0;
    for (const auto& p : parts) arc_records += p->tally.arc_records();
    const std::optional<std::uint64_t> memory_left = Memory_left();
    arcs_reserved =
        !memory_left || *memory_left / 4 > std::uint64_t{6} * arc_records * sizeof(Enko_Rec);
    reserve_arcs(rs, arc_records);
    // Text that is handed over as it grows needs a buffer's capacity.
    rs.Other_Text.reserve(rs.Sink ? kBufferCapacity : rs.Other_Text.size() + passed_bytes);

    // Each part starts where the parts before it leave the attributes and the header. Its
    // circles go to a stretch of the circle list.
    std::string_view last_attribute[kAttributeKinds];
    bool body = rs.reader.Body_Flag;
    std::vector<std::size_t> circle_capacities(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Part& part = *parts[i];
        part.now = rs.reader;
        circle_capacities[i] =
            capacity(Kind::En, body ? part.tally.circles : part.tally.circles_after_hash);
        if (i > 0) {
            Interpreter start(part.store, part.passed, part.now, rs.Keep_As_Read, part.kept);
            if (!start.start_after(last_attribute, body)) {
                // The line that holds the value stops a part before this one first.
                part.failed = true;
                break;
            }
            part.store.Ten_List.reserve(capacity(Kind::Ten, part.tally.points()));
            part.store.Sc_List.reserve(capacity(Kind::Sc, part.tally.solid_records()));
            reserve_arcs(part.store, part.tally.arc_records());
            if (rs.Sink) {
                part.passed.reserve(kBufferCapacity);
            } else {
                part.passed.reserve(part.tally.passed_bytes());
                Prefer_large_pages(part.passed.data(), part.passed.capacity());
            }
        }
        for (std::size_t k = 0; k < kAttributeKinds; ++k)
            if (part.tally.last_at[k]) last_attribute[k] = part.tally.last_attribute(k);
        body = body || part.tally.saw_hash;
    }
    CircleStretches circles(rs.En_List, circle_capacities);
    if (rs.Keep_Centre_Text) {
        // Chunks enough for the longest centre text of every circle counted, and for no more
        // than the part's bytes (which hold every centre text of it): a chunk is left for the
        // next only when a text does not fit in it, so every chunk but the last holds more than
        // a chunk less the longest text. Each part makes its chunks as it fills them.
        constexpr std::size_t kFilled = CentreTexts::kChunkBytes - 0xFF;
        std::vector<std::size_t> chunks(parts.size());
        std::size_t total = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::size_t most =
                std::min(circle_capacities[i] * kCentreTextBytes, parts[i]->bytes.size());
            // Past the chunks that a place can name, circles keep no text.
            chunks[i] =
                std::min(most == 0 ? 0 : most / kFilled + 1, CentreTexts::kMostChunks - total);
            total += chunks[i];
        }
        rs.Centre_Texts = CentreTexts(total);
        std::size_t next = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i]->centres.store = &rs.Centre_Texts;
            parts[i]->centres.next = next;
            parts[i]->centres.end = next += chunks[i];
        }
    }

    const bool parallel = parts.size() > 1;
    // The lines read go from memory as reading goes on: every record read is copied, and the
    // file is let go at the end.
    const FileBytes* const let_go_of = file;
    // The progress of all parts, shown by the calling thread alone (a window is painted there).
    const std::function<void(std::int64_t, std::int64_t)> show_progress =
        [&](std::int64_t lines, std::int64_t body_lines) {
            if (!progress) return;
            if (parallel) {
                lines = body_lines = 0;
                for (const auto& p : parts) {
                    lines += p->lines_done.load(std::memory_order_relaxed);
                    body_lines += p->body_done.load(std::memory_order_relaxed);
                }
            }
            progress->at_line(clamp_count(lines), static_cast<double>(body_lines));
        };
    const std::function<void(std::int64_t, std::int64_t)> no_progress = [](std::int64_t,
                                                                           std::int64_t) {};
    // The passed text of the parts goes to the sink in order, each part's as soon as it and
    // every part before it are read (the first part's buffers as it reads them): whichever
    // thread finds a part's turn come hands it on, one thread at a time, while the others read
    // on. Nothing goes after a part that stopped on unexpected data.
    std::mutex turn_mutex;
    std::size_t handed = 0;  // the parts whose passed text has all gone to the sink
    bool handing = false;
    auto part_read = [&](Part& part) {
        if (!rs.Sink) return;
        std::unique_lock<std::mutex> lock(turn_mutex);
        part.read = true;
        if (handing) return;  // the thread handing on finds this part read
        handing = true;
        while (handed < parts.size() && parts[handed]->read) {
            Part& next = *parts[handed];
            if (next.failed) {
                handed = parts.size();
                break;
            }
            lock.unlock();
            if (handed == 0) {
                rs.Sink->take(rs.Other_Text);
            } else {
                next.held.hand_on(*rs.Sink);
                if (!next.passed.empty()) rs.Sink->take_buffer(std::move(next.passed));
                std::string().swap(next.passed);
            }
            lock.lock();
            ++handed;
        }
        handing = false;
    };
    Run_parts_on_threads(parts.size(), threads, [&](std::size_t i, std::size_t thread) {
        Part& part = *parts[i];
        if (!part.failed) {
            const auto& every_block = thread == 0 ? show_progress : no_progress;
            if (i > 0) {
                interpret(part, i, part.store, part.passed, circles,
                          rs.Group_Circles ? &part.groups : nullptr, rs,
                          rs.Sink ? &part.held : nullptr, every_block, let_go_of);
            } else {
                interpret(part, 0, rs, rs.Other_Text, circles,
                          rs.Group_Circles ? &rs.Tazyu_List : nullptr, rs, rs.Sink, every_block,
                          let_go_of);
            }
        }
        part_read(part);
    });

    rs.En_Count = circles.join();
    // Wherever reading ends, the progress shows the exact line number and body count of the
    // last line read, before the caller shows anything else (a message on unexpected data).
    auto show_end = [progress](std::int64_t lines, std::int64_t body_lines) {
        if (progress) progress->at_line(clamp_count(lines), static_cast<double>(body_lines));
    };
    std::int64_t lines_before = 0;
    std::int64_t body_before = 0;
    for (const auto& p : parts) {
        lines_before += p->lines_done.load(std::memory_order_relaxed);
        body_before += p->body_done.load(std::memory_order_relaxed);
        if (!p->failed) continue;
        // Every part before this one was read to its end.
        show_end(lines_before, body_before);
        ReadResult r;
        r.status = ReadStatus::UnexpectedData;
        r.bad_line.assign(p->bad_line.substr(0, kBadLineKept));
        r.bad_line_bytes = p->bad_line.size();
        if (p->nul) r.error = kNulMessage;
        return r;
    }
    if (file) file->release();
    // The parts after the first join the run state in order; their circles are in place, and
    // their passed text has gone to the sink, where there is one.
    std::vector<ElementStore*> stores;
    for (std::size_t i = 1; i < parts.size(); ++i) stores.push_back(&parts[i]->store);
    rs.append_stores(stores);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        Part& part = *parts[i];
        rs.Tazyu_List.append(std::move(part.groups), rs.Share.workers, rs.Share.min_part_elements);
        if (!rs.Sink) rs.Other_Text.append(part.passed);
        std::string().swap(part.passed);
    }
    for (const auto& p : parts) {
        for (std::size_t k = 0; k < p->kept.size(); ++k) {
            for (std::string& buffer : p->kept[k])
                if (!buffer.empty()) rs.Kept_Text[k].push_back(std::move(buffer));
            rs.Kept_Count[k] += p->kept_count[k];
        }
        rs.Passed_Count += p->passed_count;
    }
    rs.reader = parts.back()->now;

    std::int64_t body_lines = 0;
    for (const auto& p : parts) body_lines += p->body_done.load(std::memory_order_relaxed);
    if (parallel || line_count % kProgressEvery != 0) show_end(line_count, body_lines);
    if (line_count > 0 && !rs.reader.Body_Flag) {
        // Without the line "#" every line was taken for the header and dropped: the result would
        // give nothing back, and the host would delete every selected figure.
        ReadResult r;
        r.status = ReadStatus::UnexpectedData;
        r.error = kNoBodyMessage;
        return r;
    }
    if (progress) progress->finished();
    return {};
}

}  // namespace

ReadResult Read_interface_bytes(RunState& rs, std::string_view bytes, ReadProgress* progress) {
    return read_parts(rs, bytes, progress);
}

ReadResult Jwc_temp_read(RunState& rs, ReadProgress& progress) {
    auto file = std::make_shared<FileBytes>();
    int err = 0;
    if (!file->open(rs.Work_Path + kInterfaceName, err)) return file_error(err);
    ReadResult read = read_parts(rs, file->bytes(), &progress, file.get());
    // Bytes of a file that another program shortened or lengthened meanwhile are some mixture
    // of two files (and zeros where it shrank under the mapping): whatever they gave is void.
    if (file->changed()) return file_error(kFileChanged);
    return read;
}

}  // namespace orv
