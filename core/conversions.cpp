// Text and number conversions: locale-free, through std::from_chars and std::to_chars.
#include "core/conversions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace orv {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits after "&h": one to four give a 16-bit two's-complement value (FFFF is -1),
// five to eight a 32-bit one. Longer runs keep their low 32 bits, so the reading never fails.
double hex_number(std::string_view digits) {
    std::uint32_t bits = 0;
    for (char c : digits) bits = (bits << 4) | static_cast<std::uint32_t>(hex_value(c));
    if (digits.size() <= 4) return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    return static_cast<std::int32_t>(bits);
}

std::size_t hex_run(std::string_view s, std::size_t from) {
    std::size_t end = from;
    while (end < s.size() && hex_value(s[end]) >= 0) ++end;
    return end - from;
}

// Converts a decimal number that is already known to have the right shape ("-12.5e3", no "+").
// A value beyond the range of a double is infinite here; one too small for it is zero.
double parse_decimal(std::string_view s, bool& overflow) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)ptr;
    overflow = false;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; tell a huge value from a tiny one by the
        // position of its first significant digit and its exponent.
        bool negative = !s.empty() && s.front() == '-';
        long long magnitude = 0;  // decimal exponent of the first significant digit, roughly
        std::size_t i = negative ? 1 : 0;
        bool seen_digit = false, after_point = false;
        for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i) {
            if (s[i] == '.') {
                after_point = true;
                continue;
            }
            if (!seen_digit && s[i] != '0') seen_digit = true;
            if (seen_digit && !after_point) ++magnitude;
            if (!seen_digit && after_point) --magnitude;
        }
        long long exponent = 0;
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            bool exp_negative = false;
            if (i < s.size() && (s[i] == '-' || s[i] == '+')) exp_negative = s[i++] == '-';
            for (; i < s.size() && is_digit(s[i]); ++i)
                if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
            if (exp_negative) exponent = -exponent;
        }
        if (magnitude + exponent > 0) {
            overflow = true;
            value = std::numeric_limits<double>::infinity();
        } else {
            value = 0;
        }
        if (negative) value = -value;
    }
    return value;
}

// Length of the longest prefix of s of the form [-]digits[.digits][(E|e)[sign]digits], with "+"
// already skipped by the caller; at least one digit must stand before the exponent.
std::size_t decimal_extent(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

double val_text_compact(std::string_view s) {
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H')) {
        std::size_t n = hex_run(s, 2);
        return n == 0 ? 0.0 : hex_number(s.substr(2, n));
    }
    // from_chars takes no "+", and "-+5" is not a number, so the sign is handled here.
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::size_t n = decimal_extent(s);
    if (n == 0 || s[0] == '-') return 0.0;
    bool overflow = false;
    double v = parse_decimal(s.substr(0, n), overflow);
    return negative ? -v : v;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

double Val_Text(std::string_view text) {
    if (text.find_first_of(" \t\n") == std::string_view::npos) return val_text_compact(text);
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') compact.push_back(c);
    return val_text_compact(compact);
}

std::optional<double> To_Double(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;

    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) {
        std::size_t n = hex_run(text, 2);
        if (n == 0 || n > 8 || 2 + n != text.size()) return std::nullopt;
        return hex_number(text.substr(2, n));
    }

    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Group separators: a "," is allowed only between two digits of the integer part.
    std::string without_commas;
    if (text.find(',') != std::string_view::npos) {
        std::size_t point = text.find_first_of(".eE");
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ',') {
                if (i >= point || i == 0 || i + 1 >= text.size() || !is_digit(text[i - 1]) ||
                    !is_digit(text[i + 1]))
                    return std::nullopt;
                continue;
            }
            without_commas.push_back(text[i]);
        }
        text = without_commas;
    }
    if (text.empty() || text[0] == '-') return std::nullopt;
    std::size_t n = decimal_extent(text);
    if (n == 0 || n != text.size()) return std::nullopt;
    // decimal_extent leaves a dangling exponent ("5e") outside the number; it must not be there.
    bool overflow = false;
    double v = parse_decimal(text, overflow);
    if (overflow) return std::nullopt;
    return negative ? -v : v;
}

namespace {

// Round half to even; NaN and infinities have no integer.
std::optional<double> round_half_even(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    double f = std::floor(x);
    double diff = x - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

template <typename Int>
std::optional<Int> round_to(double x) {
    auto r = round_half_even(x);
    if (!r || *r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        *r > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(*r);
}

}  // namespace

std::optional<std::int16_t> To_Int(double value) { return round_to<std::int16_t>(value); }
std::optional<std::uint8_t> To_Byte(double value) { return round_to<std::uint8_t>(value); }
std::optional<std::int32_t> To_Long(double value) { return round_to<std::int32_t>(value); }
std::optional<std::int32_t> To_Long(std::string_view text) {
    auto v = To_Double(text);
    if (!v) return std::nullopt;
    return To_Long(*v);
}

namespace {

// The significant digits (no trailing zeros) and decimal exponent of a double rounded to 15
// significant digits: value = d.ddd × 10^exponent.
struct Decimal {
    char digits[20];
    int count;
    int exponent;
    bool negative;
};

void split_scientific(const char* first, const char* last, Decimal& d) {
    d.negative = *first == '-';
    if (d.negative) ++first;
    d.count = 0;
    const char* p = first;
    for (; p < last && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
    d.exponent = exponent;
}

Decimal to_decimal(double value) {
    Decimal d{};
    char buf[40];
    // The shortest text that reads back as the same double is exact when it has at most 15
    // significant digits: any decimal of 15 digits survives the way to a double and back. Only
    // values that need 16 or 17 digits take the slower fixed-precision rounding.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    split_scientific(buf, r.ptr, d);
    if (d.count > 15) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        split_scientific(buf, r.ptr, d);
        // Near the top of the double range, rounding up would write a number that no longer
        // reads back as a double; the largest 15-digit text below the limit is written instead.
        static constexpr char kLargest[] = "179769313486231";
        if (d.exponent == 308 && std::string_view(d.digits, static_cast<std::size_t>(d.count)) >
                                     std::string_view(kLargest)) {
            std::memcpy(d.digits, kLargest, 15);
            d.count = 15;
        }
    }
    return d;
}

void append_exponent_form(std::string& out, const Decimal& d) {
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out.push_back('E');
    out.push_back(d.exponent < 0 ? '-' : '+');
    int e = d.exponent < 0 ? -d.exponent : d.exponent;
    if (e < 10) out.push_back('0');
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, e);
    out.append(buf, r.ptr);
}

}  // namespace

void Append_Num(std::string& out, double value) {
    if (value == 0) {  // also -0
        out.push_back('0');
        return;
    }
    if (!std::isfinite(value)) {
        // No value the host can read; it can only come from a number typed beyond the range of
        // a double. Written as the C library spells it rather than as a made-up number.
        out.append(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
        return;
    }
    Decimal d = to_decimal(value);
    if (d.negative) out.push_back('-');
    // Values from 1E15 on, and below 1E-5, are written in exponent form (1E+15, 1E-05), as the
    // host spells such numbers; drawing values lie in between and are written plainly.
    if (d.exponent >= 15 || d.exponent <= -5) {
        append_exponent_form(out, d);
        return;
    }
    if (d.exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
        return;
    }
    int int_digits = d.exponent + 1;
    if (d.count <= int_digits) {
        out.append(d.digits, static_cast<std::size_t>(d.count));
        out.append(static_cast<std::size_t>(int_digits - d.count), '0');
        return;
    }
    out.append(d.digits, static_cast<std::size_t>(int_digits));
    out.push_back('.');
    out.append(d.digits + int_digits, static_cast<std::size_t>(d.count - int_digits));
}

void Append_Num(std::string& out, long long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::string Num_Str(double value) {
    std::string s;
    Append_Num(s, value);
    return s;
}

std::string Num_Str(long long value) {
    std::string s;
    Append_Num(s, value);
    return s;
}

void Append_Hex(std::string& out, std::uint8_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    if (value >= 16) out.push_back(digits[value >> 4]);
    out.push_back(digits[value & 15]);
}

std::string Hex_Lower(std::uint8_t value) {
    std::string s;
    Append_Hex(s, value);
    return s;
}

std::string Print_Num(long long value) {
    std::string s(1, value < 0 ? '-' : ' ');
    // The magnitude of the most negative value does not fit its own type.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    s.append(buf, r.ptr);
    s.push_back(' ');
    return s;
}

std::string Print_Bool(bool value) { return value ? "True" : "False"; }

}  // namespace orv
