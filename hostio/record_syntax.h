// The record syntax of "jwc_temp.txt" and "temp.txt": keys, tokens, attribute lines and records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::syntax {

inline constexpr std::string_view kLineEnd = "\r\n";

// A line's key: its first two bytes, or the whole line when it is shorter. Keys are compared
// byte for byte, so "LY" is not a layer line.
inline std::string_view Line_key(std::string_view line) {
    return line.substr(0, 2);
}
// The line from its third byte on; may be empty.
inline std::string_view Line_rest(std::string_view line) {
    return line.size() > 2 ? line.substr(2) : std::string_view{};
}

// What a body line is, by the first key that takes it, in the order the reader tries them.
enum class BodyLine : std::uint8_t {
    LayerGroup,      // "lg"
    Layer,           // "ly"
    LineColour,      // "lc"
    LineType,        // "lt"
    LineWidth,       // "lw"
    PointKind,       // "pn"
    PassWithGroup,   // "cn" "ch" "cv" "cs" "cr" "co" "cp" "ct" "cz" "c2": after lg and ly
    Circle,          // "ci", 3 or 7 numbers
    Point,           // "pt"
    Solid,           // "sc"
    PassWithColour,  // "sl" "sg": after ly and lc
    PassAlone,       // the line "#"; "z1".."z4", "BL", "pl"; lines beginning with "msg"
    LineSegment,     // a line whose first byte is a blank: after ly, lt and lc
    Unknown,         // unexpected data, the empty line included
};

// Inline: the reader classifies every line as it reads it. Constexpr: the reader's first pass
// tabulates it by a line's first two bytes.
constexpr BodyLine Classify_body_line(std::string_view line) {
    if (line.empty()) return BodyLine::Unknown;
    // A one-byte line has a one-byte key, which no two-letter key matches.
    const char second = line.size() >= 2 ? line[1] : '\0';
    switch (line[0]) {
        case 'l':
            switch (second) {
                case 'y':
                    return BodyLine::Layer;
                case 'g':
                    return BodyLine::LayerGroup;
                case 'w':
                    return BodyLine::LineWidth;
                case 'c':
                    return BodyLine::LineColour;
                case 't':
                    return BodyLine::LineType;
                default:
                    return BodyLine::Unknown;
            }
        case 'p':
            if (second == 'n') return BodyLine::PointKind;
            if (second == 't') return BodyLine::Point;
            if (second == 'l') return BodyLine::PassAlone;
            return BodyLine::Unknown;
        case 'c':
            switch (second) {
                case 'n':
                case 'h':
                case 'v':
                case 's':
                case 'r':
                case 'o':
                case 'p':
                case 't':
                case 'z':
                case '2':
                    return BodyLine::PassWithGroup;
                case 'i':
                    return BodyLine::Circle;
                default:
                    return BodyLine::Unknown;
            }
        case 's':
            if (second == 'c') return BodyLine::Solid;
            if (second == 'l' || second == 'g') return BodyLine::PassWithColour;
            return BodyLine::Unknown;
        case '#':
            return line.size() == 1 ? BodyLine::PassAlone : BodyLine::Unknown;
        case 'z':
            return second >= '1' && second <= '4' ? BodyLine::PassAlone : BodyLine::Unknown;
        case 'B':
            return second == 'L' ? BodyLine::PassAlone : BodyLine::Unknown;
        case 'm':
            return line.size() >= 3 && second == 's' && line[2] == 'g' ? BodyLine::PassAlone
                                                                       : BodyLine::Unknown;
        case ' ':
            return BodyLine::LineSegment;
        default:
            return BodyLine::Unknown;
    }
}

// Reads the blank-separated tokens of a record one after another, token 0 being the key,
// without copying them. Every single blank separates, so two blanks in a row give an empty
// token and a blank at the end an empty last token. Reading past the last token gives empty
// tokens, which are no numbers.
class TokenReader {
  public:
    explicit TokenReader(std::string_view line)
        : p_(line.data()), end_(line.data() + line.size()) {}

    // Whether the last token has been read.
    bool at_end() const { return done_; }

    std::string_view text();
    void skip(int tokens) {
        for (int i = 0; i < tokens; ++i) text();
    }
    // The next token read as a number, as To_Double reads it; false when it is not one. The
    // spellings the host writes for nearly every number are converted while the token is
    // scanned (Quick_number, which gives the value To_Double gives); any other spelling goes
    // to To_Double.
    bool number(double& value);
    // The same, and the token's text.
    bool number(double& value, std::string_view& token);
    // The same, and whether the text is spelled as Num_Str writes the value.
    bool number(double& value, std::string_view& token, bool& plain);

  private:
    void end_token(const char* at) {
        if (at < end_) {
            p_ = at + 1;  // past the blank
        } else {
            p_ = end_;
            done_ = true;
        }
    }

    const char* p_;
    const char* end_;
    bool done_ = false;
};

// The values of a record's attribute lines. Texts are written exactly as stored.
struct AttributeValues {
    std::uint8_t lg = 0;    // layer group, "lg" + lower-case hexadecimal
    std::uint8_t ly = 0;    // layer, "ly" + lower-case hexadecimal
    std::uint8_t lt = 0;    // line type, "lt" + Num_Str
    std::string_view lc{};  // line colour, "lc" + the text as read
    std::int16_t lw = 0;    // line width, "lw" + Num_Str
    std::string_view pn{};  // point kind, "pn" + its text
};

// Attribute lines, each followed by CR LF, in the order of `order`: one letter a line, g "lg",
// y "ly", t "lt", c "lc", w "lw", n "pn". Every record and figure the tool writes starts with
// one of the orders below.
void Append_attribute_lines(std::string& out, std::string_view order, const AttributeValues& v);

// The attribute lines of a figure the tool makes (kFigureLines) written at p, where the colour
// text is at most kShortFigureColour bytes; returns their end, at most kFigureLinesMost bytes on.
// For a writer that keeps them in a room of its own, without a string between.
inline constexpr std::size_t kShortFigureColour = 64;
inline constexpr std::size_t kFigureLinesMost = 27 + kShortFigureColour;
char* Put_figure_attribute_lines(char* p, const AttributeValues& v);
// A stored circle or arc written back, and a line figure the tool makes.
inline constexpr std::string_view kElementLines = "ytcw";
inline constexpr std::string_view kFigureLines = "yctw";
// A stored point; a solid circle, and the passed "sl" and "sg" records.
inline constexpr std::string_view kPointLines = "yn";
inline constexpr std::string_view kSolidLines = "yc";
// Passed texts and dimensions ("cn", "ch", ...), and passed line segments.
inline constexpr std::string_view kPassedGroupLines = "gy";
inline constexpr std::string_view kSegmentLines = "ytc";
// A circle that the multiple-circle reduction keeps.
inline constexpr std::string_view kReducedCircleLines = "ywtc";

// One attribute line, by its letter in an order of lines (g, y, t, c, w or n), written at p with
// CR LF, where its text is at most kShortAttributeText bytes; returns its end, at most
// kShortAttributeText + 4 bytes on. For a writer that keeps each line and puts them together.
inline constexpr std::size_t kShortAttributeText = 64;
char* Put_attribute_line(char* p, char line, const AttributeValues& v);

// Single attribute lines.
void Append_layer_group_line(std::string& out, std::uint8_t lg);
void Append_layer_line(std::string& out, std::uint8_t ly);

// A point record, its numbers by Num_Str with one blank before each, then CR LF.
void Append_point_record(std::string& out, double x1, double y1);

// A stored element as the result file gives it back: all the attribute lines of its kind, then
// its record. Circles and arcs (ellipses and elliptical arcs alike) get "ly", "lt", "lc" and
// "lw"; points "ly" and "pn" (their Color is the point kind); solid circles "ly" and "lc".
void Append_circle_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty,
                           std::string_view Color, std::int16_t lw, double x1, double y1,
                           double Hankei);
void Append_arc_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty, std::string_view Color,
                        std::int16_t lw, double x1, double y1, double Hankei, double S_kaku,
                        double E_kaku, double Henpei, double Katamuki);
void Append_point_element(std::string& out, std::uint8_t Ly, std::string_view Color, double x1,
                          double y1);
void Append_solid_element(std::string& out, std::uint8_t Ly, std::string_view Color, double x1,
                          double y1, double Hankei, double Henpei, double Katamuki, double S_kaku,
                          double EnkoKaku, std::int16_t Flag);

// A number of a record as it was read: its value and its text. Written back, the text is passed
// on where Num_Str would spell the value the same way (plain), which it nearly always would. The
// host also writes whole numbers with ".0" after them ("47115.0"), which Num_Str writes without
// it: such a number is plain too, and point_zero says that its written text leaves out the last
// two bytes. The text itself stays as read, for the reader compares some texts as they are.
struct ReadNumber {
    double value = 0;
    std::string_view text;
    bool plain = false;
    bool point_zero = false;
    // The text that Num_Str writes for value, where plain.
    std::string_view written() const { return {text.data(), text.size() - (point_zero ? 2 : 0)}; }
};

// A record as read: its key, each number after one blank, then CR LF (n at most 8).
void Append_record(std::string& out, std::string_view key, const ReadNumber* v, std::size_t n);

// A line as it was read, then CR LF.
inline void Append_line(std::string& out, std::string_view line) {
    out.append(line);
    // Two bytes are stored in place; an append would call the copying routine for them.
    out.push_back('\r');
    out.push_back('\n');
}

}  // namespace orv::syntax
