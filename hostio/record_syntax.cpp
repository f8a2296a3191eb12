// The record syntax shared by the interface file reader and the result file writers.
#include "hostio/record_syntax.h"

#include <bit>
#include <charconv>

#include "core/conversions.h"

namespace orv::syntax {

BodyLine Classify_body_line(std::string_view line) {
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
    // Powers of ten up to 10^19 are exact doubles (up to 10^22 are).
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
    if (done_) {
        token = {};
        return false;
    }
    const char* const start = p_;
    const char* p = p_;
    const bool negative = p < end_ && *p == '-';
    if (negative) ++p;
    // Up to 19 digits cannot overflow; more take the slow way.
    std::uint64_t digits = 0;
    const char* const int_start = p;
    while (p < end_ && static_cast<unsigned char>(*p - '0') < 10) {
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    std::ptrdiff_t count = p - int_start;
    std::ptrdiff_t fraction = 0;
    bool plain = count > 0;
    if (plain && p < end_ && *p == '.') {
        const char* const fraction_start = ++p;
        while (p < end_ && static_cast<unsigned char>(*p - '0') < 10) {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        }
        fraction = p - fraction_start;
        count += fraction;
        plain = fraction > 0;
    }
    if (plain && count <= 19 && digits <= kExact && (p == end_ || *p == ' ')) {
        token = std::string_view(start, static_cast<std::size_t>(p - start));
        end_token(p);
        const double magnitude = static_cast<double>(digits) / kPowers[fraction];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    token = text();
    auto v = To_Double(token);
    if (!v) return false;
    value = *v;
    return true;
}

namespace {

// Room for one number as Num_Str writes it: at most 22 bytes ("-1.79769313486231E+308").
constexpr std::size_t kNumberRoom = 32;

char* put(char* p, std::string_view text) {
    for (char c : text) *p++ = c;
    return p;
}

// The text of Num_Str(value) at p; returns its end.
char* put_number(char* p, double value) {
    // Powers of ten up to 10^18 are exact doubles; the negative ones are the nearest doubles,
    // good enough to find a number's first digit.
    static constexpr double kPowers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,
                                         1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    constexpr int kLowest = -4;
    const auto power = [](int exponent) { return kPowers[exponent - kLowest]; };
    constexpr std::uint64_t kFifteenDigits = 1000000000000000;

    if (value == 0) {  // also -0
        *p++ = '0';
        return p;
    }
    const double magnitude = value < 0 ? -value : value;
    // Below 1E-04 and from 1E+15 on Num_Str writes the exponent form; NaN fails both tests.
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        // The decimal exponent of the first digit, from the binary one: floor(e2 log10 2) or
        // one more.
        const int e2 =
            static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
        int first = (e2 * 78913) >> 18;
        if (first < 14 && magnitude >= power(first + 1)) ++first;
        if (first < kLowest) first = kLowest;
        // The value to 15 digits as an integer m with k decimals. If m / 10^k reads back as
        // the value, it is a decimal of at most 15 digits that does; no two such decimals read
        // back as the same double, so it is the one that Num_Str writes. Otherwise (a value
        // that needs more digits, a first digit misjudged) Num_Str itself decides.
        int k = 14 - first;
        auto m = static_cast<std::uint64_t>(magnitude * power(k) + 0.5);
        if (m < kFifteenDigits && static_cast<double>(m) / power(k) == magnitude) {
            // Zeros at the end of the decimals are not written: at most 14 go, in steps of
            // 8, 4, 2 and 1.
            if (k >= 8 && m % 100000000 == 0) m /= 100000000, k -= 8;
            if (k >= 4 && m % 10000 == 0) m /= 10000, k -= 4;
            if (k >= 2 && m % 100 == 0) m /= 100, k -= 2;
            if (k >= 1 && m % 10 == 0) m /= 10, k -= 1;
            if (value < 0) *p++ = '-';
            char* const digits = p;
            char* end = std::to_chars(digits, digits + 20, m).ptr;
            const int n = static_cast<int>(end - digits);
            if (k == 0) return end;
            if (n > k) {
                // Make room for the point before the last k digits.
                for (char* q = end; q > end - k; --q) *q = q[-1];
                end[-k] = '.';
                return end + 1;
            }
            // "0.", zeros, then the digits.
            const int zeros = k - n;
            for (int i = n - 1; i >= 0; --i) digits[2 + zeros + i] = digits[i];
            digits[0] = '0';
            digits[1] = '.';
            for (int i = 0; i < zeros; ++i) digits[2 + i] = '0';
            return digits + 2 + k;
        }
    }
    std::string text;
    Append_Num(text, value);
    return put(p, std::string_view(text).substr(0, kNumberRoom));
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

// The room for the attribute lines of an element whose colour text is short, as it nearly
// always is; a longer one is written line by line.
constexpr std::size_t kShortColour = 64;
constexpr std::size_t kAttributeRoom = 4 * 10 + kShortColour;

char* put_attribute(char* p, char a, char b, std::string_view text) {
    *p++ = a;
    *p++ = b;
    return put_line_end(put(p, text));
}

template <std::size_t N>
char* put_record(char* p, std::string_view key, const double (&values)[N]) {
    p = put(p, key);
    for (double v : values) {
        *p++ = ' ';
        p = put_number(p, v);
    }
    return put_line_end(p);
}

// A key, numbers each after one blank, and CR LF: formatted on the stack and appended at once.
template <std::size_t N>
void append_record(std::string& out, std::string_view key, const double (&values)[N]) {
    char line[4 + N * (1 + kNumberRoom)];
    append(out, line, put_record(line, key, values));
}

// An element with line attributes: "ly", "lt", "lc", "lw", then its record, appended at once.
template <std::size_t N>
void append_line_element(std::string& out, std::uint8_t Ly, std::uint8_t Ty, std::string_view Color,
                         std::int16_t lw, const double (&values)[N]) {
    if (Color.size() > kShortColour) {
        Append_layer_line(out, Ly);
        Append_line_type_line(out, Ty);
        Append_colour_line(out, Color);
        Append_width_line(out, lw);
        append_record(out, "ci", values);
        return;
    }
    char text[kAttributeRoom + 4 + N * (1 + kNumberRoom)];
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
template <std::size_t N>
void append_short_element(std::string& out, std::uint8_t Ly, char a, char b,
                          std::string_view text_of_attribute, std::string_view key,
                          const double (&values)[N]) {
    if (text_of_attribute.size() > kShortColour) {
        Append_layer_line(out, Ly);
        append_attribute(out, std::string{a, b}, text_of_attribute);
        append_record(out, key, values);
        return;
    }
    char text[kAttributeRoom + 4 + N * (1 + kNumberRoom)];
    char* p = text;
    *p++ = 'l';
    *p++ = 'y';
    p = put_line_end(put_hex(p, Ly));
    p = put_attribute(p, a, b, text_of_attribute);
    append(out, text, put_record(p, key, values));
}

}  // namespace

void Append_number(std::string& out, double value) {
    char text[kNumberRoom];
    append(out, text, put_number(text, value));
}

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

void Append_point_kind_line(std::string& out, std::string_view color) {
    if (color.size() <= 28) {
        char line[32] = {'p', 'n'};
        append(out, line, put_line_end(put(line + 2, color)));
    } else {
        append_attribute(out, "pn", color);
    }
}

void Append_circle_record(std::string& out, double x1, double y1, double Hankei) {
    append_record(out, "ci", {x1, y1, Hankei});
}

void Append_arc_record(std::string& out, double x1, double y1, double Hankei, double S_kaku,
                       double E_kaku, double Henpei, double Katamuki) {
    append_record(out, "ci", {x1, y1, Hankei, S_kaku, E_kaku, Henpei, Katamuki});
}

void Append_point_record(std::string& out, double x1, double y1) {
    append_record(out, "pt", {x1, y1});
}

void Append_solid_record(std::string& out, double x1, double y1, double Hankei, double Henpei,
                         double Katamuki, double S_kaku, double EnkoKaku, std::int16_t Flag) {
    // The flag is an integer; as a double it is written the same.
    append_record(out, "sc",
                  {x1, y1, Hankei, Henpei, Katamuki, S_kaku, EnkoKaku, static_cast<double>(Flag)});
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

}  // namespace orv::syntax
