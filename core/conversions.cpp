// Text and number conversions: locale-free, through std::from_chars and std::to_chars.
#include "core/conversions.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "core/number_scan.h"

// MSVC does not define __SSE2__: every x86-64 processor has SSE2, and so has a 32-bit build made
// for it (/arch:SSE2, MSVC's default).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ORV_DIGITS_SSE2 1
#include <emmintrin.h>
#endif

namespace orv {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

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

bool quick_number(std::string_view s, double& out);

double val_text_compact(std::string_view s) {
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H')) {
        std::size_t n = hex_run(s, 2);
        return n == 0 ? 0.0 : hex_number(s.substr(2, n));
    }
    // A text that is one number in the usual shape reads the same leniently as strictly.
    if (double quick = 0; quick_number(s, quick)) return quick;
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

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

double Val_Text(std::string_view text) {
    if (text.find_first_of(" \t\n") == std::string_view::npos) return val_text_compact(text);
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') compact.push_back(c);
    return val_text_compact(compact);
}

namespace {

// The whole text as one number in the usual shape, the quick way; false leaves it to the full
// reading.
bool quick_number(std::string_view s, double& out) {
    const char* stop = nullptr;
    return Quick_number(s.data(), s.data() + s.size(), out, stop) && stop == s.data() + s.size();
}

}  // namespace

std::optional<double> To_Double(std::string_view text) {
    if (double quick = 0; quick_number(text, quick)) return quick;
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
    // Most values are whole numbers already (the texts of counts, widths and kinds): below
    // 2^53 in size a double that survives the way through an integer unchanged is one.
    if (std::fabs(x) < 9007199254740992.0 && static_cast<double>(static_cast<std::int64_t>(x)) == x)
        return x;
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

std::optional<std::int16_t> To_Int(double value) {
    return round_to<std::int16_t>(value);
}
std::optional<std::uint8_t> To_Byte(double value) {
    return round_to<std::uint8_t>(value);
}
std::optional<std::int32_t> To_Long(double value) {
    return round_to<std::int32_t>(value);
}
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

// Rounds the digits of d to 15 significant digits, half away from zero. Only valid where the
// digits are those of the shortest text of a double and no tie can occur (see to_decimal).
void round_to_15_digits(Decimal& d) {
    bool up = d.digits[15] >= '5';
    d.count = 15;
    if (up) {
        int i = 14;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// The exact product of two 64-bit numbers as two halves: the rounding below needs up to 117
// bits, and not every compiler for Windows has a 128-bit integer type.
struct Product128 {
    std::uint64_t high;
    std::uint64_t low;
};

Product128 multiply_64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Uint128;
    const Uint128 p = static_cast<Uint128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    // Four products of 32-bit halves, added with their carries.
    const std::uint64_t a_low = a & 0xffffffffU, a_high = a >> 32;
    const std::uint64_t b_low = b & 0xffffffffU, b_high = b >> 32;
    const std::uint64_t ll = a_low * b_low, lh = a_low * b_high;
    const std::uint64_t hl = a_high * b_low, hh = a_high * b_high;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xffffffffU) + (hl & 0xffffffffU);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xffffffffU)};
#endif
}

// The sixteen decimal digits of m below 10^16, leading zeros included, with the counts of the
// zeros before the first and after the last digit that is not one (m is not 0). With SSE2 the
// four groups of four digits are made side by side in 16-bit lanes: each group y is put in four
// lanes, which are divided by 1000, 100, 10 and 1 with a multiplication and a shift each, and
// each quotient less ten times the one before is a digit; the zero counts are then the bits of
// a comparison with zero. Without it, the digits are made eight at a time in one 64-bit word, a
// digit in each byte (the first in the lowest), by splitting into halves, quarters and digits
// with multiplications that never carry from one part of the word into the next; the zero
// counts are then the zero bytes at either end of the two words.
struct SixteenDigits {
    char
        text[32];  // the digits, then 16 bytes of '0', so that 16 bytes can be copied from anywhere
    int leading_zeros;
    int trailing_zeros;
};

// The eight digits of n below 10^8, as values 0 to 9.
[[gnu::always_inline]] inline std::uint64_t eight_digit_values(std::uint32_t n) {
    // Two groups of four digits, the first in the low half: n / 10^4 and n % 10^4.
    const std::uint64_t high = n / 10000;
    const std::uint64_t fours = high | (static_cast<std::uint64_t>(n - high * 10000) << 32);
    // Each group of four into two of two, in 16-bit lanes: x / 100 is (x × 10486) >> 20 for x
    // below 10^4.
    const std::uint64_t hundreds_high = ((fours * 10486) >> 20) & 0x0000007F0000007FULL;
    const std::uint64_t twos = ((fours - 100 * hundreds_high) << 16) | hundreds_high;
    // Each group of two into digits, in bytes: x / 10 is (x × 103) >> 10 for x below 100.
    const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000FULL;
    return tens | ((twos - 10 * tens) << 8);
}

#if defined(ORV_DIGITS_SSE2)
// The digits of the four groups of four in g, each group in a 64-bit lane as four times its
// value, repeated in the lane's four 16-bit lanes: as 16-bit values, the first digit first.
[[gnu::always_inline]] inline __m128i four_digit_groups(__m128i g) {
    // (4y × c) >> 16, then >> s by a second multiplication by 2^(16 - s): y / 1000 is
    // (y × 8389) >> 23, y / 100 is (y × 5243) >> 19, y / 10 is (y × 13108) >> 17 for y below
    // 10^4, and y is (4y × 32768) >> 17.
    const __m128i divide = _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768);
    const __m128i shift =
        _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768);
    const __m128i quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(g, divide), shift);
    // Less ten times the quotient one lane before, within each group.
    const __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16);
    return _mm_sub_epi16(quotients, tens);
}
#endif

[[gnu::always_inline]] inline SixteenDigits sixteen_digits(std::uint64_t m) {
#if defined(ORV_DIGITS_SSE2)
    const auto high = static_cast<std::uint32_t>(m / 100000000);
    const auto low = static_cast<std::uint32_t>(m % 100000000);
    // The halves in the low 32 bits of two 64-bit lanes, and each split into n / 10^4 and
    // n % 10^4: n / 10^4 is (n × 3518437209) >> 45 for n below 10^8.
    const __m128i halves = _mm_set_epi64x(low, high);
    const __m128i thousands = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(-776530087)), 45);
    const __m128i rest = _mm_sub_epi32(halves, _mm_mul_epu32(thousands, _mm_set1_epi32(10000)));
    // 16-bit lanes: high / 10^4, high % 10^4, 0, 0, low / 10^4, low % 10^4, 0, 0; each times 4.
    const __m128i groups = _mm_slli_epi16(_mm_or_si128(thousands, _mm_slli_epi64(rest, 16)), 2);
    // Each group repeated in four lanes: the first two groups in one vector, the last two in
    // the other.
    const __m128i pairs_first = _mm_unpacklo_epi16(groups, groups);
    const __m128i pairs_last = _mm_unpackhi_epi16(groups, groups);
    const __m128i first = four_digit_groups(_mm_unpacklo_epi32(pairs_first, pairs_first));
    const __m128i last = four_digit_groups(_mm_unpacklo_epi32(pairs_last, pairs_last));
    const __m128i digits = _mm_packus_epi16(first, last);
    SixteenDigits d;
    const __m128i zeros = _mm_set1_epi8('0');
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d.text), _mm_or_si128(digits, zeros));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d.text + 16), zeros);
    // Bit i for a digit i that is not 0; not all are, as m is not 0.
    const auto set = static_cast<std::uint32_t>(
        ~_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128())) & 0xFFFF);
    d.leading_zeros = std::countr_zero(set);
    d.trailing_zeros = std::countl_zero(set) - 16;
    return d;
#else
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;  // "00000000"
    const std::uint64_t high = eight_digit_values(static_cast<std::uint32_t>(m / 100000000));
    const std::uint64_t low = eight_digit_values(static_cast<std::uint32_t>(m % 100000000));
    SixteenDigits d;
    const std::uint64_t words[4] = {high | kZeros, low | kZeros, kZeros, kZeros};
    if constexpr (std::endian::native == std::endian::little) {
        // The first digit of a word goes first in memory, as its lowest byte does.
        std::memcpy(d.text, words, sizeof words);
    } else {
        for (std::size_t i = 0; i < sizeof d.text; ++i)
            d.text[i] = static_cast<char>(words[i / 8] >> (8 * (i % 8)));
    }
    d.leading_zeros = high != 0 ? std::countr_zero(high) / 8 : 8 + std::countr_zero(low) / 8;
    d.trailing_zeros = low != 0 ? std::countl_zero(low) / 8 : 8 + std::countl_zero(high) / 8;
    return d;
#endif
}

// The 15-digit rounding in exact integer arithmetic, for magnitudes a from 1E-5 up to 1E15 (the
// plain form), much faster than the general conversion: the digits as the 15-digit integer m
// and the decimal exponent of the first. The double is M × 2^E with a 53-bit M; a × 10^k, with k
// chosen to leave 15 digits before the point, is M × 10^k shifted right by -E, and the bits
// shifted out decide the rounding exactly (half to even, as the general conversion rounds).
// False where it does not apply.
[[gnu::always_inline]] inline bool round_to_15_digits_exactly(double a, std::uint64_t& m,
                                                              int& exponent) {
    if (!(a >= 1e-5 && a < 1e15)) return false;
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);  // the sign bit is clear
    const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
    const int shift = 1075 - biased;  // -E: 1 to 69 in this range
    // With a in [2^b, 2^(b+1)), the decimal exponent is floor(b log10 2) or one more.
    // floor(b × log10 2) by the usual fixed-point approximation of log10 2, 78913 / 2^18 (to
    // within 1E-6; exact for every binary exponent of a double). From 1 on, the powers of ten
    // as doubles are exact and tell which of the two it is; below 1 the higher one is tried
    // first, since it is right whenever it leaves at least 15 digits.
    const int low_guess = ((biased - 1023) * 78913) >> 18;
    exponent = low_guess + 1;
    if (a >= 1 && exponent <= 15 && a < kTenToExactly[exponent]) exponent = low_guess;
    m = 0;
    for (;; --exponent) {
        if (exponent < low_guess) return false;
        const int k = 14 - exponent;
        if (k < 0 || k > 19) continue;
        const Product128 product = multiply_64(mantissa, kTenTo[k]);
        // whole = product >> shift, and what is shifted out against a half: its highest bit,
        // then whether any bit below that one is set.
        const std::uint64_t whole = shift >= 64
                                        ? product.high >> (shift - 64)
                                        : (product.low >> shift) | (product.high << (64 - shift));
        const bool whole_too_wide = shift < 64 && (product.high >> shift) != 0;
        // cannot happen for the higher guess first
        if (whole_too_wide || whole >= kTenTo[15]) return false;
        if (whole < kTenTo[14]) continue;  // fewer than 15 digits: a decade lower
        const int r = shift - 1;
        const bool half_bit =
            r >= 64 ? ((product.high >> (r - 64)) & 1) != 0 : ((product.low >> r) & 1) != 0;
        const bool below_half =
            r >= 64 ? product.low != 0 || (product.high & ((std::uint64_t{1} << (r - 64)) - 1)) != 0
                    : (product.low & ((std::uint64_t{1} << r) - 1)) != 0;
        m = whole;
        if (half_bit && (below_half || (m & 1) != 0)) ++m;
        break;
    }
    if (m == kTenTo[15]) {  // rounded up into the next decade
        m = kTenTo[14];
        ++exponent;
    }
    return true;
}

bool fast_decimal(double value, Decimal& d) {
    std::uint64_t m = 0;
    int exponent = 0;
    if (!round_to_15_digits_exactly(std::fabs(value), m, exponent)) return false;
    // m has 15 digits: the first of the sixteen is a zero.
    const SixteenDigits sixteen = sixteen_digits(m);
    std::memcpy(d.digits, sixteen.text + 1, 15);
    d.count = 15 - sixteen.trailing_zeros;
    d.exponent = exponent;
    d.negative = value < 0;
    return true;
}

Decimal to_decimal(double value) {
    Decimal d{};
    if (fast_decimal(value, d)) return d;
    char buf[40];
    // The shortest text that reads back as the same double is exact when it has at most 15
    // significant digits: any decimal of 15 digits survives the way to a double and back.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    split_scientific(buf, r.ptr, d);
    if (d.count <= 15) return d;
    // With 16 or 17 digits, rounding that text at the 15th digit gives what rounding the exact
    // value gives: a 15-digit rounding boundary lying between the value and its shortest text
    // would itself be a text at least as short and closer to the value. The one exception is a
    // 16-digit text that ends in 5, which is such a boundary; only that takes the exact, slower
    // fixed-precision rounding.
    if (d.count == 17 || d.digits[15] != '5') {
        round_to_15_digits(d);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        split_scientific(buf, r.ptr, d);
    }
    // Near the top of the double range, rounding up would write a number that no longer reads
    // back as a double; the largest 15-digit text below the limit is written instead.
    static constexpr char kLargest[] = "179769313486231";
    if (d.exponent == 308 && std::string_view(d.digits, static_cast<std::size_t>(d.count)) >
                                 std::string_view(kLargest)) {
        std::memcpy(d.digits, kLargest, 15);
        d.count = 15;
    }
    return d;
}

char* put_chars(char* p, const char* text, std::size_t n) {
    std::memcpy(p, text, n);
    return p + n;
}

char* put_exponent_form(char* p, const Decimal& d) {
    *p++ = d.digits[0];
    if (d.count > 1) {
        *p++ = '.';
        p = put_chars(p, d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    *p++ = 'E';
    *p++ = d.exponent < 0 ? '-' : '+';
    int e = d.exponent < 0 ? -d.exponent : d.exponent;
    if (e < 10) *p++ = '0';
    return std::to_chars(p, p + 8, e).ptr;
}

// The plain form of the decimal m × 10^-k of at most 15 digits (m below 10^15), from 1E-4 up:
// the digits without the leading zeros and without zeros at the end of the fraction. The pieces
// are copied as blocks of 16 bytes: at most 15 digits, a sign, a point and the three zeros
// after it leave the last block ending within kNumStrCapacity bytes of where the number starts.
[[gnu::always_inline]] inline char* put_plain(char* p, std::uint64_t m, int k, bool negative) {
    const SixteenDigits sixteen = sixteen_digits(m);
    const int zeros = std::min(sixteen.trailing_zeros, k);
    k -= zeros;
    const char* digits = sixteen.text + sixteen.leading_zeros;
    const int count = 16 - sixteen.leading_zeros - zeros;
    if (negative) *p++ = '-';
    if (count > k) {
        const int whole = count - k;
        std::memcpy(p, digits, 16);
        if (k == 0) return p + whole;
        p[whole] = '.';
        std::memcpy(p + whole + 1, digits + whole, 16);
        return p + whole + 1 + k;
    }
    *p++ = '0';
    *p++ = '.';
    for (int i = k - count; i > 0; --i) *p++ = '0';
    std::memcpy(p, digits, 16);
    return p + count;
}

// The plain form of a value that a decimal of at most 15 significant digits reads as, which
// nearly every value of a drawing is: with k decimals chosen to leave 15 digits, M = |value| ×
// 10^k rounded is that decimal's digits, and it is confirmed by dividing back (one correctly
// rounded division gives exactly the value). Why the decimal confirmed is the value's 15-digit
// rounding (the exact-rounding argument behind DBL_DIG = 15): it lies within half a unit in the
// last place of the double from the value, the rounding within half a unit of the 15th digit;
// a double's unit in the last place is far smaller than a unit of the 15th digit, so the two
// are decimals of 15 digits less than one unit of that digit apart, which makes them one.
// Returns nullptr, writing nothing, where it does not apply; the full conversion decides then.
char* put_short_decimal(char* p, double value) {
    const double a = std::fabs(value);
    if (!(a >= 1e-4 && a < 1e15)) return nullptr;
    // The number of digits before the point, less one (from -4 to 14). From 1 on it is
    // floor(b × log10 2) for a in [2^b, 2^(b+1)), or one more, by the fixed-point approximation
    // log10 2 ≈ 78913 / 2^18; a guess one off below 1 only fails the check or leaves a digit
    // fewer.
    int exponent;
    if (a >= 1) {
        const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
        exponent = (binary * 78913) >> 18;
        if (exponent < 14 && a >= kTenToExactly[exponent + 1]) ++exponent;
    } else {
        exponent = a >= 0.1 ? -1 : a >= 0.01 ? -2 : a >= 0.001 ? -3 : -4;
    }
    int k = 14 - exponent;
    const double scaled = a * kTenToExactly[k];
    // Below 10^16 here, as the guess is at most one low: the signed conversions are the quick ones.
    const auto rounded = static_cast<std::int64_t>(scaled + 0.5);
    if (rounded <= 0 || rounded >= static_cast<std::int64_t>(kTenTo[15]) ||
        static_cast<double>(rounded) / kTenToExactly[k] != a)
        return nullptr;
    return put_plain(p, static_cast<std::uint64_t>(rounded), k, value < 0);
}

// A whole number from 1 to below 10^16 in size, as std::to_chars writes it. Most of a drawing's
// have at most eight digits: those are made in one word, whose digits after the leading zeros
// are shifted down to its first bytes and stored as they are (8 bytes at p).
char* put_whole(char* p, std::uint64_t magnitude, bool negative) {
    if (negative) *p++ = '-';
    if constexpr (std::endian::native == std::endian::little) {
        if (magnitude < 100000000) {
            constexpr std::uint64_t kZeros = 0x3030303030303030ULL;  // "00000000"
            // Not 0, as the magnitude is not: the shift below stays under 64.
            const std::uint64_t digits = eight_digit_values(static_cast<std::uint32_t>(magnitude));
            const int leading_zeros = std::countr_zero(digits) / 8;
            const std::uint64_t text = (digits | kZeros) >> (8 * leading_zeros);
            std::memcpy(p, &text, 8);
            return p + 8 - leading_zeros;
        }
    }
    const SixteenDigits sixteen = sixteen_digits(magnitude);
    std::memcpy(p, sixteen.text + sixteen.leading_zeros, 16);
    return p + 16 - sixteen.leading_zeros;
}

// What the quick ways of Put_Num leave: values that are not finite, beyond the plain form's
// range, or not a decimal of at most 15 digits. Out of line, so that the quick ways, which take
// nearly every value, need no registers saved.
[[gnu::noinline]] char* put_general(char* p, double value) {
    if (!std::isfinite(value)) {
        // No value the host can read; it can only come from a number typed beyond the range of
        // a double. Written as the C library spells it rather than as a made-up number.
        const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        return put_chars(p, text, std::strlen(text));
    }
    // A value of the plain form that is no decimal of at most 15 digits (one of 16 or 17, as
    // computed values mostly are): its exact 15-digit rounding, written as a short decimal is.
    std::uint64_t m = 0;
    int exponent = 0;
    if (round_to_15_digits_exactly(std::fabs(value), m, exponent) && exponent >= -4 &&
        exponent <= 14)
        return put_plain(p, m, 14 - exponent, value < 0);
    Decimal d = to_decimal(value);
    if (d.negative) *p++ = '-';
    // Values from 1E15 on, and below 1E-5, are written in exponent form (1E+15, 1E-05), as the
    // host spells such numbers; drawing values lie in between and are written plainly.
    if (d.exponent >= 15 || d.exponent <= -5) return put_exponent_form(p, d);
    if (d.exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = -d.exponent - 1; i > 0; --i) *p++ = '0';
        return put_chars(p, d.digits, static_cast<std::size_t>(d.count));
    }
    const int int_digits = d.exponent + 1;
    if (d.count <= int_digits) {
        p = put_chars(p, d.digits, static_cast<std::size_t>(d.count));
        for (int i = int_digits - d.count; i > 0; --i) *p++ = '0';
        return p;
    }
    p = put_chars(p, d.digits, static_cast<std::size_t>(int_digits));
    *p++ = '.';
    return put_chars(p, d.digits + int_digits, static_cast<std::size_t>(d.count - int_digits));
}

}  // namespace

char* Put_Num(char* p, double value) {
    if (value == 0) {  // also -0
        *p = '0';
        return p + 1;
    }
    // Whole numbers, the most common values of a drawing, need no decimal digits at all. (Not
    // a number and the infinities fail both tests here and go the general way.)
    if (value > -1e15 && value < 1e15 &&
        value == static_cast<double>(static_cast<long long>(value))) {
        const auto whole = static_cast<long long>(value);
        return put_whole(p, static_cast<std::uint64_t>(whole < 0 ? -whole : whole), whole < 0);
    }
    if (char* end = put_short_decimal(p, value)) return end;
    return put_general(p, value);
}

char* Put_Num(char* p, long long value) {
    // The magnitude of the most negative value does not fit its own type.
    const std::uint64_t magnitude =
        value < 0 ? 0ULL - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value == 0) {
        *p = '0';
        return p + 1;
    }
    if (magnitude < kTenTo[16]) return put_whole(p, magnitude, value < 0);
    return std::to_chars(p, p + 24, value).ptr;
}

void Append_Num(std::string& out, double value) {
    char buf[kNumStrCapacity];
    out.append(buf, Put_Num(buf, value));
}

void Append_Num(std::string& out, long long value) {
    char buf[24];
    out.append(buf, Put_Num(buf, value));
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

std::string Print_Num(long long value) {
    std::string s(1, value < 0 ? '-' : ' ');
    // The magnitude of the most negative value does not fit its own type.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    s.append(buf, r.ptr);
    s.push_back(' ');
    return s;
}

std::string Print_Bool(bool value) {
    return value ? "True" : "False";
}

}  // namespace orv
