// The reader of "jwc_temp.txt": lines into the element lists, passed records into Other_Text.
#include "hostio/reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/conversions.h"
#include "core/files.h"
#include "core/parallel.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

using syntax::BodyLine;
using syntax::TokenReader;

// How far into the bytes read a circle finds its centre text: by a 32-bit offset.
constexpr std::size_t kMostCentreTexts = std::size_t{0xFFFFFFFF};

// Elements written back as read are held by kind in buffers of at most this size, or of the
// size of the part of the file read, where that is smaller.
constexpr std::size_t kKeptBufferSize = std::size_t{8} << 20;
using KeptBuffers = std::array<std::vector<std::string>, 6>;

// The attribute lines, LayerGroup to PointKind in the order of BodyLine.
constexpr std::size_t kAttributeKinds = 6;
static_assert(static_cast<int>(BodyLine::LayerGroup) == 0 &&
              static_cast<int>(BodyLine::PointKind) == 5);

constexpr const char* kInterfaceName = "jwc_temp.txt";
constexpr const char* kNoBodyMessage = "ヘッダの終わりを示す「#」の行がありません。";
constexpr const char* kNulMessage = "NUL 文字（0x00）を含む行です。";
// How often the progress is shown: a window repaints at this rate without slowing the reading.
constexpr std::int64_t kProgressEvery = 4096;

std::string read_error_message(int err) {
    return std::string("「") + kInterfaceName + "」を読み込めませんでした。\r\n" +
           Describe_error(err ? err : EIO);
}

// The carriage returns among the 64 bytes from p on, as bits: bit i for p[i]. The bytes are
// compared sixteen at a time where the processor can.
std::uint64_t cr_bits_64(const char* p) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits |= static_cast<std::uint64_t>(
                    static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
                << (16 * i);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        if (p[i] == '\r') bits |= std::uint64_t{1} << i;
    return bits;
#endif
}

// The set bits of a 16-bit mask, without the library call that std::popcount becomes where the
// processor is not known to count bits.
constexpr unsigned bits_16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}
static_assert(bits_16(0) == 0 && bits_16(0xFFFF) == 16 && bits_16(0x8421) == 4);

// The blanks of a line, sixteen bytes at a time where the processor can; nothing outside the
// line is read.
std::size_t count_blanks(std::string_view line) {
    const char* const p = line.data();
    const std::size_t size = line.size();
    std::size_t i = 0;
    std::size_t n = 0;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    auto blank_bits = [&blank](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    };
    for (; i + 16 <= size; i += 16) n += bits_16(blank_bits(p + i));
    if (i < size && size >= 16) {
        // The last sixteen bytes of the line, without those counted already.
        return n + bits_16(blank_bits(p + size - 16) >> (16 - (size - i)));
    }
#endif
    for (; i < size; ++i) n += p[i] == ' ' ? 1 : 0;
    return n;
}

// Hands out the lines of bytes in memory. A line ends at CR LF or at a lone CR, and the line
// end is not part of it; a last line without a line end is still a line. A lone LF ends
// nothing: it is an ordinary byte of its line, passed on with it, and in a record that must
// hold numbers it is unknown text like any other.
// Most lines are short: the CRs are found 64 bytes at a time and handed out from a bit mask,
// instead of a search started for every line.
class LineSource {
  public:
    explicit LineSource(std::string_view bytes) : data_(bytes.data()), length_(bytes.size()) {}

    // The next line; false at the end of the bytes.
    bool next(std::string_view& line) {
        if (pos_ == length_) return false;
        const std::size_t cr = next_cr();
        line = std::string_view(data_ + pos_, cr - pos_);
        if (cr == length_) {
            pos_ = length_;
            return true;
        }
        pos_ = cr + 1;
        if (pos_ < length_ && data_[pos_] == '\n') ++pos_;
        return true;
    }

  private:
    // The first CR at or after pos_, or length_. The CRs before pos_ have all been handed out,
    // and their bits taken from the mask.
    std::size_t next_cr() {
        while (bits_ == 0) {
            if (block_end_ >= length_) return length_;
            const std::size_t block = block_end_;
            if (length_ - block >= 64) {
                bits_ = cr_bits_64(data_ + block);
                block_end_ = block + 64;
            } else {
                // The last bytes: nothing past the end is read, which may be the end of a
                // mapping.
                for (std::size_t i = block; i < length_; ++i)
                    if (data_[i] == '\r') bits_ |= std::uint64_t{1} << (i - block);
                block_end_ = length_;
            }
            block_ = block;
        }
        const std::size_t cr = block_ + static_cast<std::size_t>(std::countr_zero(bits_));
        bits_ &= bits_ - 1;
        return cr;
    }

    const char* data_;
    std::size_t length_;
    std::size_t pos_ = 0;
    std::size_t block_ = 0;      // where the bytes of bits_ begin
    std::size_t block_end_ = 0;  // the first byte not yet looked at
    std::uint64_t bits_ = 0;     // the CRs from block_ on not yet handed out
};

// Where the line that holds byte at ends, line end included: the start of the next line.
std::size_t next_line_start(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size()) return bytes.size();
    const void* hit = std::memchr(bytes.data() + at, '\r', bytes.size() - at);
    if (!hit) return bytes.size();
    std::size_t next = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) + 1;
    if (next < bytes.size() && bytes[next] == '\n') ++next;
    return next;
}

// The three kinds of a 7-number "ci" record, and the record that none of the tests takes.
enum class ArcKind { Arc, Ellipse, EllipticalArc, FullTurnArc };

// The angles are compared as texts (0 and 0.0 differ), the flatness as a value.
ArcKind Arc_kind(double flatness, std::string_view start_angle, std::string_view end_angle) {
    const bool round = flatness == 1;
    const bool same_angles = start_angle == end_angle;
    if (round) return same_angles ? ArcKind::FullTurnArc : ArcKind::Arc;
    return same_angles ? ArcKind::Ellipse : ArcKind::EllipticalArc;
}

// The first pass: the line count that the progress needs before reading, the circles, and an
// upper bound of the records of the other common kinds, so that the lists and Other_Text are
// reserved once instead of growing (growing copies a list and for a moment needs it twice
// over). Only the keys are looked at, and the blanks of a "ci" line: an "sc" record may turn
// out a passed solid, and the capacity kept for it is never touched, so it costs no memory. The
// circles are counted as reading finds them, so that each part builds its circles in their
// places in the run's list and leaves no gap there.
// For a part of the file read in parallel with others it also notes what the parts after it start
// from: the last line of each attribute, and whether a line began with "#" (the end of the header).
struct Tally {
    std::int64_t lines = 0;
    // The "ci" records of three numbers, all and those after the first line of "#": the
    // circles of the part where it starts in the body, and where it starts in the header.
    std::size_t circles = 0;
    std::size_t circles_after_hash = 0;
    std::size_t points = 0;
    std::size_t solid_records = 0;
    std::size_t passed_bytes = 0;
    std::size_t colour_length = 0;
    bool saw_nul = false;
    bool saw_hash = false;
    // Whether the circles are counted: not where they go back as read, and no list takes them.
    bool count_circles = true;
    // By BodyLine, LayerGroup to PointKind.
    std::string_view last_attribute[kAttributeKinds];

    void add(std::string_view line) {
        ++lines;
        if (!line.empty() && line[0] == '#') saw_hash = true;
        const BodyLine kind = syntax::Classify_body_line(line);
        switch (kind) {
            case BodyLine::LineColour:
                colour_length = syntax::Line_rest(line).size();
                last_attribute[static_cast<std::size_t>(kind)] = line;
                return;
            case BodyLine::LayerGroup:
            case BodyLine::Layer:
            case BodyLine::LineType:
            case BodyLine::LineWidth:
            case BodyLine::PointKind:
                last_attribute[static_cast<std::size_t>(kind)] = line;
                return;
            case BodyLine::Circle:
                // Each number stands behind one blank: three make a circle, seven an arc.
                if (count_circles && count_blanks(line) == 3) {
                    ++circles;
                    if (saw_hash) ++circles_after_hash;
                }
                return;
            case BodyLine::Point:
                ++points;
                return;
            case BodyLine::Solid:
                ++solid_records;
                break;
            case BodyLine::PassWithGroup:
            case BodyLine::PassWithColour:
            case BodyLine::PassAlone:
            case BodyLine::LineSegment:
            case BodyLine::Unknown:
                break;
        }
        // The line, its CR LF, and at most lg, ly, lt, lc and lw lines before it.
        passed_bytes += line.size() + 2 + 6 + 6 + 7 + (4 + colour_length) + 10;
    }

    void add_all(std::string_view bytes) {
        // No character of a text file in the system's code page is a NUL byte: one look at the
        // whole part tells whether its lines need looking at.
        saw_nul = !bytes.empty() && std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
        LineSource source(bytes);
        std::string_view line;
        while (source.next(line)) add(line);
    }
};

// The circles of the parts of a file, each part's in their places in the run's circle list.
using CircleStretches = ListStretches<En_Rec>;

// The second pass: every line does what its key says.
// It stores into a list set and a passed text of its own, so that parts of a file can be read
// in parallel and joined in order; its circles go straight into their stretch of the
// run's list.
class Interpreter {
  public:
    // circles and part: where the circles stored go (none for an interpreter that reads no
    // line); centres, where not null, is the start of the bytes read, which the circles stored
    // find their centre texts in; bytes is how much of the file the interpreter reads, which
    // bounds the buffers of kept text.
    Interpreter(ElementStore& store, std::string& passed, ReaderState& now,
                const std::array<bool, 6>& keep, KeptBuffers& kept,
                CircleStretches* circles = nullptr, std::size_t part = 0,
                const char* centres = nullptr, std::size_t bytes = 0)
        : store_(store),
          passed_(passed),
          now_(now),
          keep_(keep),
          kept_(kept),
          circles_(circles),
          part_(part),
          centres_(centres),
          kept_buffer_size_(std::min(bytes, kKeptBufferSize)) {
        pn_text_ = Num_Str(static_cast<int>(now_.Now_Pn));
    }

    double body_count() const { return body_count_; }

    // The state in which a part of the file starts that follows other parts: the last line of
    // each attribute in them, and the body flag. False where such a line is no good, which the
    // part that holds it finds first.
    bool start_after(const std::string_view (&last_attribute)[kAttributeKinds], bool body) {
        if (body) now_.Body_Flag = true;
        for (std::size_t k = 0; k < kAttributeKinds; ++k) {
            if (last_attribute[k].empty()) continue;
            if (!set_attribute(static_cast<BodyLine>(k), syntax::Line_rest(last_attribute[k])))
                return false;
        }
        return true;
    }

    // False on unexpected data.
    bool take(std::string_view line) {
        if (!now_.Body_Flag) return header_line(line);
        body_count_ += 1;
        const BodyLine kind = syntax::Classify_body_line(line);
        switch (kind) {
            case BodyLine::LayerGroup:
            case BodyLine::Layer:
            case BodyLine::LineColour:
            case BodyLine::LineType:
            case BodyLine::LineWidth:
            case BodyLine::PointKind:
                return set_attribute(kind, syntax::Line_rest(line));
            case BodyLine::PassWithGroup:
                pass(prefix(kGroup), line);
                return true;
            case BodyLine::Circle:
                return circle(line);
            case BodyLine::Point:
                return point(line);
            case BodyLine::Solid:
                return solid(line);
            case BodyLine::PassWithColour:
                pass_with_colour(line);
                return true;
            case BodyLine::PassAlone:
                syntax::Append_line(out(), line);
                return true;
            case BodyLine::LineSegment:
                pass(prefix(kSegment), line);
                return true;
            case BodyLine::Unknown:
                return false;
        }
        return false;
    }

  private:
    std::string& out() { return passed_; }

    // Only attribute lines and "cn" lines mean anything in the header; the rest is dropped.
    bool header_line(std::string_view line) {
        const BodyLine kind = syntax::Classify_body_line(line);
        switch (kind) {
            case BodyLine::LayerGroup:
            case BodyLine::Layer:
            case BodyLine::LineColour:
            case BodyLine::LineType:
            case BodyLine::LineWidth:
            case BodyLine::PointKind:
                if (!set_attribute(kind, syntax::Line_rest(line))) return false;
                break;
            case BodyLine::PassWithGroup:
                if (syntax::Line_key(line) == "cn") syntax::Append_line(out(), line);
                break;
            default:
                break;
        }
        if (!line.empty() && line[0] == '#') now_.Body_Flag = true;
        return true;
    }

    // A value that does not fit its attribute (a layer beyond ff, a width beyond 16 bits) is
    // unexpected data rather than a value made up by wrapping it.
    bool set_attribute(BodyLine kind, std::string_view rest) {
        fresh_ &= ~kHolding[static_cast<std::size_t>(kind)];
        switch (kind) {
            case BodyLine::LayerGroup:
                return set_byte(hex_value(rest), now_.Now_Lg);
            case BodyLine::Layer:
                return set_byte(hex_value(rest), now_.Now_Ly);
            case BodyLine::LineColour:
                now_.Now_Lc.assign(rest);
                return true;
            case BodyLine::LineType:
                return set_byte(Val_Text(rest), now_.Now_Lt);
            case BodyLine::LineWidth: {
                auto v = To_Int(Val_Text(rest));
                if (!v) return false;
                now_.Now_Lw = *v;
                return true;
            }
            case BodyLine::PointKind:
                if (!set_byte(Val_Text(rest), now_.Now_Pn)) return false;
                pn_text_ = Num_Str(static_cast<int>(now_.Now_Pn));
                return true;
            default:
                return false;
        }
    }

    double hex_value(std::string_view rest) {
        scratch_.assign("&h");
        scratch_.append(rest);
        return Val_Text(scratch_);
    }

    static bool set_byte(double value, std::uint8_t& target) {
        auto v = To_Byte(value);
        if (!v) return false;
        target = *v;
        return true;
    }

    // The next n tokens as numbers with their texts; false when one is not a number.
    static bool numbers(TokenReader& tokens, std::size_t n, syntax::ReadNumber* read) {
        for (std::size_t i = 0; i < n; ++i)
            if (!tokens.number(read[i].value, read[i].text, read[i].plain)) return false;
        return true;
    }

    bool keeps(Kind kind) const { return keep_[static_cast<std::size_t>(kind)]; }
    // The text that a kept element of kind is appended to: buffers of a fixed capacity, one
    // after another, so that a long list is never copied to grow and its pages can be large ones.
    std::string& kept_text(Kind kind) {
        std::vector<std::string>& buffers = kept_[static_cast<std::size_t>(kind)];
        if (buffers.empty() || buffers.back().size() >= kept_buffer_size_) {
            buffers.emplace_back();
            buffers.back().reserve(kept_buffer_size_ + kLineReserve);
            Prefer_large_pages(buffers.back().data(), buffers.back().capacity());
        }
        return buffers.back();
    }
    // A line after its attribute lines.
    static void append_after(std::string& out, const std::string& attributes,
                             std::string_view line) {
        out.append(attributes);
        syntax::Append_line(out, line);
    }
    // A passed record.
    void pass(const std::string& attributes, std::string_view line) {
        append_after(passed_, attributes, line);
    }
    // An element written back as it was read: as the line itself where its numbers are spelled
    // as Num_Str writes them, else as the record of its values.
    void keep_line(Kind kind, const std::string& attributes, std::string_view line) {
        append_after(kept_text(kind), attributes, line);
    }
    void keep(Kind kind, const std::string& attributes, std::string_view key,
              const syntax::ReadNumber* r, std::size_t n) {
        std::string& out = kept_text(kind);
        out.append(attributes);
        syntax::Append_record(out, key, r, n);
    }

    // The attribute lines that go before a passed record or a kept element, in the order the
    // result gives them, each made anew only when one of its attributes has changed.
    enum Prefix { kGroup, kSegment, kColour, kLineElement, kPoint, kPrefixes };
    const std::string& prefix(Prefix which) {
        std::string& p = prefixes_[which];
        if (fresh_ & (1u << which)) return p;
        p.clear();
        syntax::PrefixLines lines;
        lines.group = which == kGroup;
        lines.type = which == kSegment || which == kLineElement;
        lines.colour = which != kGroup && which != kPoint;
        lines.width = which == kLineElement;
        lines.point = which == kPoint;
        syntax::Append_record_attributes(p, lines, now_.Now_Lg, now_.Now_Ly, now_.Now_Lt,
                                         now_.Now_Lc, now_.Now_Lw, pn_text_);
        fresh_ |= 1u << which;
        return p;
    }
    // The prefixes that hold an attribute, by BodyLine LayerGroup to PointKind.
    static constexpr unsigned kHolding[kAttributeKinds] = {
        1u << kGroup,                                               // lg
        (1u << kPrefixes) - 1,                                      // ly
        (1u << kSegment) | (1u << kColour) | (1u << kLineElement),  // lc
        (1u << kSegment) | (1u << kLineElement),                    // lt
        1u << kLineElement,                                         // lw
        1u << kPoint,                                               // pn
    };

    // A record of a kind that goes back as it was read, whose numbers are all spelled as
    // Num_Str writes them, goes back as the very line it is: the line the writer would make
    // from its values. Such a record needs no number read at all. How many numbers it holds,
    // and the texts of the first eight (with_values: and the values of the first values_for);
    // false when a token is not such a number. Nearly every record of the host is spelled so: one
    // pass over its line then reads it.
    struct PlainRecord {
        std::size_t count = 0;
        syntax::ReadNumber numbers[8];
    };
    template <bool with_values = false>
    static bool plain_record(std::string_view line, PlainRecord& r, std::size_t values_for = 8) {
        r.count = 0;
        if (line.size() < 3 || line[2] != ' ') return false;
        const char* p = line.data() + 3;
        const char* const end = line.data() + line.size();
        for (;;) {
            double value = 0;
            const bool read = with_values && r.count < values_for;
            const char* const stop = read ? Plain_number_scan<true>(p, end, value)
                                          : Plain_number_scan<false>(p, end, value);
            if (!stop) return false;
            if (r.count < 8) {
                syntax::ReadNumber& number = r.numbers[r.count];
                number.text = std::string_view(p, static_cast<std::size_t>(stop - p));
                number.value = value;
                number.plain = read;
            }
            ++r.count;
            if (stop == end) return true;
            p = stop + 1;  // past the blank
        }
    }
    // Three numbers make a circle, seven an arc or an ellipse; any other count is unexpected.
    bool circle(std::string_view line) {
        PlainRecord& plain = plain_;
        syntax::ReadNumber* const r = plain.numbers;
        auto v = [r](std::size_t i) { return r[i].value; };
        // A record spelled as Num_Str writes it is read in one pass, and goes back as the very
        // line it is where its kind is kept; any other is read token by token. Where every
        // kind of arc goes back as read, only a circle's numbers are needed as values.
        const bool arcs_as_read = keeps(Kind::Enko) && keeps(Kind::Daen) && keeps(Kind::Daenko);
        const bool as_written = plain_record<true>(line, plain, arcs_as_read ? 3 : 8) &&
                                (plain.count == 3 || plain.count == 7);
        std::size_t count = plain.count;
        if (!as_written) {
            TokenReader tokens(line);
            tokens.skip(1);
            if (!numbers(tokens, 3, r)) return false;
            count = tokens.at_end() ? 3 : 7;
            if (count == 7 && (!numbers(tokens, 4, r + 3) || !tokens.at_end())) return false;
        }
        if (count == 3) {
            if (!keeps(Kind::En)) {
                store_circle(r);
            } else if (as_written) {
                keep_line(Kind::En, prefix(kLineElement), line);
            } else {
                keep(Kind::En, prefix(kLineElement), "ci", r, 3);
            }
            return true;
        }
        // A flatness spelled as Num_Str writes it is 1 when it reads "1".
        const double flatness = as_written && arcs_as_read ? (r[5].text == "1" ? 1 : 0) : v(5);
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
        switch (arc) {
            case ArcKind::Arc:
                store_.Get_Enko(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v(0), v(1),
                                v(2), v(3), v(4), v(5), v(6), now_.Now_Lw);
                return true;
            case ArcKind::Ellipse:
                store_.Get_Daen(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v(0), v(1),
                                v(2), v(3), v(4), v(5), v(6), now_.Now_Lw);
                return true;
            case ArcKind::EllipticalArc:
                store_.Get_Daenko(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v(0), v(1),
                                  v(2), v(3), v(4), v(5), v(6), now_.Now_Lw);
                return true;
            case ArcKind::FullTurnArc:
                // No list takes it, and the host deletes every selected figure that the result
                // does not give back: so it goes back as read, with the attributes of an arc.
                pass(prefix(kLineElement), line);
                return true;
        }
        return false;
    }

    // A circle into its list, with the text of its centre where that is how Num_Str writes
    // it: the record's two tokens and the blank between them.
    void store_circle(const syntax::ReadNumber* r) {
        En_Rec& e = circles_->append_new(part_);
        Fill_En(e, now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, r[0].value, r[1].value,
                r[2].value, now_.Now_Lw);
        if (!centres_ || !r[0].plain || !r[1].plain) return;
        // At most 43 bytes ("-0.000123456789012345" twice and a blank), found only while the
        // offset fits 32 bits.
        const auto at = static_cast<std::size_t>(r[0].text.data() - centres_);
        const auto length =
            static_cast<std::size_t>(r[1].text.data() + r[1].text.size() - r[0].text.data());
        if (at + length >= kMostCentreTexts) return;
        e.Centre_At = static_cast<std::uint32_t>(at);
        e.Centre_Length = static_cast<std::uint8_t>(length);
    }

    // Tokens after the second are ignored.
    bool point(std::string_view line) {
        PlainRecord& plain = plain_;
        if (keeps(Kind::Ten) && plain_record(line, plain) && plain.count == 2) {
            keep_line(Kind::Ten, prefix(kPoint), line);
            return true;
        }
        TokenReader tokens(line);
        tokens.skip(1);
        syntax::ReadNumber r[2];
        if (!numbers(tokens, 2, r)) return false;
        if (keeps(Kind::Ten)) {
            keep(Kind::Ten, prefix(kPoint), "pt", r, 2);
            return true;
        }
        store_.Get_Ten(now_.Now_Lg, now_.Now_Ly, pn_text_, r[0].value, r[1].value);
        return true;
    }

    // Only the flag decides; the other numbers are converted only for a solid circle, and
    // tokens after the eighth are ignored.
    bool solid(std::string_view line) {
        PlainRecord& plain = plain_;
        if (keeps(Kind::Sc) && plain_record(line, plain) && plain.count == 8 &&
            plain.numbers[7].text == "100") {
            keep_line(Kind::Sc, prefix(kColour), line);
            return true;
        }
        TokenReader tokens(line);
        tokens.skip(1);
        syntax::ReadNumber r[8];
        auto v = [&r](std::size_t i) { return r[i].value; };
        const bool converted = numbers(tokens, 7, r);
        if (!converted) {
            // The flag stands behind the token that was not a number.
            tokens = TokenReader(line);
            tokens.skip(8);
        }
        double flag = 0;
        if (!tokens.number(flag)) return false;
        if (flag != 100) {
            pass_with_colour(line);
            return true;
        }
        if (!converted) return false;
        if (keeps(Kind::Sc)) {
            r[7] = {100, {}, false};
            keep(Kind::Sc, prefix(kColour), "sc", r, 8);
            return true;
        }
        store_.Get_Sc(now_.Now_Lg, now_.Now_Ly, now_.Now_Lc, v(0), v(1), v(2), v(3), v(4), v(5),
                      v(6), 100);
        return true;
    }

    void pass_with_colour(std::string_view line) { pass(prefix(kColour), line); }

    ElementStore& store_;
    std::string& passed_;
    ReaderState& now_;
    const std::array<bool, 6>& keep_;
    KeptBuffers& kept_;
    CircleStretches* circles_;
    std::size_t part_;
    const char* centres_;
    // The numbers of the record being read, kept from line to line: each is written as it is
    // read, and only those are looked at, so that no line pays for clearing them all.
    PlainRecord plain_;
    std::size_t kept_buffer_size_;
    std::string prefixes_[kPrefixes];
    unsigned fresh_ = 0;  // a bit by Prefix: made from the attributes in force
    double body_count_ = 0;
    std::string pn_text_;  // Num_Str(Now_Pn), the Color of every point read under it
    std::string scratch_;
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
    std::string_view bytes;
    Tally tally;
    ReaderState now;
    // The first part reads into the run state itself; the others into these.
    ElementStore store;
    std::string passed;
    // Every part's kept elements, joined as buffers.
    KeptBuffers kept;
    // Where reading stopped on unexpected data.
    bool failed = false;
    bool nul = false;
    std::string_view bad_line;
    // What is read so far, for the progress that the first part shows for all.
    std::atomic<std::int64_t> lines_done{0};
    std::atomic<std::int64_t> body_done{0};
};

// The bytes cut into parts at line starts, as many as the run may read in parallel.
std::vector<std::unique_ptr<Part>> split(std::string_view bytes, const Sharing& share) {
    const std::size_t count = share.parts_for(bytes.size(), share.min_part_bytes);
    std::vector<std::unique_ptr<Part>> parts;
    std::size_t from = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t to =
            i + 1 == count ? bytes.size()
                           : std::max(from, next_line_start(bytes, bytes.size() / count * (i + 1)));
        auto part = std::make_unique<Part>();
        part->bytes = bytes.substr(from, to - from);
        parts.push_back(std::move(part));
        from = to;
    }
    return parts;
}

// The second pass over one part. after_line runs after every line, every_block after every
// kProgressEvery lines.
template <typename AfterLine, typename EveryBlock>
void interpret(Part& part, std::size_t k, ElementStore& store, std::string& passed,
               CircleStretches& circles, const RunState& rs, AfterLine after_line,
               EveryBlock every_block) {
    Interpreter reader(store, passed, part.now, rs.Keep_As_Read, part.kept, &circles, k,
                       rs.Keep_Centre_Text ? rs.Centre_Texts.data() : nullptr, part.bytes.size());
    LineSource source(part.bytes);
    std::string_view line;
    std::int64_t line_number = 0;
    while (source.next(line)) {
        ++line_number;
        const bool nul =
            part.tally.saw_nul && std::memchr(line.data(), '\0', line.size()) != nullptr;
        if (nul || !reader.take(line)) {
            part.failed = true;
            part.nul = nul;
            part.bad_line = line;
            // The progress at the end names the offending line, which counts as read (and, in
            // the body, as a body line) as every line before it does.
            const bool counted = nul && part.now.Body_Flag;
            part.lines_done.store(line_number, std::memory_order_relaxed);
            part.body_done.store(static_cast<std::int64_t>(reader.body_count()) + (counted ? 1 : 0),
                                 std::memory_order_relaxed);
            return;
        }
        after_line();
        if (line_number % kProgressEvery == 0) {
            const auto body = static_cast<std::int64_t>(reader.body_count());
            part.lines_done.store(line_number, std::memory_order_relaxed);
            part.body_done.store(body, std::memory_order_relaxed);
            every_block(line_number, body);
        }
    }
    part.lines_done.store(line_number, std::memory_order_relaxed);
    part.body_done.store(static_cast<std::int64_t>(reader.body_count()), std::memory_order_relaxed);
}

// file, where the bytes are a file's, is let go as soon as every line is read: the lists and
// texts hold copies, and the file's pages would only add to the run's memory from then on.
// Only where the circles' centre texts are kept does it stay, for they are found in its bytes:
// the caller keeps it (RunState::Centre_Texts_Owner).
ReadResult read_parts(RunState& rs, std::string_view bytes, ReadProgress* progress,
                      FileBytes* file = nullptr) {
    if (rs.Keep_Centre_Text) {
        // The circles of an earlier read found theirs in other bytes.
        if (rs.Centre_Texts.data() != bytes.data())
            for (std::int32_t c = 1; c <= rs.En_List.n(); ++c) rs.En_List[c].Centre_Length = 0;
        rs.Centre_Texts = bytes;
    }
    std::vector<std::unique_ptr<Part>> parts = split(bytes, rs.Share);
    Run_on_threads(parts.size(), [&](std::size_t i) {
        parts[i]->tally.count_circles = !rs.Keep_As_Read[static_cast<std::size_t>(Kind::En)];
        parts[i]->tally.add_all(parts[i]->bytes);
    });

    Tally total;
    for (const auto& p : parts) {
        total.lines += p->tally.lines;
        total.points += p->tally.points;
        total.solid_records += p->tally.solid_records;
        total.passed_bytes += p->tally.passed_bytes;
    }
    if (progress) progress->line_count(clamp_count(total.lines));
    // A kind that goes back as it was read is not stored: its list needs no capacity.
    auto capacity = [&rs](Kind kind, std::size_t records) {
        return rs.Keep_As_Read[static_cast<std::size_t>(kind)] ? 0 : records;
    };
    rs.Ten_List.reserve(static_cast<std::size_t>(rs.Ten_List.n()) +
                        capacity(Kind::Ten, total.points));
    rs.Sc_List.reserve(static_cast<std::size_t>(rs.Sc_List.n()) +
                       capacity(Kind::Sc, total.solid_records));
    // Text that is handed over as it grows needs a buffer's capacity.
    rs.Other_Text.reserve(rs.Sink ? kBufferCapacity : rs.Other_Text.size() + total.passed_bytes);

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
            part.store.Ten_List.reserve(capacity(Kind::Ten, part.tally.points));
            part.store.Sc_List.reserve(capacity(Kind::Sc, part.tally.solid_records));
            part.passed.reserve(part.tally.passed_bytes);
            Prefer_large_pages(part.passed.data(), part.passed.capacity());
        }
        for (std::size_t k = 0; k < kAttributeKinds; ++k)
            if (!part.tally.last_attribute[k].empty())
                last_attribute[k] = part.tally.last_attribute[k];
        body = body || part.tally.saw_hash;
    }
    CircleStretches circles(rs.En_List, circle_capacities);

    const bool parallel = parts.size() > 1;
    Run_on_threads(parts.size(), [&](std::size_t i) {
        Part& part = *parts[i];
        if (part.failed) return;
        if (i > 0) {
            interpret(
                part, i, part.store, part.passed, circles, rs, [] {},
                [](std::int64_t, std::int64_t) {});
            return;
        }
        interpret(
            part, 0, rs, rs.Other_Text, circles, rs, [&] { rs.Flush_if_full(rs.Other_Text); },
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
            });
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
        r.bad_line.assign(p->bad_line);
        if (p->nul) r.error = kNulMessage;
        return r;
    }
    if (file && !rs.Keep_Centre_Text) file->release();
    // The parts after the first join the run state in order; their circles are in place.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        Part& part = *parts[i];
        rs.append_store(std::move(part.store));
        if (rs.Sink) {
            rs.Sink->take(rs.Other_Text);
            rs.Sink->take(part.passed);
        } else {
            rs.Other_Text.append(part.passed);
        }
        std::string().swap(part.passed);
    }
    for (const auto& p : parts)
        for (std::size_t k = 0; k < p->kept.size(); ++k)
            for (std::string& buffer : p->kept[k])
                if (!buffer.empty()) rs.Kept_Text[k].push_back(std::move(buffer));
    rs.reader = parts.back()->now;

    std::int64_t body_lines = 0;
    for (const auto& p : parts) body_lines += p->body_done.load(std::memory_order_relaxed);
    if (parallel || total.lines % kProgressEvery != 0) show_end(total.lines, body_lines);
    if (total.lines > 0 && !rs.reader.Body_Flag) {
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
    if (!rs.Keep_Centre_Text) return read_parts(rs, bytes, progress);
    // The circles' centre texts are found in the bytes: the run keeps a copy of them.
    auto copy = std::make_shared<const std::string>(bytes);
    rs.Centre_Texts_Owner = copy;
    return read_parts(rs, *copy, progress);
}

ReadResult Jwc_temp_read(RunState& rs, ReadProgress& progress) {
    auto file = std::make_shared<FileBytes>();
    int err = 0;
    if (!file->open(rs.Work_Path + kInterfaceName, err)) return file_error(err);
    if (rs.Keep_Centre_Text) rs.Centre_Texts_Owner = file;
    return read_parts(rs, file->bytes(), &progress, file.get());
}

}  // namespace orv
