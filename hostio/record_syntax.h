// The record syntax of "jwc_temp.txt" and "temp.txt": keys, tokens, attribute lines and records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::syntax {

inline constexpr std::string_view kLineEnd = "\r\n";

// A line's key: its first two bytes, or the whole line when it is shorter. Keys are compared
// byte for byte, so "LY" is not a layer line.
inline std::string_view Line_key(std::string_view line) { return line.substr(0, 2); }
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

BodyLine Classify_body_line(std::string_view line);

// The blank-separated tokens of an element record. Every single blank separates, so two blanks
// in a row give an empty token and a blank at the end an empty last token. Token 0 is the key.
// Only the first kMaxTokens are kept; count is the number of all of them.
struct Tokens {
    static constexpr std::size_t kMaxTokens = 9;  // the key and the eight numbers of "sc"
    std::array<std::string_view, kMaxTokens> item{};
    std::size_t count = 0;
};
void Split_tokens(std::string_view line, Tokens& tokens);

// Attribute lines as the tool writes them, each followed by CR LF.
void Append_layer_group_line(std::string& out, std::uint8_t lg);  // "lg" + Hex_Lower
void Append_layer_line(std::string& out, std::uint8_t ly);        // "ly" + Hex_Lower
void Append_line_type_line(std::string& out, std::uint8_t lt);    // "lt" + Num_Str
void Append_colour_line(std::string& out, std::string_view lc);   // "lc" + the text as read
void Append_width_line(std::string& out, std::int16_t lw);        // "lw" + Num_Str
void Append_point_kind_line(std::string& out, std::string_view color);  // "pn" + the text

// Element records, each number by Num_Str and one blank before it, then CR LF.
void Append_circle_record(std::string& out, double x1, double y1, double Hankei);
void Append_arc_record(std::string& out, double x1, double y1, double Hankei, double S_kaku,
                       double E_kaku, double Henpei, double Katamuki);
void Append_point_record(std::string& out, double x1, double y1);
void Append_solid_record(std::string& out, double x1, double y1, double Hankei, double Henpei,
                         double Katamuki, double S_kaku, double EnkoKaku, std::int16_t Flag);

// A line as it was read, then CR LF.
inline void Append_line(std::string& out, std::string_view line) {
    out.append(line);
    out.append(kLineEnd);
}

}  // namespace orv::syntax
