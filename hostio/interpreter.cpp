// The interpretation of the interface file's lines one after another: attribute lines, elements
// stored or kept as read, passed records.
#include "hostio/interpreter.h"

#include <algorithm>
#include <cstring>

#include "core/conversions.h"
#include "core/files.h"
#include "core/number_scan.h"
#include "hostio/line_scan.h"

namespace orv {
namespace {

using syntax::BodyLine;
using syntax::TokenReader;

// Elements written back as read are held by kind in buffers: the first of each kind and part
// small, each next one twice the one before, up to kKeptBufferSize or the size of the part of
// the file read, where that is smaller. A buffer's capacity takes memory only where it is
// written, but all of it takes address space, which a limit counts: with a buffer as large as
// the part for each kind kept, a file read in many parts reserved several times its size.
constexpr std::size_t kKeptFirstBuffer = std::size_t{256} << 10;
constexpr std::size_t kKeptBufferSize = std::size_t{8} << 20;

// The three kinds of a 7-number "ci" record, and the record that none of the tests takes.
enum class ArcKind { Arc, Ellipse, EllipticalArc, FullTurnArc };

// The angles are compared as texts (0 and 0.0 differ), the flatness as a value.
ArcKind Arc_kind(double flatness, std::string_view start_angle, std::string_view end_angle) {
    const bool round = flatness == 1;
    const bool same_angles = start_angle == end_angle;
    if (round) return same_angles ? ArcKind::FullTurnArc : ArcKind::Arc;
    return same_angles ? ArcKind::Ellipse : ArcKind::EllipticalArc;
}

// The value of a hexadecimal digit, either case; -1 for any other byte.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool set_byte(double value, std::uint8_t& target) {
    auto v = To_Byte(value);
    if (!v) return false;
    target = *v;
    return true;
}

// The next n tokens as numbers with their texts; false when one is not a number. The plain way
// of reading a record's numbers: any spelling that To_Double reads.
bool read_numbers(TokenReader& tokens, std::size_t n, syntax::ReadNumber* read) {
    for (std::size_t i = 0; i < n; ++i) {
        syntax::ReadNumber& number = read[i];
        if (!tokens.number(number.value, number.text, number.plain)) return false;
        number.point_zero = false;
    }
    return true;
}

// The fast way of reading a record's numbers, for records whose numbers are all spelled as
// Num_Str writes them, as nearly every record of the host is: one pass over the line, with no
// token read twice. Such a record also goes back as the very line it is, for that is the line
// the writer would make from its values. Counts the numbers and notes the texts of the first
// eight (with_values: and the values of the first values_for); false when a token is not such
// a number, where the plain way has to read the record.
// stopped_at, where given, is set to the start of the token that is not such a number (null
// where the record is not of the shape "ci 1 2 3" at all).
// limit: how far past the line its bytes may be read (Plain_number_scan).
template <bool with_values = false>
[[gnu::always_inline]] inline bool scan_as_written(std::string_view line, const char* limit,
                                                   RecordNumbers& r, std::size_t values_for = 8,
                                                   const char** stopped_at = nullptr) {
    r.count = 0;
    if (stopped_at) *stopped_at = nullptr;
    if (line.size() < 3 || line[2] != ' ') return false;
    const char* p = line.data() + 3;
    const char* const end = line.data() + line.size();
    for (;;) {
        double value = 0;
        const bool read = with_values && r.count < values_for;
        const char* const stop = read ? Plain_number_scan<true>(p, end, limit, value)
                                      : Plain_number_scan<false>(p, end, limit, value);
        if (!stop) {
            if (stopped_at) *stopped_at = p;
            return false;
        }
        if (r.count < 8) {
            syntax::ReadNumber& number = r.numbers[r.count];
            number.text = std::string_view(p, static_cast<std::size_t>(stop - p));
            number.value = value;
            number.plain = read;
            number.point_zero = false;
        }
        ++r.count;
        if (stop == end) return true;
        p = stop + 1;  // past the blank
    }
}

// The rest of a record's numbers from the token at p on, where scan_as_written stopped, for the
// host's other spellings (2969.0, 16 digits, 1E-05, -0): each token read where it stands
// (Number_scan, which gives the value To_Double gives), rather than the whole record read again
// token by token. A whole number with ".0" after it is marked plain with its ".0" left out
// (ReadNumber::point_zero), so that it is written back from its text as well. The values
// scan_as_written left unread are read too, for a record that does not go back as its own line
// needs them all. False where a token is not taken that way either: the token reader decides then.
bool scan_rest(std::string_view line, const char* limit, RecordNumbers& r, std::size_t values_for,
               const char* p) {
    for (std::size_t i = values_for; i < r.count && i < 8; ++i) {
        syntax::ReadNumber& earlier = r.numbers[i];
        Plain_number_scan<true>(earlier.text.data(), earlier.text.data() + earlier.text.size(),
                                earlier.value);
        earlier.plain = true;
    }
    const char* const end = line.data() + line.size();
    for (;;) {
        double value = 0;
        bool plain = false;
        const char* const stop = Number_scan(p, end, limit, value, plain);
        if (!stop) return false;
        const bool point_zero = !plain && Whole_with_point_zero(p, stop);
        if (r.count < 8)
            r.numbers[r.count] = {value, std::string_view(p, static_cast<std::size_t>(stop - p)),
                                  plain || point_zero, point_zero};
        ++r.count;
        if (stop == end) return true;
        p = stop + 1;  // past the blank
    }
}

// A number of a circle's record and where it stops: at a blank or at the end of the line, else
// null. Inline: the reading of a circle takes three of them; only their values are needed.
[[gnu::always_inline]] inline const char* circle_number(const char* p, const char* end,
                                                        const char* limit, double& value) {
    return Number_scan(p, end, limit, value);
}

// The first two bytes of a line as one number, to compare a key at once.
inline std::uint16_t Two_bytes(const char* p) {
    std::uint16_t key;
    std::memcpy(&key, p, 2);
    return key;
}

// A record's numbers the fast way: scan_as_written, then scan_rest from a token in another
// spelling on. as_written: every number is spelled as Num_Str writes it, and only the first
// values_for have values; else all have. False where the token reader has to read the record.
[[gnu::always_inline]] inline bool scan_numbers(std::string_view line, const char* limit,
                                                RecordNumbers& r, std::size_t values_for,
                                                bool& as_written) {
    const char* rest = nullptr;
    as_written = scan_as_written<true>(line, limit, r, values_for, &rest);
    return as_written || (rest && scan_rest(line, limit, r, values_for, rest));
}

// A line after its attribute lines.
void append_after(std::string& out, std::string_view attributes, std::string_view line) {
    out.append(attributes);
    syntax::Append_line(out, line);
}

}  // namespace

Interpreter::Interpreter(ElementStore& store, std::string& passed, ReaderState& now,
                         const std::array<bool, 6>& keep, KeptBuffers& kept,
                         CircleStretches* circles, std::size_t part, CentreStretch* centres,
                         std::size_t bytes, ResultSink* sink, CircleGroups* groups)
    : store_(store),
      passed_(passed),
      now_(now),
      keep_(keep),
      kept_(kept),
      circles_(circles),
      part_(part),
      centres_(centres),
      kept_buffer_size_(std::min(bytes, kKeptBufferSize)),
      sink_(sink),
      groups_(groups) {
    pn_text_ = Num_Str(static_cast<int>(now_.Now_Pn));
}

bool Interpreter::start_after(const std::string_view (&last_attribute)[kAttributeKinds],
                              bool body) {
    if (body) now_.Body_Flag = true;
    for (std::size_t k = 0; k < kAttributeKinds; ++k) {
        if (last_attribute[k].empty()) continue;
        if (!set_attribute(static_cast<BodyLine>(k), syntax::Line_rest(last_attribute[k])))
            return false;
    }
    return true;
}

LineStop Interpreter::take_lines(
    std::string_view bytes, bool may_hold_nul,
    const std::function<void(std::int64_t, std::int64_t, std::string_view)>& every_block) {
    bytes_end_ = bytes.data() + bytes.size();
    std::int64_t line_number = 0;
    LineStop stop;
    For_each_line_while(bytes, [&](std::string_view line) {
        ++line_number;
        const bool nul = may_hold_nul && std::memchr(line.data(), '\0', line.size()) != nullptr;
        if (nul || !take(line)) [[unlikely]] {
            stop = {true, nul, line, line_number};
            return false;
        }
        // The passed records go to the result as they are read.
        if (sink_ && passed_.size() >= kBufferSize) sink_->take(passed_);
        if (line_number % kProgressEvery == 0)
            every_block(line_number, static_cast<std::int64_t>(body_count_),
                        bytes.substr(
                            0, static_cast<std::size_t>(line.data() - bytes.data()) + line.size()));
        return true;
    });
    return stop;
}

inline bool Interpreter::take(std::string_view line) {
    if (!now_.Body_Flag) return header_line(line);
    body_count_ += 1;
    // Most lines of a drawing are "ci" records, and nearly every line of a file of circles: they
    // are told apart before the other keys.
    if (line.size() >= 2 && Two_bytes(line.data()) == Two_bytes("ci"))
        return (groups_ && group_circle(line)) || circle(line);
    const BodyLine kind = syntax::Classify_body_line(line);
    switch (kind) {
        case BodyLine::PassWithGroup:
            pass(prefix(kGroup), line);
            return true;
        case BodyLine::Circle:
            return (groups_ && group_circle(line)) || circle(line);
        case BodyLine::Point:
            return point(line);
        case BodyLine::Solid:
            return solid(line);
        case BodyLine::PassWithColour:
            pass(prefix(kColour), line);
            return true;
        case BodyLine::PassAlone:
            syntax::Append_line(passed_, line);
            ++passed_count_;
            return true;
        case BodyLine::LineSegment:
            pass(prefix(kSegment), line);
            return true;
        case BodyLine::Unknown:
            return false;
        default:  // the attribute lines: in the switch, so that one jump finds every kind
            return set_attribute(kind, syntax::Line_rest(line));
    }
}

// The functions of a line are inline: the compiler then treats each line in one piece, as the
// line loop calls them for every line of a file.

// Only attribute lines and "cn" lines mean anything in the header; the rest is dropped.
inline bool Interpreter::header_line(std::string_view line) {
    const BodyLine kind = syntax::Classify_body_line(line);
    if (Is_attribute(kind)) {
        if (!set_attribute(kind, syntax::Line_rest(line))) return false;
    } else if (kind == BodyLine::PassWithGroup && syntax::Line_key(line) == "cn") {
        syntax::Append_line(passed_, line);
        ++passed_count_;
    }
    if (!line.empty() && line[0] == '#') now_.Body_Flag = true;
    return true;
}

// A value that does not fit its attribute (a layer beyond ff, a width beyond 16 bits) is
// unexpected data rather than a value made up by wrapping it.
inline bool Interpreter::set_attribute(BodyLine kind, std::string_view rest) {
    // The prefixes that hold each attribute, by BodyLine LayerGroup to PointKind.
    static constexpr unsigned kHolding[kAttributeKinds] = {
        1u << kGroup,                                               // lg
        (1u << kPrefixes) - 1,                                      // ly
        (1u << kSegment) | (1u << kColour) | (1u << kLineElement),  // lc
        (1u << kSegment) | (1u << kLineElement),                    // lt
        1u << kLineElement,                                         // lw
        1u << kPoint,                                               // pn
    };
    fresh_ &= ~kHolding[static_cast<std::size_t>(kind)];
    lines_fresh_ &= ~(1u << static_cast<unsigned>(kind));
    switch (kind) {
        case BodyLine::LayerGroup:
            return set_byte(hex_value(rest), now_.Now_Lg);
        case BodyLine::Layer:
            return set_byte(hex_value(rest), now_.Now_Ly);
        case BodyLine::LineColour:
            now_.Now_Lc.assign(rest);
            group_colour_known_ = false;
            return true;
        case BodyLine::LineType:
            return set_byte(decimal_value(rest), now_.Now_Lt);
        case BodyLine::LineWidth: {
            auto v = To_Int(decimal_value(rest));
            if (!v) return false;
            now_.Now_Lw = *v;
            return true;
        }
        case BodyLine::PointKind:
            if (!set_byte(decimal_value(rest), now_.Now_Pn)) return false;
            pn_text_ = Num_Str(static_cast<int>(now_.Now_Pn));
            return true;
        default:
            return false;
    }
}

// An attribute's value as Val_Text reads "&h" and its text. Nearly every one is one or two
// hexadecimal digits, whose value is read here without the text put together.
inline double Interpreter::hex_value(std::string_view rest) {
    int high = 0;
    int low = 0;
    if (rest.size() == 1 && (low = hex_digit(rest[0])) >= 0) return low;
    if (rest.size() == 2 && (high = hex_digit(rest[0])) >= 0 && (low = hex_digit(rest[1])) >= 0)
        return 16 * high + low;
    scratch_.assign("&h");
    scratch_.append(rest);
    return Val_Text(scratch_);
}

// An attribute's value as Val_Text reads its text: nearly every one is one or two digits.
inline double Interpreter::decimal_value(std::string_view rest) {
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
    if (rest.size() == 1 && digit(rest[0]) < 10) return digit(rest[0]);
    if (rest.size() == 2 && digit(rest[0]) < 10 && digit(rest[1]) < 10)
        return 10 * digit(rest[0]) + digit(rest[1]);
    return Val_Text(rest);
}

// The text that a kept element of kind is appended to: buffers of a fixed capacity, one after
// another, so that a long list is never copied to grow and its pages can be large ones.
inline std::string& Interpreter::kept_text(Kind kind) {
    std::vector<std::string>& buffers = kept_[static_cast<std::size_t>(kind)];
    std::size_t& size = kept_size_[static_cast<std::size_t>(kind)];
    if (buffers.empty() || buffers.back().size() >= size) {
        size = std::min(size == 0 ? kKeptFirstBuffer : 2 * size, kept_buffer_size_);
        buffers.emplace_back();
        buffers.back().reserve(size + kLineReserve);
        // Large pages only for a kind that has filled the smaller buffers already: the last
        // buffer of each kind and part is partly filled, and a large page of it that is barely
        // touched holds all its memory. With many parts, and kinds of little text, that would
        // be much of the run's memory.
        if (size == kKeptBufferSize && buffers.size() > 1)
            Prefer_large_pages(buffers.back().data(), buffers.back().capacity());
    }
    return buffers.back();
}

// A passed record.
inline void Interpreter::pass(std::string_view attributes, std::string_view line) {
    append_after(passed_, attributes, line);
    ++passed_count_;
}

// An element written back as it was read: as the line itself where its numbers are spelled as
// Num_Str writes them (keep_line), else as the record of its values (keep).
inline void Interpreter::keep_line(Kind kind, std::string_view attributes, std::string_view line) {
    append_after(kept_text(kind), attributes, line);
    ++kept_count_[static_cast<std::size_t>(kind)];
}
inline void Interpreter::keep(Kind kind, std::string_view attributes, std::string_view key,
                              const syntax::ReadNumber* r, std::size_t n) {
    std::string& out = kept_text(kind);
    out.append(attributes);
    syntax::Append_record(out, key, r, n);
    ++kept_count_[static_cast<std::size_t>(kind)];
}

// The attributes in force, as the record syntax writes their lines.
inline syntax::AttributeValues Interpreter::in_force() const {
    return {.lg = now_.Now_Lg,
            .ly = now_.Now_Ly,
            .lt = now_.Now_Lt,
            .lc = now_.Now_Lc,
            .lw = now_.Now_Lw,
            .pn = pn_text_};
}

// An attribute line of the prefixes, by its letter in an order of lines ("ly" is 'y'), as the
// attributes in force make it.
inline const Interpreter::AttributeLine& Interpreter::attribute_line(char letter) {
    BodyLine kind = BodyLine::PointKind;  // 'n'
    switch (letter) {
        case 'g':
            kind = BodyLine::LayerGroup;
            break;
        case 'y':
            kind = BodyLine::Layer;
            break;
        case 'c':
            kind = BodyLine::LineColour;
            break;
        case 't':
            kind = BodyLine::LineType;
            break;
        case 'w':
            kind = BodyLine::LineWidth;
            break;
    }
    AttributeLine& line = lines_[static_cast<std::size_t>(kind)];
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    if (lines_fresh_ & bit) return line;
    const char* const end = syntax::Put_attribute_line(line.text, letter, in_force());
    line.length = static_cast<std::size_t>(end - line.text);
    lines_fresh_ |= bit;
    return line;
}

// Each prefix is made anew only when one of its attributes has changed (make_prefix).
inline std::string_view Interpreter::prefix(Prefix which) {
    if (fresh_ & (1u << which)) return prefixes_[which].text();
    return make_prefix(which);
}

// The lines of a prefix of short texts into room, each a short line copied as 16 bytes, which
// the room of every line and of the prefix allow; returns their length.
template <Interpreter::Prefix kWhich>
inline std::size_t Interpreter::put_lines(char* room) {
    constexpr std::string_view kOrder = kPrefixOrder[kWhich];
    constexpr std::size_t kBlock = 16;
    static_assert(sizeof(AttributeLine::text) >= kBlock);
    static_assert(sizeof(PrefixText::room) >= kOrder.size() * sizeof(AttributeLine::text) + kBlock);
    char* end = room;
    for (const char letter : kOrder) {
        const AttributeLine& line = attribute_line(letter);
        if (line.length <= kBlock)
            std::memcpy(end, line.text, kBlock);
        else
            std::memcpy(end, line.text, line.length);
        end += line.length;
    }
    return static_cast<std::size_t>(end - room);
}

// A prefix from the lines of its attributes (attribute_line), put together in its room where
// the texts are short enough for them (put_lines); else made whole into its long text.
[[gnu::noinline]] std::string_view Interpreter::make_prefix(Prefix which) {
    PrefixText& p = prefixes_[which];
    fresh_ |= 1u << which;
    p.is_long = now_.Now_Lc.size() > syntax::kShortAttributeText ||
                pn_text_.size() > syntax::kShortAttributeText;
    if (p.is_long) {
        p.long_text.clear();
        syntax::Append_attribute_lines(p.long_text, kPrefixOrder[which], in_force());
        return p.text();
    }
    // Each order's lines put in one after another, each letter a constant to attribute_line.
    switch (which) {
        case kGroup:
            p.length = put_lines<kGroup>(p.room);
            break;
        case kSegment:
            p.length = put_lines<kSegment>(p.room);
            break;
        case kColour:
            p.length = put_lines<kColour>(p.room);
            break;
        case kLineElement:
            p.length = put_lines<kLineElement>(p.room);
            break;
        default:
            p.length = put_lines<kPoint>(p.room);
            break;
    }
    return p.text();
}

// The numbers of a "ci" record into record_: 3 or 7 of them, else false. The fast way scans the
// record in one pass (scan_as_written, then scan_rest from a token in another spelling on), with
// values for the first values_for numbers only where every number is spelled as Num_Str writes
// it (as_written); the plain way reads the rare records it leaves token by token.
inline bool Interpreter::read_circle_numbers(std::string_view line, std::size_t values_for,
                                             bool& as_written) {
    RecordNumbers& r = record_;
    bool scanned_as_written = false;
    const bool scanned = scan_numbers(line, bytes_end_, r, values_for, scanned_as_written);
    as_written = scanned_as_written && (r.count == 3 || r.count == 7);
    if (scanned) return r.count == 3 || r.count == 7;
    TokenReader tokens(line);
    tokens.skip(1);
    if (!read_numbers(tokens, 3, r.numbers)) return false;
    r.count = tokens.at_end() ? 3 : 7;
    return r.count == 3 || (read_numbers(tokens, 4, r.numbers + 3) && tokens.at_end());
}

// "ci": three numbers make a circle, seven an arc, an ellipse or an elliptical arc; any other
// count is unexpected data. Each element is stored in its list, or, where its kind goes back
// as read, kept as text: as the very line where it is spelled as Num_Str writes it. In the
// multiple-circle mode a circle joins its group instead of being stored.
inline bool Interpreter::circle(std::string_view line) {
    // Where every kind of arc goes back as read, no arc's numbers are needed as values: only a
    // circle's three are read.
    const bool arcs_as_read = keeps(Kind::Enko) && keeps(Kind::Daen) && keeps(Kind::Daenko);
    bool as_written = false;
    if (!read_circle_numbers(line, arcs_as_read ? 3 : 8, as_written)) return false;
    const syntax::ReadNumber* const r = record_.numbers;
    if (record_.count == 3) {
        if (groups_) {
            add_to_group(r[0].value, r[1].value, r[2].value);
        } else if (!keeps(Kind::En)) {
            store_circle(r);
        } else if (as_written) {
            keep_line(Kind::En, prefix(kLineElement), line);
        } else {
            keep(Kind::En, prefix(kLineElement), "ci", r, 3);
        }
        return true;
    }
    // A flatness spelled as Num_Str writes it is 1 exactly when it reads "1": its text tells
    // where its value was not read.
    const bool flatness_text_only = as_written && arcs_as_read;
    const double flatness = flatness_text_only ? (r[5].text == "1" ? 1 : 0) : r[5].value;
    const ArcKind arc = Arc_kind(flatness, r[3].text, r[4].text);
    const Kind kind = arc == ArcKind::Arc       ? Kind::Enko
                      : arc == ArcKind::Ellipse ? Kind::Daen
                                                : Kind::Daenko;
    if (arc != ArcKind::FullTurnArc && keeps(kind)) {
        if (as_written) {
            keep_line(kind, prefix(kLineElement), line);
        } else {
            keep(kind, prefix(kLineElement), "ci", r, 7);
        }
        return true;
    }
    auto v = [r](std::size_t i) { return r[i].value; };
    switch (arc) {
        case ArcKind::Arc:
            store_.Get_Enko(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v(0), v(1), v(2),
                            v(3), v(4), v(5), v(6), now_.Now_Lw);
            return true;
        case ArcKind::Ellipse:
            store_.Get_Daen(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v(0), v(1), v(2),
                            v(3), v(4), v(5), v(6), now_.Now_Lw);
            return true;
        case ArcKind::EllipticalArc:
            store_.Get_Daenko(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v(0), v(1), v(2),
                              v(3), v(4), v(5), v(6), now_.Now_Lw);
            return true;
        case ArcKind::FullTurnArc:
            // No list takes it, and the host deletes every selected figure that the result
            // does not give back: so it goes back as read, with the attributes of an arc.
            pass(prefix(kLineElement), line);
            return true;
    }
    return false;
}

// The usual record of the multiple-circle mode, a circle of three numbers, whose values alone
// matter there: read in one pass that keeps no texts (Number_scan). False where the line is
// anything else, or a number is spelled so that only the token reader takes it: circle() then reads
// the line from its start as it reads any record.
inline bool Interpreter::group_circle(std::string_view line) {
    if (line.size() < 3 || line[2] != ' ') return false;
    const char* const end = line.data() + line.size();
    double x1 = 0, y1 = 0, Hankei = 0;
    const char* const x_end = circle_number(line.data() + 3, end, bytes_end_, x1);
    if (!x_end || x_end == end) return false;
    const char* const y_end = circle_number(x_end + 1, end, bytes_end_, y1);
    if (!y_end || y_end == end) return false;
    if (circle_number(y_end + 1, end, bytes_end_, Hankei) != end) return false;
    add_to_group(x1, y1, Hankei);
    return true;
}

inline void Interpreter::add_to_group(double x1, double y1, double Hankei) {
    if (!group_colour_known_) {
        group_colour_ = groups_->colour_number(now_.Now_Lc);
        group_colour_known_ = true;
    }
    groups_->add(now_.Now_Ly, now_.Now_Lt, group_colour_, now_.Now_Lw, x1, y1, Hankei);
}

// A circle into its list, with the text of its centre where that is how Num_Str writes it:
// the record's two tokens and the blank between them.
inline void Interpreter::store_circle(const syntax::ReadNumber* r) {
    En_Rec& e = circles_->append_new(part_);
    Fill_En(e, now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, r[0].value, r[1].value,
            r[2].value, now_.Now_Lw);
    if (!centres_ || !r[0].plain || !r[1].plain) return;
    // At most 43 bytes ("-0.000123456789012345" twice and a blank), copied while the part has
    // a chunk with room for them. Where x is written as read, "x y" is one run of the record;
    // a ".0" after x leaves a gap.
    const std::string_view x = r[0].written();
    const std::string_view y = r[1].written();
    const std::size_t length = x.size() + 1 + y.size();
    if (length > 0xFF) return;
    CentreStretch& c = *centres_;
    if (c.used + length > CentreTexts::kChunkBytes) {
        if (c.next == c.end) return;
        c.data = c.store->make_chunk(c.next++);
        c.used = 0;
    }
    char* const to = c.data + c.used;
    if (!r[0].point_zero) {
        std::memcpy(to, x.data(), length);
    } else {
        std::memcpy(to, x.data(), x.size());
        to[x.size()] = ' ';
        std::memcpy(to + x.size() + 1, y.data(), y.size());
    }
    e.Centre_At = static_cast<std::uint32_t>(((c.next - 1) << CentreTexts::kChunkBits) | c.used);
    e.Centre_Length = static_cast<std::uint8_t>(length);
    c.used += length;
}

// "pt": tokens after the second are ignored.
// The fast way reads the values only where they are needed: a point kept whose numbers are
// spelled as Num_Str writes them goes back as its line.
inline bool Interpreter::point(std::string_view line) {
    const bool kept = keeps(Kind::Ten);
    bool as_written = false;
    if (scan_numbers(line, bytes_end_, record_, kept ? 0 : 2, as_written) && record_.count >= 2) {
        const syntax::ReadNumber* const r = record_.numbers;
        if (!kept) {
            store_.Get_Ten(now_.Now_Lg, now_.Now_Ly, pn_text_, r[0].value, r[1].value);
            return true;
        }
        if (!as_written) {
            keep(Kind::Ten, prefix(kPoint), "pt", r, 2);
            return true;
        }
        if (record_.count == 2) {
            keep_line(Kind::Ten, prefix(kPoint), line);
            return true;
        }
        // More tokens: the record is made from the values, which were not read.
    }
    TokenReader tokens(line);
    tokens.skip(1);
    syntax::ReadNumber r[2];
    if (!read_numbers(tokens, 2, r)) return false;
    if (keeps(Kind::Ten)) {
        keep(Kind::Ten, prefix(kPoint), "pt", r, 2);
        return true;
    }
    store_.Get_Ten(now_.Now_Lg, now_.Now_Ly, pn_text_, r[0].value, r[1].value);
    return true;
}

// "sc": only the flag decides; the other numbers are converted only for a solid circle, and
// tokens after the eighth are ignored.
// The fast way reads the values only where they are needed: a solid kept whose numbers are
// spelled as Num_Str writes them goes back as its line, and its flag's text tells (100 is
// written "100").
inline bool Interpreter::solid(std::string_view line) {
    const bool kept = keeps(Kind::Sc);
    bool as_written = false;
    if (scan_numbers(line, bytes_end_, record_, kept ? 0 : 8, as_written) && record_.count >= 8) {
        syntax::ReadNumber* const r = record_.numbers;
        if (kept && as_written) {
            if (r[7].text != "100") {
                pass(prefix(kColour), line);
                return true;
            }
            if (record_.count == 8) {
                keep_line(Kind::Sc, prefix(kColour), line);
                return true;
            }
            // More tokens: the record is made from the values, which were not read.
        } else {
            if (r[7].value != 100) {
                pass(prefix(kColour), line);
                return true;
            }
            if (kept) {
                r[7] = {100, {}, false};
                keep(Kind::Sc, prefix(kColour), "sc", r, 8);
                return true;
            }
            store_.Get_Sc(now_.Now_Lg, now_.Now_Ly, now_.Now_Lc, r[0].value, r[1].value, r[2].value,
                          r[3].value, r[4].value, r[5].value, r[6].value, 100);
            return true;
        }
    }
    TokenReader tokens(line);
    tokens.skip(1);
    syntax::ReadNumber r[8];
    auto v = [&r](std::size_t i) { return r[i].value; };
    const bool converted = read_numbers(tokens, 7, r);
    if (!converted) {
        // The flag stands behind the token that was not a number.
        tokens = TokenReader(line);
        tokens.skip(8);
    }
    double flag = 0;
    if (!tokens.number(flag)) return false;
    if (flag != 100) {
        pass(prefix(kColour), line);
        return true;
    }
    if (!converted) return false;
    if (keeps(Kind::Sc)) {
        r[7] = {100, {}, false};
        keep(Kind::Sc, prefix(kColour), "sc", r, 8);
        return true;
    }
    store_.Get_Sc(now_.Now_Lg, now_.Now_Ly, now_.Now_Lc, v(0), v(1), v(2), v(3), v(4), v(5), v(6),
                  100);
    return true;
}

}  // namespace orv
