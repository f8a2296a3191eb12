// Digit scanning behind the number conversions: powers of ten, eight digits at a time, and the
// quick readings of the usual spellings of a number. A detail header: besides the conversions
// themselves, only the reader and the record syntax use it, where a call per number would cost
// a good part of reading it.
//
// Reading ahead. The scans that take a limit (Plain_number_scan's second form, Number_scan)
// load eight bytes at a time from the number on, past its end as far as limit, instead of
// testing the end at every digit. Their callers give as limit the end of the bytes whose lines
// are read, so every byte before it may be read; and the byte after a line within them is its
// CR, no digit, no point, so a run of digits that reaches past the number's end stops where it
// would at the end. Close to limit they read the general
// way; so does Number_scan for the rarer spellings (Quick_number, which decides every case).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// SSE2 with its 64-bit moves: every x86-64 processor has them.
#if defined(__SSE2__) && defined(__x86_64__)
#define ORV_DIGITS_IN_SSE2 1
#include <emmintrin.h>
#endif

namespace orv {

// 10^0 to 10^19, the powers of ten that fit in 64 bits.
inline constexpr std::uint64_t kTenTo[20] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};

// 1e0 to 1e22, the powers of ten that a double holds exactly.
inline constexpr double kTenToExactly[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 16 bytes of 0xFF, then 16 of 0: from kLeadingBytes + 16 - n, a mask of the first n bytes.
inline constexpr unsigned char kLeadingBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Eight digits at a time, by SWAR (SIMD within a register): the eight bytes are handled as the
// lanes of one 64-bit word, with carries kept from crossing into the next byte where they matter.

// The 8 bytes at p (which must all be readable), each less '0' (0 to 9 for a digit), and the
// bytes that are no digit, as their bit 7. A byte above 9 shows in bit 7 of itself or of itself
// + 0x76; a carry out of such a byte only touches bytes after it, which are never looked at.
[[gnu::always_inline]] inline std::uint64_t Non_digits_8(const char* p, std::uint64_t& x) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    x = chunk ^ 0x3030303030303030ULL;
    return ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The value of eight digits (each byte of x a digit less '0', the first the lowest) as one
// number: neighbouring lanes are combined by multiply and shift, pairs in 16 bits, then fours
// in 32, then all eight. A digit is at most 9, so no lane carries into the next.
[[gnu::always_inline]] inline std::uint64_t Eight_digits_value(std::uint64_t x) {
    x = (x * (1 + (10 << 8))) >> 8;
    x = ((x & 0x00FF00FF00FF00FFULL) * (1 + (100 << 16))) >> 16;
    return ((x & 0x0000FFFF0000FFFFULL) * (1 + (10000ULL << 32))) >> 32;
}

// The value of the digits in the first count bytes of x (each byte a digit less '0', the first
// the lowest), 0 for none: moved up, the bytes after the digits become leading zeros of an
// 8-digit number.
[[gnu::always_inline]] inline std::uint64_t Digits_value_8(std::uint64_t x, int count) {
    if (count == 0) return 0;
    return Eight_digits_value(x << (8 * (8 - count)));
}

// The digits that lead the 8 bytes at p (which must all be readable), as their count and their
// value: one 64-bit load and a few multiplications instead of a loop over the bytes.
[[gnu::always_inline]] inline int Leading_digits_8(const char* p, std::uint64_t& value) {
    std::uint64_t x;
    const std::uint64_t non_digits = Non_digits_8(p, x);
    const int count = non_digits ? std::countr_zero(non_digits) >> 3 : 8;
    value = Digits_value_8(x, count);
    return count;
}

// The end of the run of digits from p on, eight bytes at a time while eight are left.
[[gnu::always_inline]] inline const char* Digits_end(const char* p, const char* last) {
    if constexpr (std::endian::native == std::endian::little) {
        while (last - p >= 8) {
            std::uint64_t x;
            const std::uint64_t non_digits = Non_digits_8(p, x);
            if (non_digits) return p + (std::countr_zero(non_digits) >> 3);
            p += 8;
        }
    }
    while (p < last && static_cast<unsigned>(*p - '0') < 10) ++p;
    return p;
}

// A run of digits from p on, added to mantissa; returns the end of the run.
[[gnu::always_inline]] inline const char* Read_digits(const char* p, const char* last,
                                                      std::uint64_t& mantissa) {
    if constexpr (std::endian::native == std::endian::little) {
        while (last - p >= 8) {
            std::uint64_t value;
            const int count = Leading_digits_8(p, value);
            // More than 19 digits wrap around here; the caller counts them and gives up.
            mantissa = mantissa * kTenTo[count] + value;
            p += count;
            if (count < 8) return p;
        }
    }
    while (p < last && static_cast<unsigned>(*p - '0') < 10)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
    return p;
}

// Whether a number of the shape [-]digits[.digits] is spelled as Num_Str writes its value: "-"
// at most, one to 15 digits before the point without a leading zero, a fraction without a zero
// at its end, 15 significant digits, from 1E-4 on. int_zero: its first digit is 0; last_zero:
// its last digit is; mantissa: the value of all its digits.
[[gnu::always_inline]] inline bool Spelled_as_num_str(bool negative, std::ptrdiff_t int_digits,
                                                      bool int_zero, bool point,
                                                      std::ptrdiff_t fraction_digits,
                                                      bool last_zero, std::uint64_t mantissa) {
    if (int_digits == 0 || int_digits > 15) return false;
    if (point && (fraction_digits == 0 || last_zero)) return false;
    if (int_zero) {
        if (int_digits > 1) return false;
        // 0 itself, never -0; else at most three zeros after the point (mantissa holds the
        // fraction's digits) and 15 significant digits.
        if (!point) return !negative;
        return mantissa < kTenTo[15] &&
               (fraction_digits < 4 || mantissa >= kTenTo[fraction_digits - 4]);
    }
    return int_digits + fraction_digits <= 15;
}

// Whether a number that Number_scan took, [first, stop), is a whole number of one to 15 digits
// followed by ".0" ("47115.0", "-3.0", "0.0"), as the host writes many: its value is then
// exactly that integer, which Num_Str writes as the text less its last two bytes. Not "-0.0"
// (Num_Str writes zero "0"), not a leading zero or a sign "+". Number_scan took it, so what
// stands before a point two bytes from its end is a sign and digits (an exponent comes last).
[[gnu::always_inline]] inline bool Whole_with_point_zero(const char* first, const char* stop) {
    if (stop - first < 3 || stop[-1] != '0' || stop[-2] != '.') return false;
    const bool negative = *first == '-';
    const char* const digits = first + negative;
    const std::ptrdiff_t count = stop - 2 - digits;
    if (count < 1 || count > 15 || *digits == '+') return false;
    return *digits != '0' || (count == 1 && !negative);
}

// m / 10^k correctly rounded (to nearest, ties to even), for any 64-bit m and k from 1 to 19:
// the integer quotient of m, shifted up so that it has 56 to 64 bits, by 10^k in 128 bits. Its
// lowest bit is set where the division leaves a remainder, which stands for the bits beyond it
// (there are at least two bits below the double's last one), so that converting it to a double
// rounds as the exact quotient would; the shift is then taken off exactly, by a power of two.
// False where there is no 128-bit integer (the caller then reads the number the full way).
[[gnu::noinline]] inline bool Long_quotient(std::uint64_t m, int k, double& value) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    const std::uint64_t d = kTenTo[k];
    const int m_bits = 64 - std::countl_zero(m);
    const int d_bits = 64 - std::countl_zero(d);
    const int shift = std::max(0, 56 + d_bits - m_bits);
    const Wide n = static_cast<Wide>(m) << shift;
    const auto q = static_cast<std::uint64_t>(n / d) | static_cast<std::uint64_t>(n % d != 0);
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - shift) << 52);
    value = static_cast<double>(q) * scale;
    return true;
#else
    (void)m;
    (void)k;
    (void)value;
    return false;
#endif
}

// The quick way to read a number of the usual shape from first on ("-123.456", "1E-05", "5"):
// at most 19 digits whose integer is exact in a double and a power of ten up to 10^22, so that
// one multiplication or division rounds correctly (Clinger's fast path: both operands are exact
// doubles, and IEEE arithmetic rounds the one operation correctly); or, with more than a double
// holds exactly, a whole number or a fraction of up to 19 digits after the point (Long_quotient).
// Sets stop to the first character after the number, and plain to whether the number is spelled as
// Num_Str writes its value (Spelled_as_num_str). False where the quick way does not apply (blanks,
// "," groups,
// "&H", a dangling "E", more digits, larger exponents): the full reading, To_Double, then decides.
// Always inline: the reader calls it for every number token, where a call costs a fifth of it.
[[gnu::always_inline]] inline bool Quick_number(const char* first, const char* last, double& out,
                                                const char*& stop, bool& plain) {
    const char* p = first;
    bool negative = false;
    bool sign_plus = false;
    if (p < last && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        sign_plus = !negative;
        ++p;
    }
    // Up to 19 digits, leading zeros included, cannot overflow; more go the full way.
    std::uint64_t mantissa = 0;
    const char* digits_start = p;
    p = Read_digits(p, last, mantissa);
    const std::ptrdiff_t int_digits = p - digits_start;
    std::ptrdiff_t count = int_digits;
    std::ptrdiff_t fraction_digits = 0;
    bool point = false;
    int exponent = 0;
    if (p < last && *p == '.') {
        point = true;
        const char* fraction_start = ++p;
        p = Read_digits(p, last, mantissa);
        fraction_digits = p - fraction_start;
        exponent = -static_cast<int>(fraction_digits);
        count += fraction_digits;
    }
    if (count == 0 || count > 19) return false;
    const char* digits_end = p;
    bool exponent_part = false;
    if (p < last && (*p == 'e' || *p == 'E')) {
        exponent_part = true;
        ++p;
        bool exp_negative = false;
        if (p < last && (*p == '-' || *p == '+')) exp_negative = *p++ == '-';
        // An "E" without digits is no exponent; whether it ends the number is the full
        // reading's decision.
        if (p == last || static_cast<unsigned>(*p - '0') >= 10) return false;
        int e = 0;
        for (; p < last && static_cast<unsigned>(*p - '0') < 10; ++p) {
            e = e * 10 + (*p - '0');
            if (e > 400) return false;
        }
        exponent += exp_negative ? -e : e;
    }
    double value = static_cast<double>(mantissa);
    if (mantissa > (std::uint64_t{1} << 53)) {
        // More digits than a double holds exactly (the host writes 16 and 17 significant
        // digits): a whole number converts correctly rounded, a fraction through the exact
        // quotient.
        if (exponent > 0 || exponent < -19) return false;
        if (exponent < 0 && !Long_quotient(mantissa, -exponent, value)) return false;
    } else if (mantissa != 0) {
        if (exponent < -22 || exponent > 22) return false;
        value = exponent < 0 ? value / kTenToExactly[-exponent] : value * kTenToExactly[exponent];
    }
    out = negative ? -value : value;
    stop = p;
    plain = !sign_plus && !exponent_part &&
            Spelled_as_num_str(negative, int_digits, int_digits != 0 && *digits_start == '0', point,
                               fraction_digits, digits_end[-1] == '0', mantissa);
    return true;
}

[[gnu::always_inline]] inline bool Quick_number(const char* first, const char* last, double& out,
                                                const char*& stop) {
    bool plain;
    return Quick_number(first, last, out, stop, plain);
}

// The number that begins at p and ends at the next blank or at end, where it is spelled as
// Num_Str writes it: where it ends, and (with_value) its value, the one To_Double reads; else
// nullptr. Its digits make an integer below 10^15 and its fraction at most 18 digits, so the
// value is one correctly rounded division of two exact doubles (Clinger's fast path, as in
// Quick_number).
template <bool with_value>
[[gnu::always_inline]] inline const char* Plain_number_scan(const char* p, const char* end,
                                                            double& value) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint64_t mantissa = 0;
    auto digits = [&](const char* from) {
        if constexpr (with_value)
            return Read_digits(from, end, mantissa);
        else
            return Digits_end(from, end);
    };
    const char* const int_start = p;
    p = digits(p);
    const std::ptrdiff_t int_digits = p - int_start;
    if (int_digits == 0 || int_digits > 15) return nullptr;
    const bool int_zero = *int_start == '0';
    if (int_zero && int_digits > 1) return nullptr;  // a leading zero
    std::ptrdiff_t fraction_digits = 0;
    std::ptrdiff_t fraction_zeros = 0;  // zeros right after the point, counted after "0."
    if (p < end && *p == '.') {
        const char* const fraction_start = ++p;
        p = digits(p);
        fraction_digits = p - fraction_start;
        if (fraction_digits == 0 || p[-1] == '0') return nullptr;
        if (int_zero)
            while (fraction_zeros < fraction_digits && fraction_start[fraction_zeros] == '0')
                ++fraction_zeros;
    }
    if (p < end && *p != ' ') return nullptr;
    if (int_zero) {
        // Zero is written "0", never "-0"; below 1E-4 the exponent form is written.
        if (fraction_digits == 0) {
            if (negative) return nullptr;
        } else if (fraction_zeros > 3 || fraction_digits - fraction_zeros > 15) {
            return nullptr;
        }
    } else if (int_digits + fraction_digits > 15) {
        return nullptr;
    }
    if constexpr (with_value) {
        const double v = fraction_digits == 0
                             ? static_cast<double>(mantissa)
                             : static_cast<double>(mantissa) / kTenToExactly[fraction_digits];
        value = negative ? -v : v;
    }
    return p;
}

// The general way of Number_scan: the number read by Quick_number, where it ends at a blank or
// at end. Not inline: it is rare, and the usual reading stays short without it.
[[gnu::noinline]] inline const char* Number_scan_general(const char* p, const char* end,
                                                         double& value, bool& plain) {
    const char* stop = nullptr;
    if (!Quick_number(p, end, value, stop, plain) || (stop != end && *stop != ' ')) return nullptr;
    return stop;
}

// 1e0 to 1e15, then the same negated: a number's digits divided by the one of its sign read
// it with its sign (IEEE division rounds a negative quotient as its magnitude, and 0 / -1e0
// is -0).
inline constexpr double kSignedTenTo[2][16] = {
    {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15},
    {-1e0, -1e1, -1e2, -1e3, -1e4, -1e5, -1e6, -1e7, -1e8, -1e9, -1e10, -1e11, -1e12, -1e13, -1e14,
     -1e15}};

// How the usual reading gathers the digits of a number with a point: in 64-bit words (SWAR,
// on any little-endian processor) or in one SSE2 register (on every x86-64 processor).
enum class DigitLanes { Words, Sse2 };
#if defined(ORV_DIGITS_IN_SSE2)
inline constexpr DigitLanes kDigitLanes = DigitLanes::Sse2;
#else
inline constexpr DigitLanes kDigitLanes = DigitLanes::Words;
#endif

// The digits of a number with a point, from its first digit at s, the point taken out: the
// whole part's bytes from the load at s (whole: their mask), the rest from the load one byte
// on. Gives their count, up to 16 (all that were looked at), the first eight less '0' (low:
// the bytes after the count are not digits' and may be anything) and, with_value, the 16
// digits as one number, those after the count read as zeros (m16). Reads s[0] to s[16].
struct PointDigits {
    int count = 0;
    std::uint64_t low = 0;
    std::uint64_t m16 = 0;
};

template <bool with_value>
[[gnu::always_inline]] inline PointDigits Point_digits_in_words(const char* s, std::uint64_t a,
                                                                std::uint64_t whole) {
    PointDigits d;
    std::uint64_t next = 0;
    Non_digits_8(s + 1, next);
    d.low = next ^ ((a ^ next) & whole);
    const std::uint64_t non_low = ((d.low + 0x7676767676767676ULL) | d.low) & 0x8080808080808080ULL;
    if (non_low != 0) {
        d.count = std::countr_zero(non_low) >> 3;
        // The bytes below the first non-digit's mark, less its own byte.
        if constexpr (with_value)
            d.m16 = Eight_digits_value(d.low & ((non_low ^ (non_low - 1)) >> 8)) * 100000000;
        return d;
    }
    std::uint64_t high = 0;
    const std::uint64_t non_high = Non_digits_8(s + 9, high);
    d.count = non_high == 0 ? 16 : 8 + (std::countr_zero(non_high) >> 3);
    if constexpr (with_value) {
        const std::uint64_t high_digits =
            non_high == 0 ? ~std::uint64_t{0} : (non_high ^ (non_high - 1)) >> 8;
        d.m16 = Eight_digits_value(d.low) * 100000000 + Eight_digits_value(high & high_digits);
    }
    return d;
}

#if defined(ORV_DIGITS_IN_SSE2)
// Point_digits_in_words in one SSE2 register: the 16 bytes merged and told digit or not at
// once, the bytes after the digits cleared by a mask, and the 16 digits combined by multiply
// and add, pairs, then fours, then eights (pmaddwd), two of which make m16.
template <bool with_value>
[[gnu::always_inline]] inline PointDigits Point_digits_in_sse2(const char* s, std::uint64_t whole) {
    PointDigits d;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1));
    const __m128i keep = _mm_cvtsi64_si128(static_cast<long long>(whole));
    __m128i x = _mm_xor_si128(next, _mm_and_si128(_mm_xor_si128(first, next), keep));
    x = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i nine = _mm_set1_epi8(9);
    const auto digit_bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, nine), nine)));
    d.count = std::countr_zero(~digit_bits);  // 16 where all 16 are digits
    d.low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(x));
    if constexpr (with_value) {
        x = _mm_and_si128(
            x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingBytes + 16 - d.count)));
        const __m128i pairs = _mm_add_epi16(
            _mm_mullo_epi16(_mm_and_si128(x, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
            _mm_srli_epi16(x, 8));
        const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | (1 << 16)));
        const __m128i eights =
            _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(10000 | (1 << 16)));
        const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
        d.m16 = (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
    }
    return d;
}
#endif

// Number_scan's reading of the usual shapes: a sign, one to seven digits before the point and
// sixteen digits in all, which is what the host writes but for the rare long or tiny value. It
// loads the bytes from the number on, past its end, and needs no test of the end while it
// reads. A whole number converts from its first eight bytes: the digits moved to the top
// (Digits_value_8's order), the value exact, no division. With a point, the digits are
// gathered with the point taken out (Point_digits_in_words or _in_sse2) and read as sixteen
// places, those after the digits as zeros (m16). Dividing m16 by 10^(16 - whole digits) is
// then the division of the number's own digits by its power of ten, scaled on both sides by
// the same power of ten, so it rounds alike. Fewer than sixteen digits leave m16 below 10^16
// and even, an exact double; sixteen whose integer is above 2^53 go the general way.
// The value is then one correctly rounded division of two exact doubles (Clinger's fast path,
// as in Quick_number), the sign taken with the divisor. Whether the number is spelled as
// Num_Str writes it (plain, as Spelled_as_num_str decides) is told by its bytes alone.
// Without the value (with_value false) nothing is converted, and sixteen digits above 2^53
// are taken too: they are never so spelled. Null for any other shape, and close to limit.
template <bool with_value = true, DigitLanes lanes = kDigitLanes>
[[gnu::always_inline]] inline const char* Usual_number_scan(const char* p, const char* end,
                                                            const char* limit, double& value,
                                                            bool& plain) {
    if constexpr (std::endian::native == std::endian::little) {
        // A sign and 18 bytes: the digits' loads reach s[16], and stop s[17].
        if (limit - p < 19) return nullptr;
        const bool negative = *p == '-';
        const double* const divisors = kSignedTenTo[negative];
        const char* const s = p + negative;  // the first digit
        std::uint64_t a = 0;
        const std::uint64_t non_a = Non_digits_8(s, a);
        // 8 where all eight are digits: countr_zero(0) is 64.
        const int whole_digits = std::countr_zero(non_a) >> 3;
        if (static_cast<unsigned>(whole_digits - 1) >= 7) return nullptr;
        // A zero before the point is the only digit there, and "0" is never "-0".
        const bool int_zero = (a & 0xFF) == 0;
        const char* stop = s + whole_digits;
        if (*stop != '.') {
            if constexpr (with_value) {
                // Seven digits at most: the conversion is exact, and so is the product by the
                // sign.
                value = static_cast<double>(Eight_digits_value(a << (64 - 8 * whole_digits))) *
                        divisors[0];
            }
            plain = !int_zero || (whole_digits == 1 && !negative);
        } else {
            // The bytes of the whole part, from the mark of the first non-digit down.
            const std::uint64_t whole = (non_a ^ (non_a - 1)) >> 8;
            PointDigits d;
#if defined(ORV_DIGITS_IN_SSE2)
            if constexpr (lanes == DigitLanes::Sse2)
                d = Point_digits_in_sse2<with_value>(s, whole);
            else
#endif
                d = Point_digits_in_words<with_value>(s, a, whole);
            if (d.count == whole_digits) return nullptr;  // no digit after the point
            if constexpr (with_value) {
                if ((d.m16 > (std::uint64_t{1} << 53)) & (d.count == 16)) return nullptr;
                value = static_cast<double>(static_cast<std::int64_t>(d.m16)) /
                        divisors[16 - whole_digits];
            }
            // No zero at the end; a zero before the point, where it is the only digit, is
            // followed by at most three zeros (one of the four digits after the point, or the
            // last digit where there are fewer, is not 0); else fifteen digits at most. The
            // sixteenth digit, where there are sixteen, is followed by the byte at stop, which
            // must be a blank or the end like any other.
            plain =
                s[d.count] != '0' &&
                (int_zero ? whole_digits == 1 && ((d.low >> 8) & 0xFFFFFFFF) != 0 : d.count <= 15);
            stop = s + d.count + 1;
        }
        // The number ends the line or stands before a blank. The byte at stop is within the
        // bytes read; stop may lie beyond end where the caller's end cuts a run of digits.
        if (stop != end && (stop > end || *stop != ' ')) return nullptr;
        return stop;
    } else {
        return nullptr;
    }
}

// Plain_number_scan where the bytes may be read past end, up to limit: the usual shapes are
// read by Usual_number_scan, any other the general way.
template <bool with_value>
[[gnu::always_inline]] inline const char* Plain_number_scan(const char* p, const char* end,
                                                            const char* limit, double& value) {
    bool plain = false;
    const char* const stop = Usual_number_scan<with_value>(p, end, limit, value, plain);
    if (stop) return plain ? stop : nullptr;
    return Plain_number_scan<with_value>(p, end, value);
}

// Number_scan: the number that begins at p and ends at the next blank or at end, as
// Quick_number reads it: where it ends (else nullptr), its value, the one To_Double reads, and
// whether it is spelled as Num_Str writes its value (plain). The bytes up to limit may be read.
// The usual shapes are read by Usual_number_scan, any other the general way.
[[gnu::always_inline]] inline const char* Number_scan(const char* p, const char* end,
                                                      const char* limit, double& value,
                                                      bool& plain) {
    const char* const stop = Usual_number_scan(p, end, limit, value, plain);
    return stop ? stop : Number_scan_general(p, end, value, plain);
}

// Number_scan for a caller that needs only the value: the usual reading then spends nothing
// on the spelling.
[[gnu::always_inline]] inline const char* Number_scan(const char* p, const char* end,
                                                      const char* limit, double& value) {
    bool usual_plain = false;
    const char* const stop = Usual_number_scan(p, end, limit, value, usual_plain);
    if (stop) return stop;
    bool plain = false;
    return Number_scan_general(p, end, value, plain);
}

}  // namespace orv
