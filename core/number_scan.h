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

// The value of the digits in the first count bytes of x (each byte a digit less '0', the first
// the lowest), 0 for none. The first digit is the lowest byte: moved up, the bytes after the
// digits become leading zeros of an 8-digit number, which is then read two, four and eight
// digits at a time (the usual SWAR combination of neighbouring lanes by multiply and shift).
[[gnu::always_inline]] inline std::uint64_t Digits_value_8(std::uint64_t x, int count) {
    if (count == 0) return 0;
    std::uint64_t v = x << (8 * (8 - count));
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::uint32_t>(v);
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

// Plain_number_scan where the bytes may be read past end, up to limit: the usual number (at
// most seven digits before the point and fifteen after it) is then read from three loads of
// eight bytes, without a loop or a test of the end for each run of digits. Whatever follows
// the line there is no digit and no point (a line ends at a carriage return, or at limit), so
// every run of digits stops where it would at end. Any other number is read the general way.
template <bool with_value>
[[gnu::always_inline]] inline const char* Plain_number_scan(const char* p, const char* end,
                                                            const char* limit, double& value) {
    if constexpr (std::endian::native == std::endian::little) {
        // A sign, seven digits and a non-digit, a point, fifteen digits and a non-digit: 26.
        if (limit - p >= 32) {
            const char* const first = p;
            const bool negative = *p == '-';
            if (negative) ++p;
            std::uint64_t x;
            const std::uint64_t int_non_digits = Non_digits_8(p, x);
            if (int_non_digits != 0) {
                const int int_digits = std::countr_zero(int_non_digits) >> 3;
                if (int_digits == 0) return nullptr;
                const bool int_zero = *p == '0';
                if (int_zero && int_digits > 1) return nullptr;  // a leading zero
                std::uint64_t mantissa = 0;
                if constexpr (with_value) mantissa = Digits_value_8(x, int_digits);
                const char* stop = p + int_digits;
                int fraction_digits = 0;
                bool general = false;
                if (*stop == '.') {
                    const char* const fraction = stop + 1;
                    std::uint64_t y;
                    const std::uint64_t non_digits = Non_digits_8(fraction, y);
                    if (non_digits != 0) {
                        fraction_digits = std::countr_zero(non_digits) >> 3;
                        if constexpr (with_value)
                            mantissa = mantissa * kTenTo[fraction_digits] +
                                       Digits_value_8(y, fraction_digits);
                    } else {
                        std::uint64_t z;
                        const std::uint64_t more_non_digits = Non_digits_8(fraction + 8, z);
                        general = more_non_digits == 0;  // 16 fraction digits or more
                        const int more = std::countr_zero(more_non_digits | (1ULL << 63)) >> 3;
                        fraction_digits = 8 + more;
                        if constexpr (with_value)
                            mantissa =
                                (mantissa * kTenTo[8] + Digits_value_8(y, 8)) * kTenTo[more] +
                                Digits_value_8(z, more);
                    }
                    if (!general) {
                        if (fraction_digits == 0 || fraction[fraction_digits - 1] == '0')
                            return nullptr;
                        if (int_zero) {
                            // Below 1E-4 the exponent form is written.
                            int zeros = 0;
                            while (zeros < 4 && fraction[zeros] == '0') ++zeros;
                            if (zeros > 3) return nullptr;
                        }
                        stop = fraction + fraction_digits;
                    }
                } else if (int_zero && negative) {
                    return nullptr;  // zero is written "0", never "-0"
                }
                if (!general) {
                    if (stop < end && *stop != ' ') return nullptr;
                    if (!int_zero && int_digits + fraction_digits > 15) return nullptr;
                    if constexpr (with_value) {
                        const double v = fraction_digits == 0 ? static_cast<double>(mantissa)
                                                              : static_cast<double>(mantissa) /
                                                                    kTenToExactly[fraction_digits];
                        value = negative ? -v : v;
                    }
                    return stop;
                }
            }
            p = first;
        }
    }
    return Plain_number_scan<with_value>(p, end, value);
}

// The general way of Number_scan: the number read by Quick_number, where it ends at a blank or
// at end. Not inline: it is rare, and the usual reading stays short without it.
[[gnu::noinline]] inline const char* Number_scan_general(const char* p, const char* end,
                                                         double& value, bool& plain) {
    const char* stop = nullptr;
    if (!Quick_number(p, end, value, stop, plain) || (stop != end && *stop != ' ')) return nullptr;
    return stop;
}

// Number_scan's reading of the usual shapes (a sign, at most 7 digits before the point, 16 in
// all), from three loads of eight bytes without a branch on the sign or on where the number
// ends, which vary from number to number: the point is taken out of the first 16 bytes by
// shifting the digits after it onto it, which leaves at most two runs of eight digits to read.
// The value is then one correctly rounded division of two exact doubles (Clinger's fast path,
// as in Quick_number). Null for any other shape, and close to limit.
[[gnu::always_inline]] inline const char* Usual_number_scan(const char* p, const char* end,
                                                            const char* limit, double& value,
                                                            bool& plain) {
    if constexpr (std::endian::native == std::endian::little) {
        if (p == end) return nullptr;
        const bool negative = *p == '-';
        p += negative;  // the first digit
        if (limit - p < 24) return nullptr;
        std::uint64_t a = 0;
        const std::uint64_t non_a = Non_digits_8(p, a);
        // 8 where all eight are digits: countr_zero(0) is 64.
        const int int_digits = std::countr_zero(non_a) >> 3;
        // One to seven digits before the point.
        if (static_cast<unsigned>(int_digits - 1) >= 7) return nullptr;
        std::uint64_t mantissa = 0;
        int fraction_digits = 0;
        const char* stop = p + int_digits;
        const bool point = *stop == '.';
        if (!point) {
            mantissa = Digits_value_8(a, int_digits);
        } else {
            std::uint64_t b = 0;
            Non_digits_8(p + 8, b);
            const auto c = std::uint64_t{static_cast<unsigned char>(p[16])} ^ 0x30;
            // The whole part's bytes, then the bytes after the point, each one byte down.
            const std::uint64_t whole = (std::uint64_t{1} << (8 * int_digits)) - 1;
            const std::uint64_t low = (a & whole) | ((a >> 8) & ~whole) | (b << 56);
            const std::uint64_t high = (b >> 8) | (c << 56);
            auto leading_digits = [](std::uint64_t x) {
                const std::uint64_t non_digits =
                    ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
                return non_digits ? std::countr_zero(non_digits) >> 3 : 8;
            };
            const int low_digits = leading_digits(low);
            if (low_digits == int_digits) return nullptr;  // no digit after the point
            int digits = low_digits;
            if (low_digits < 8) {
                mantissa = Digits_value_8(low, low_digits);
            } else {
                const int high_digits = leading_digits(high);
                // 16 digits: the byte after them must end them.
                if (high_digits == 8 && static_cast<unsigned>(p[17] - '0') < 10) return nullptr;
                digits = 8 + high_digits;
                mantissa = Digits_value_8(low, 8) * kTenTo[high_digits] +
                           Digits_value_8(high, high_digits);
            }
            fraction_digits = digits - int_digits;
            stop = p + digits + 1;
        }
        // The number ends the line or stands before a blank; the byte at the end of the line
        // may be read, for stop is within the 24 bytes.
        const bool ended = stop == end || ((stop < end) & (*stop == ' '));
        if ((mantissa > (std::uint64_t{1} << 53)) | !ended) return nullptr;
        const double v = static_cast<double>(mantissa) / kTenToExactly[fraction_digits];
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) |
                                      (std::uint64_t{negative} << 63));
        plain = Spelled_as_num_str(negative, int_digits, (a & 0xFF) == 0, point, fraction_digits,
                                   stop[-1] == '0', mantissa);
        return stop;
    } else {
        return nullptr;
    }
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

}  // namespace orv
