// The reader of "jwc_temp.txt": lines into the element lists, passed records into Other_Text.
#include "hostio/reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "core/conversions.h"
#include "core/files.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

using syntax::BodyLine;
using syntax::TokenReader;

constexpr const char* kInterfaceName = "jwc_temp.txt";
constexpr const char* kNoBodyMessage = "ヘッダの終わりを示す「#」の行がありません。";
constexpr const char* kNulMessage = "NUL 文字（0x00）を含む行です。";
// Large enough that the file costs a few hundred reads even for millions of lines, small
// enough that the block never weighs in the run's memory beside the element lists.
constexpr std::size_t kBlockSize = std::size_t{2} << 20;
// How often the progress is shown: a window repaints at this rate without slowing the reading.
constexpr std::int64_t kProgressEvery = 4096;

std::string read_error_message(int err) {
    return std::string("「") + kInterfaceName + "」を読み込めませんでした。\r\n" +
           Describe_error(err ? err : EIO);
}

// Hands out the lines of bytes in memory, or of a file read in blocks. A line ends at CR LF or
// at a lone CR, and the line end is not part of it; a last line without a line end is still a
// line. A lone LF ends nothing: it is an ordinary byte of its line, passed on with it, and in a
// record that must hold numbers it is unknown text like any other.
class LineSource {
  public:
    explicit LineSource(std::string_view bytes)
        : data_(bytes.data()), length_(bytes.size()), at_end_(true) {
        note_nul(data_, length_);
    }

    explicit LineSource(std::FILE* file) : file_(file) {}

    // The next line; false at the end of the bytes or on a read error (see error()).
    bool next(std::string_view& line) {
        for (;;) {
            const char* start = data_ + pos_;
            const std::size_t left = length_ - pos_;
            const void* hit = left ? std::memchr(start, '\r', left) : nullptr;
            if (hit) {
                const std::size_t cr =
                    static_cast<std::size_t>(static_cast<const char*>(hit) - data_);
                // A CR at the end of a block may be the first half of a CR LF: the next block
                // tells.
                if (cr + 1 < length_ || at_end_) {
                    line = std::string_view(start, cr - pos_);
                    pos_ = cr + 1;
                    if (pos_ < length_ && data_[pos_] == '\n') ++pos_;
                    return true;
                }
            } else if (at_end_) {
                if (pos_ == length_) return false;
                line = std::string_view(start, left);
                pos_ = length_;
                return true;
            }
            if (!refill()) return false;
        }
    }

    // Back to the first line, for the second pass.
    bool rewind() {
        if (!file_ || (discarded_ == 0 && at_end_)) {
            pos_ = 0;  // everything is still in memory
            return true;
        }
        if (std::fseek(file_, 0, SEEK_SET) != 0) {
            error_ = errno ? errno : EIO;
            return false;
        }
        std::clearerr(file_);
        pos_ = length_ = 0;
        discarded_ = 0;
        at_end_ = false;
        return true;
    }

    int error() const { return error_; }
    // Whether a NUL byte stood anywhere in what was read so far: one look per block, so that
    // the lines need looking at only when one did.
    bool saw_nul() const { return saw_nul_; }

  private:
    void note_nul(const char* bytes, std::size_t n) {
        if (!saw_nul_ && n && std::memchr(bytes, '\0', n)) saw_nul_ = true;
    }

    // Keeps the unfinished line, moved to the front of the block, and reads behind it.
    bool refill() {
        if (error_) return false;
        char* buffer = block_.get();
        if (pos_ > 0) {
            std::memmove(buffer, buffer + pos_, length_ - pos_);
            discarded_ += pos_;
            length_ -= pos_;
            pos_ = 0;
        }
        if (length_ == capacity_) {
            // A line longer than the block: the block grows until it holds the line.
            std::size_t grown = capacity_ ? capacity_ * 2 : kBlockSize;
            std::unique_ptr<char[]> bigger(new char[grown]);
            if (length_) std::memcpy(bigger.get(), buffer, length_);
            block_ = std::move(bigger);
            capacity_ = grown;
            buffer = block_.get();
        }
        std::size_t wanted = capacity_ - length_;
        std::size_t got = std::fread(buffer + length_, 1, wanted, file_);
        note_nul(buffer + length_, got);
        length_ += got;
        data_ = buffer;
        if (got < wanted) {
            if (std::ferror(file_)) {
                error_ = errno ? errno : EIO;
                return false;
            }
            at_end_ = true;
        }
        return true;
    }

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> block_;
    std::size_t capacity_ = 0;
    const char* data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t pos_ = 0;
    std::size_t discarded_ = 0;  // bytes of the file already moved out of the block
    bool at_end_ = false;
    int error_ = 0;
    bool saw_nul_ = false;
};

// The three kinds of a 7-number "ci" record, and the record that none of the tests takes.
enum class ArcKind { Arc, Ellipse, EllipticalArc, FullTurnArc };

// The angles are compared as texts (0 and 0.0 differ), the flatness as a value.
ArcKind Arc_kind(double flatness, std::string_view start_angle, std::string_view end_angle) {
    const bool round = flatness == 1;
    const bool same_angles = start_angle == end_angle;
    if (round) return same_angles ? ArcKind::FullTurnArc : ArcKind::Arc;
    return same_angles ? ArcKind::Ellipse : ArcKind::EllipticalArc;
}

// The first pass: the line count that the progress needs before reading, and an upper bound of
// the records of the common kinds, so that the circle, point and solid lists and Other_Text are
// reserved once instead of growing (growing copies a list and for a moment needs it twice
// over). Only the keys are looked at: a "ci" record may turn out an arc and an "sc" record a
// passed solid, and the room kept for them is never touched, so it costs no memory.
struct Tally {
    std::int64_t lines = 0;
    std::size_t circle_records = 0;
    std::size_t points = 0;
    std::size_t solid_records = 0;
    std::size_t passed_bytes = 0;
    std::size_t colour_length = 0;

    void add(std::string_view line) {
        ++lines;
        switch (syntax::Classify_body_line(line)) {
            case BodyLine::LineColour:
                colour_length = syntax::Line_rest(line).size();
                return;
            case BodyLine::LayerGroup:
            case BodyLine::Layer:
            case BodyLine::LineType:
            case BodyLine::LineWidth:
            case BodyLine::PointKind:
                return;
            case BodyLine::Circle:
                ++circle_records;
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
};

// The second pass: every line does what its key says.
class Interpreter {
  public:
    explicit Interpreter(RunState& rs) : rs_(rs), now_(rs.reader) {
        pn_text_ = Num_Str(static_cast<int>(now_.Now_Pn));
    }

    double body_count() const { return body_count_; }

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
                syntax::Append_layer_group_line(out(), now_.Now_Lg);
                syntax::Append_layer_line(out(), now_.Now_Ly);
                syntax::Append_line(out(), line);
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
                syntax::Append_layer_line(out(), now_.Now_Ly);
                syntax::Append_line_type_line(out(), now_.Now_Lt);
                syntax::Append_colour_line(out(), now_.Now_Lc);
                syntax::Append_line(out(), line);
                return true;
            case BodyLine::Unknown:
                return false;
        }
        return false;
    }

  private:
    std::string& out() { return rs_.Other_Text; }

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

    // The next n tokens as numbers; false when one is not a number.
    static bool numbers(TokenReader& tokens, std::size_t n, double* values) {
        for (std::size_t i = 0; i < n; ++i)
            if (!tokens.number(values[i])) return false;
        return true;
    }

    // Three numbers make a circle, seven an arc or an ellipse; any other count is unexpected.
    bool circle(std::string_view line) {
        TokenReader tokens(line);
        tokens.skip(1);
        double v[7];
        if (!numbers(tokens, 3, v)) return false;
        if (tokens.at_end()) {
            rs_.Get_En(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v[0], v[1], v[2],
                       now_.Now_Lw);
            return true;
        }
        std::string_view s, e;
        if (!tokens.number(v[3], s) || !tokens.number(v[4], e) || !numbers(tokens, 2, v + 5) ||
            !tokens.at_end())
            return false;
        switch (Arc_kind(v[5], s, e)) {
            case ArcKind::Arc:
                rs_.Get_Enko(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v[0], v[1], v[2],
                             v[3], v[4], v[5], v[6], now_.Now_Lw);
                return true;
            case ArcKind::Ellipse:
                rs_.Get_Daen(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v[0], v[1], v[2],
                             v[3], v[4], v[5], v[6], now_.Now_Lw);
                return true;
            case ArcKind::EllipticalArc:
                rs_.Get_Daenko(now_.Now_Lg, now_.Now_Ly, now_.Now_Lt, now_.Now_Lc, v[0], v[1], v[2],
                               v[3], v[4], v[5], v[6], now_.Now_Lw);
                return true;
            case ArcKind::FullTurnArc:
                // No list takes it, and the host deletes every selected figure that the result
                // does not give back: so it goes back as read, with the attributes of an arc.
                syntax::Append_layer_line(out(), now_.Now_Ly);
                syntax::Append_line_type_line(out(), now_.Now_Lt);
                syntax::Append_colour_line(out(), now_.Now_Lc);
                syntax::Append_width_line(out(), now_.Now_Lw);
                syntax::Append_line(out(), line);
                return true;
        }
        return false;
    }

    // Tokens after the second are ignored.
    bool point(std::string_view line) {
        TokenReader tokens(line);
        tokens.skip(1);
        double v[2];
        if (!numbers(tokens, 2, v)) return false;
        rs_.Get_Ten(now_.Now_Lg, now_.Now_Ly, pn_text_, v[0], v[1]);
        return true;
    }

    // Only the flag decides; the other numbers are converted only for a solid circle, and
    // tokens after the eighth are ignored.
    bool solid(std::string_view line) {
        TokenReader tokens(line);
        tokens.skip(1);
        double v[7];
        const bool converted = numbers(tokens, 7, v);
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
        rs_.Get_Sc(now_.Now_Lg, now_.Now_Ly, now_.Now_Lc, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                   100);
        return true;
    }

    void pass_with_colour(std::string_view line) {
        syntax::Append_layer_line(out(), now_.Now_Ly);
        syntax::Append_colour_line(out(), now_.Now_Lc);
        syntax::Append_line(out(), line);
    }

    RunState& rs_;
    ReaderState& now_;
    double body_count_ = 0;
    std::string pn_text_;  // Num_Str(Now_Pn), the Color of every point read under it
    std::string scratch_;
};

std::int32_t clamp_count(std::int64_t n) {
    return n > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(n);
}

void reserve(RunState& rs, const Tally& t) {
    rs.En_List.reserve(static_cast<std::size_t>(rs.En_List.n()) + t.circle_records);
    rs.Ten_List.reserve(static_cast<std::size_t>(rs.Ten_List.n()) + t.points);
    rs.Sc_List.reserve(static_cast<std::size_t>(rs.Sc_List.n()) + t.solid_records);
    // Text that is handed over as it grows needs room for one piece and the line that fills it.
    rs.Other_Text.reserve(rs.Spill ? kSpillPiece + 64 * 1024 : rs.Other_Text.size() + t.passed_bytes);
}

ReadResult file_error(int err) {
    ReadResult r;
    r.status = ReadStatus::FileError;
    r.error = read_error_message(err);
    return r;
}

ReadResult read_lines(RunState& rs, LineSource& source, ReadProgress* progress) {
    std::string_view line;
    Tally tally;
    while (source.next(line)) tally.add(line);
    if (source.error()) return file_error(source.error());
    if (progress) progress->line_count(clamp_count(tally.lines));
    reserve(rs, tally);
    if (!source.rewind()) return file_error(source.error());

    Interpreter reader(rs);
    std::int64_t line_number = 0;
    // No character of a text file in the system's code page is a NUL byte: such a file is
    // binary, or broken (zeros where a crash cut it off, UTF-16), and a passed line with one
    // would end the host's text there. The first pass has seen every byte.
    const bool look_for_nul = source.saw_nul();
    while (source.next(line)) {
        ++line_number;
        const bool nul =
            look_for_nul && std::memchr(line.data(), '\0', line.size()) != nullptr;
        if (nul || !reader.take(line)) {
            ReadResult r;
            r.status = ReadStatus::UnexpectedData;
            r.bad_line.assign(line);
            if (nul) r.error = kNulMessage;
            return r;
        }
        rs.Spill_if_full(rs.Other_Text);
        if (progress && line_number % kProgressEvery == 0)
            progress->at_line(clamp_count(line_number), reader.body_count());
    }
    if (source.error()) return file_error(source.error());
    if (line_number > 0 && !rs.reader.Body_Flag) {
        // Without the line "#" every line was taken for the header and dropped: the result would
        // give nothing back, and the host would delete every selected figure.
        ReadResult r;
        r.status = ReadStatus::UnexpectedData;
        r.error = kNoBodyMessage;
        return r;
    }
    if (progress) {
        if (line_number % kProgressEvery != 0)
            progress->at_line(clamp_count(line_number), reader.body_count());
        progress->finished();
    }
    return {};
}

}  // namespace

ReadResult Read_interface_bytes(RunState& rs, std::string_view bytes, ReadProgress* progress) {
    LineSource source(bytes);
    return read_lines(rs, source, progress);
}

ReadResult Jwc_temp_read(RunState& rs, ReadProgress& progress) {
    const std::string path = rs.Work_Path + kInterfaceName;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return file_error(errno);
    // The blocks are large; a second buffer in the C library would only copy them once more.
    std::setvbuf(file, nullptr, _IONBF, 0);
    LineSource source(file);
    ReadResult result = read_lines(rs, source, &progress);
    std::fclose(file);
    return result;
}

}  // namespace orv
