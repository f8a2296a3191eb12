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
    const std::string_view text = n.written();
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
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

// The attribute lines of a record fit on the stack where its texts (the colour, the point
// kind) are short, as they nearly always are: at most six lines, each of a key, at most
// kShortText bytes and CR LF (a number takes at most 6).
constexpr std::size_t kShortText = 64;
constexpr std::size_t kMostAttributeLines = 6;
constexpr std::size_t kAttributeCapacity = kMostAttributeLines * (2 + kShortText + 2);

bool fits_on_stack(std::string_view order, const AttributeValues& v) {
    return order.size() <= kMostAttributeLines && v.lc.size() <= kShortText &&
           v.pn.size() <= kShortText;
}

// An attribute line of a number at p (line: g, y, t or w); at most 10 bytes ("lw-32768").
[[gnu::always_inline]] inline char* put_number_line(char* p, char line, const AttributeValues& v) {
    *p++ = 'l';
    *p++ = line;
    switch (line) {
        case 'g':
            p = put_hex(p, v.lg);
            break;
        case 'y':
            p = put_hex(p, v.ly);
            break;
        case 't':
            p = put_integer(p, v.lt);
            break;
        default:  // 'w'
            p = put_integer(p, v.lw);
            break;
    }
    return put_line_end(p);
}

bool is_text_line(char line) {
    return line == 'c' || line == 'n';
}
std::string_view line_text(char line, const AttributeValues& v) {
    return line == 'c' ? v.lc : v.pn;
}

// The attribute lines at p, in the order of `order` (see Append_attribute_lines); returns their
// end. Only where they fit on the stack. Inline: with the order a constant, the loop and the
// choice of each line fold away where a record is written.
[[gnu::always_inline]] inline char* put_attribute_lines(char* p, std::string_view order,
                                                        const AttributeValues& v) {
    for (char line : order) {
        if (is_text_line(line)) {
            *p++ = line == 'n' ? 'p' : 'l';
            *p++ = line;
            p = put_line_end(put(p, line_text(line, v)));
        } else {
            p = put_number_line(p, line, v);
        }
    }
    return p;
}

// The same lines where a text is too long for the stack: each line appended on its own.
void append_long_attribute_lines(std::string& out, std::string_view order,
                                 const AttributeValues& v) {
    for (char line : order) {
        if (is_text_line(line)) {
            const std::string_view text = line_text(line, v);
            out.reserve(out.size() + 4 + text.size());
            out.push_back(line == 'n' ? 'p' : 'l');
            out.push_back(line);
            out.append(text);
            out.append(kLineEnd);
        } else {
            char one[16];
            append(out, one, put_number_line(one, line, v));
        }
    }
}

// A record after its attribute lines, appended at once where they fit on the stack.
template <typename Number, std::size_t N>
void append_element(std::string& out, std::string_view order, const AttributeValues& v,
                    std::string_view key, const Number (&values)[N]) {
    if (!fits_on_stack(order, v)) {
        append_long_attribute_lines(out, order, v);
        append_record(out, key, values);
        return;
    }
    char text[kAttributeCapacity + 4 + N * (1 + kNumStrCapacity)];
    char* p = put_attribute_lines(text, order, v);
    append(out, text, put_record(p, key, values));
}

}  // namespace

void Append_attribute_lines(std::string& out, std::string_view order, const AttributeValues& v) {
    if (!fits_on_stack(order, v)) {
        append_long_attribute_lines(out, order, v);
        return;
    }
    char text[kAttributeCapacity];
    append(out, text, put_attribute_lines(text, order, v));
}

static_assert(kShortAttributeText <= kShortText);
char* Put_attribute_line(char* p, char line, const AttributeValues& v) {
    return put_attribute_lines(p, std::string_view(&line, 1), v);
}

// "ly" and two hexadecimal digits, "lc" and the colour, "lt" and three digits, "lw" and six
// characters, each line with CR LF: 6 + 4 + 7 + 10 bytes besides the colour.
static_assert(kShortFigureColour <= kShortText);
char* Put_figure_attribute_lines(char* p, const AttributeValues& v) {
    return put_attribute_lines(p, kFigureLines, v);
}

namespace {

// One attribute line: with its key a constant, put_attribute_lines folds to that line alone,
// where the general writer would walk an order of lines (a ring's colour line is written for
// every ring).
template <char kLine>
void append_one_line(std::string& out, const AttributeValues& v) {
    constexpr char kOrder[] = {kLine, '\0'};
    if (!fits_on_stack(kOrder, v)) {
        append_long_attribute_lines(out, kOrder, v);
        return;
    }
    char text[2 + kShortText + 2];
    append(out, text, put_attribute_lines(text, std::string_view(kOrder, 1), v));
}

}  // namespace

void Append_layer_group_line(std::string& out, std::uint8_t lg) {
    append_one_line<'g'>(out, {.lg = lg});
}

void Append_layer_line(std::string& out, std::uint8_t ly) {
    append_one_line<'y'>(out, {.ly = ly});
}

void Append_point_record(std::string& out, double x1, double y1) {
    append_record(out, "pt", {x1, y1});
}

void Append_circle_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty,
                           std::string_view Color, std::int16_t lw, double x1, double y1,
                           double Hankei) {
    append_element(out, kElementLines, {.ly = Ly, .lt = Ty, .lc = Color, .lw = lw}, "ci",
                   {x1, y1, Hankei});
}

void Append_arc_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty, std::string_view Color,
                        std::int16_t lw, double x1, double y1, double Hankei, double S_kaku,
                        double E_kaku, double Henpei, double Katamuki) {
    append_element(out, kElementLines, {.ly = Ly, .lt = Ty, .lc = Color, .lw = lw}, "ci",
                   {x1, y1, Hankei, S_kaku, E_kaku, Henpei, Katamuki});
}

void Append_point_element(std::string& out, std::uint8_t Ly, std::string_view Color, double x1,
                          double y1) {
    append_element(out, kPointLines, {.ly = Ly, .pn = Color}, "pt", {x1, y1});
}

void Append_solid_element(std::string& out, std::uint8_t Ly, std::string_view Color, double x1,
                          double y1, double Hankei, double Henpei, double Katamuki, double S_kaku,
                          double EnkoKaku, std::int16_t Flag) {
    append_element(out, kSolidLines, {.ly = Ly, .lc = Color}, "sc",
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
