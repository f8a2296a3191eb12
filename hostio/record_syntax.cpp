// The record syntax shared by the interface file reader and the result file writers.
#include "hostio/record_syntax.h"

#include <charconv>
#include <cstring>

#include "core/conversions.h"
#include "core/number_scan.h"

namespace orv::syntax {

std::string_view TokenReader::text() {
    if (done_) return {};
    const char* start = p_;
    const char* p = p_;
    while (p < end_ && *p != ' ') ++p;
    end_token(p);
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

bool TokenReader::number(double& value) {
    std::string_view token;
    return number(value, token);
}

bool TokenReader::number(double& value, std::string_view& token) {
    bool plain;
    return number(value, token, plain);
}

bool TokenReader::number(double& value, std::string_view& token, bool& plain) {
    plain = false;
    if (done_) {
        token = {};
        return false;
    }
    // The usual spellings are converted while the token is scanned; a number that ends
    // anywhere but at a blank or the line's end is no whole token, and goes the full way.
    const char* stop = nullptr;
    if (Quick_number(p_, end_, value, stop, plain) && (stop == end_ || *stop == ' ')) {
        token = std::string_view(p_, static_cast<std::size_t>(stop - p_));
        end_token(stop);
        return true;
    }
    plain = false;
    token = text();
    auto v = To_Double(token);
    if (!v) return false;
    value = *v;
    return true;
}

namespace {

char* put(char* p, std::string_view text) {
    for (char c : text) *p++ = c;
    return p;
}

// The text of Num_Str(value) at p; returns its end.
inline char* put_number(char* p, double value) {
    return Put_Num(p, value);
}
inline char* put_number(char* p, const ReadNumber& n) {
    if (!n.plain) return Put_Num(p, n.value);
    // At most 21 bytes: "-", "0.", three zeros and 15 digits.
    std::memcpy(p, n.text.data(), n.text.size());
    return p + n.text.size();
}

// An integer of at most 6 characters (a byte or a 16-bit value).
char* put_integer(char* p, int value) {
    return std::to_chars(p, p + 6, value).ptr;
}

char* put_hex(char* p, std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    if (value >= 16) *p++ = kDigits[value >> 4];
    *p++ = kDigits[value & 15];
    return p;
}

char* put_line_end(char* p) {
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

void append(std::string& out, const char* start, const char* end) {
    out.append(start, static_cast<std::size_t>(end - start));
}

// A key and a short value, then CR LF.
void append_attribute(std::string& out, std::string_view key, std::string_view text) {
    out.reserve(out.size() + key.size() + text.size() + 2);
    out.append(key);
    out.append(text);
    out.append(kLineEnd);
}

// The capacity for the attribute lines of an element whose colour text is short, as it nearly
// always is; a longer one is written line by line.
constexpr std::size_t kShortColour = 64;
constexpr std::size_t kAttributeCapacity = 4 * 10 + kShortColour;

char* put_attribute(char* p, char a, char b, std::string_view text) {
    *p++ = a;
    *p++ = b;
    return put_line_end(put(p, text));
}

template <typename Number, std::size_t N>
char* put_record(char* p, std::string_view key, const Number (&values)[N]) {
    p = put(p, key);
    for (const Number& v : values) {
        *p++ = ' ';
        p = put_number(p, v);
    }
    return put_line_end(p);
}

// A key, numbers each after one blank, and CR LF: formatted on the stack and appended at once.
template <typename Number, std::size_t N>
void append_record(std::string& out, std::string_view key, const Number (&values)[N]) {
    char line[4 + N * (1 + kNumStrCapacity)];
    append(out, line, put_record(line, key, values));
}

// An element with line attributes: "ly", "lt", "lc", "lw", then its record, appended at once.
template <typename Number, std::size_t N>
void append_line_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty, std::string_view Color,
                         std::int16_t lw, const Number (&values)[N]) {
    if (Color.size() > kShortColour) {
        Append_layer_line(out, Ly);
        Append_line_type_line(out, Ty);
        Append_colour_line(out, Color);
        Append_width_line(out, lw);
        append_record(out, "ci", values);
        return;
    }
    char text[kAttributeCapacity + 4 + N * (1 + kNumStrCapacity)];
    char* p = text;
    *p++ = 'l';
    *p++ = 'y';
    p = put_line_end(put_hex(p, Ly));
    *p++ = 'l';
    *p++ = 't';
    p = put_line_end(put_integer(p, Ty));
    p = put_attribute(p, 'l', 'c', Color);
    *p++ = 'l';
    *p++ = 'w';
    p = put_line_end(put_integer(p, lw));
    append(out, text, put_record(p, "ci", values));
}

// An element with a layer and one more attribute ("pn" or "lc"), then its record.
template <typename Number, std::size_t N>
void append_short_element(std::string& out, std::uint8_t Ly, char a, char b,
                          std::string_view text_of_attribute, std::string_view key,
                          const Number (&values)[N]) {
    if (text_of_attribute.size() > kShortColour) {
        Append_layer_line(out, Ly);
        append_attribute(out, std::string{a, b}, text_of_attribute);
        append_record(out, key, values);
        return;
    }
    char text[kAttributeCapacity + 4 + N * (1 + kNumStrCapacity)];
    char* p = text;
    *p++ = 'l';
    *p++ = 'y';
    p = put_line_end(put_hex(p, Ly));
    p = put_attribute(p, a, b, text_of_attribute);
    append(out, text, put_record(p, key, values));
}

}  // namespace

void Append_layer_group_line(std::string& out, std::uint8_t lg) {
    char line[16] = {'l', 'g'};
    append(out, line, put_line_end(put_hex(line + 2, lg)));
}

void Append_layer_line(std::string& out, std::uint8_t ly) {
    char line[16] = {'l', 'y'};
    append(out, line, put_line_end(put_hex(line + 2, ly)));
}

void Append_line_type_line(std::string& out, std::uint8_t lt) {
    char line[16] = {'l', 't'};
    append(out, line, put_line_end(put_integer(line + 2, lt)));
}

void Append_colour_line(std::string& out, std::string_view lc) {
    if (lc.size() <= 28) {
        char line[32] = {'l', 'c'};
        append(out, line, put_line_end(put(line + 2, lc)));
    } else {
        append_attribute(out, "lc", lc);
    }
}

void Append_width_line(std::string& out, std::int16_t lw) {
    char line[16] = {'l', 'w'};
    append(out, line, put_line_end(put_integer(line + 2, lw)));
}

void Append_figure_attributes(std::string& out, std::uint8_t ly, std::string_view lc,
                              std::uint8_t lt, std::int16_t lw) {
    if (lc.size() > kShortColour) {
        Append_layer_line(out, ly);
        Append_colour_line(out, lc);
        Append_line_type_line(out, lt);
        Append_width_line(out, lw);
        return;
    }
    char text[kAttributeCapacity];
    char* p = text;
    *p++ = 'l';
    *p++ = 'y';
    p = put_line_end(put_hex(p, ly));
    p = put_attribute(p, 'l', 'c', lc);
    *p++ = 'l';
    *p++ = 't';
    p = put_line_end(put_integer(p, lt));
    *p++ = 'l';
    *p++ = 'w';
    p = put_line_end(put_integer(p, lw));
    append(out, text, p);
}

void Append_record_attributes(std::string& out, PrefixLines lines, std::uint8_t lg, std::uint8_t ly,
                              std::uint8_t lt, std::string_view lc, std::int16_t lw,
                              std::string_view pn) {
    if (lc.size() > kShortColour || pn.size() > kShortColour) {
        if (lines.group) Append_layer_group_line(out, lg);
        Append_layer_line(out, ly);
        if (lines.type) Append_line_type_line(out, lt);
        if (lines.colour) Append_colour_line(out, lc);
        if (lines.width) Append_width_line(out, lw);
        if (lines.point) append_attribute(out, "pn", pn);
        return;
    }
    // Six lines at most, two of them texts of up to kShortColour bytes.
    char text[4 * 10 + 2 * (4 + kShortColour)];
    char* p = text;
    if (lines.group) {
        *p++ = 'l';
        *p++ = 'g';
        p = put_line_end(put_hex(p, lg));
    }
    *p++ = 'l';
    *p++ = 'y';
    p = put_line_end(put_hex(p, ly));
    if (lines.type) {
        *p++ = 'l';
        *p++ = 't';
        p = put_line_end(put_integer(p, lt));
    }
    if (lines.colour) p = put_attribute(p, 'l', 'c', lc);
    if (lines.width) {
        *p++ = 'l';
        *p++ = 'w';
        p = put_line_end(put_integer(p, lw));
    }
    if (lines.point) p = put_attribute(p, 'p', 'n', pn);
    append(out, text, p);
}

void Append_point_record(std::string& out, double x1, double y1) {
    append_record(out, "pt", {x1, y1});
}

void Append_circle_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty,
                           std::string_view Color, std::int16_t lw, double x1, double y1,
                           double Hankei) {
    append_line_element(out, Ly, Ty, Color, lw, {x1, y1, Hankei});
}

void Append_arc_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty, std::string_view Color,
                        std::int16_t lw, double x1, double y1, double Hankei, double S_kaku,
                        double E_kaku, double Henpei, double Katamuki) {
    append_line_element(out, Ly, Ty, Color, lw, {x1, y1, Hankei, S_kaku, E_kaku, Henpei, Katamuki});
}

void Append_point_element(std::string& out, std::uint8_t Ly, std::string_view Color, double x1,
                          double y1) {
    append_short_element(out, Ly, 'p', 'n', Color, "pt", {x1, y1});
}

void Append_solid_element(std::string& out, std::uint8_t Ly, std::string_view Color, double x1,
                          double y1, double Hankei, double Henpei, double Katamuki, double S_kaku,
                          double EnkoKaku, std::int16_t Flag) {
    append_short_element(
        out, Ly, 'l', 'c', Color, "sc",
        {x1, y1, Hankei, Henpei, Katamuki, S_kaku, EnkoKaku, static_cast<double>(Flag)});
}

void Append_record(std::string& out, std::string_view key, const ReadNumber* v, std::size_t n) {
    char line[4 + 8 * (1 + kNumStrCapacity)];
    char* p = put(line, key);
    for (std::size_t i = 0; i < n && i < 8; ++i) {
        *p++ = ' ';
        p = put_number(p, v[i]);
    }
    append(out, line, put_line_end(p));
}

}  // namespace orv::syntax
