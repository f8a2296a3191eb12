// Number and text conversions, as tables of cases.
#include "core/conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/number_scan.h"

namespace orv {
namespace {

TEST(ValText, ReadsLeadingNumberLeniently) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5mm", 12.5},
        {"1 5", 15},
        {"", 0},
        {"abc", 0},
        {"&ha", 10},
        {"-0.5", -0.5},
        {"&hff", 255},
        {"&hFFFF", -1},
        {"&h", 0},
        {" 12 ", 12},
        {"&h10000", 65536},
        {"&hFFFFFFFF", -1},
        {"1,5", 1},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3x", 1000},
        {"1E", 1},
        {"1e+", 1},
        {"2E-2", 0.02},
        {"\t7\n", 7},
        {"-", 0},
        {"--5", 0},
        {"3.2.1", 3.2},
        {"1e-005", 1e-5},
        {"&HA", 10},
        {"0x10", 0},
        {"1e999", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) EXPECT_EQ(Val_Text(c.text), c.expected) << c.text;
}

TEST(ToDouble, AcceptsWholeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {" 12 ", 12},
        {"12mm", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1,000", 1000},
        {"1,000.5", 1000.5},
        {",1", std::nullopt},
        {"1,", std::nullopt},
        {"1.5,0", std::nullopt},
        {"-2.5", -2.5},
        {"+2", 2},
        {"1E0", 1},
        {"1e-005", 1e-5},
        {"1E-05", 1e-5},
        {"&HFF", 255},
        {"&hFFFF", -1},
        {"&H", std::nullopt},
        {"&HFG", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {".5", 0.5},
        {"5.", 5},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e999", std::nullopt},
        {"1e-999", 0},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"100.0", 100},
        {"--1", std::nullopt},
        {"00012.5000", 12.5},
        {"1e22", 1e22},
        {"1e23", 1e23},
        {"0.1e-22", 1e-23},
        {"12345678901234567890", 12345678901234567890.0},
        {"9007199254740993", 9007199254740992.0},
        {"1234567.8901234567", 1234567.8901234567},
        {"-.5", -0.5},
        {"1e-400", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(To_Double(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_TRUE(std::signbit(*To_Double("-0")));
}

TEST(Rounding, HalfToEvenAndRangeFailures) {
    EXPECT_EQ(To_Int(0.5), 0);
    EXPECT_EQ(To_Int(1.5), 2);
    EXPECT_EQ(To_Int(2.5), 2);
    EXPECT_EQ(To_Int(3.5), 4);
    EXPECT_EQ(To_Int(-2.5), -2);
    EXPECT_EQ(To_Int(-2.6), -3);
    EXPECT_EQ(To_Int(32767.4), 32767);
    EXPECT_EQ(To_Int(32767.5), std::nullopt);
    EXPECT_EQ(To_Int(-32768.5), -32768);
    EXPECT_EQ(To_Int(-32769), std::nullopt);
    EXPECT_EQ(To_Int(std::nan("")), std::nullopt);
    EXPECT_EQ(To_Byte(255), 255);
    EXPECT_EQ(To_Byte(256), std::nullopt);
    EXPECT_EQ(To_Byte(-0.4), 0);
    EXPECT_EQ(To_Byte(-0.6), std::nullopt);
    EXPECT_EQ(To_Byte(Val_Text("&hff")), 255);
    EXPECT_EQ(To_Long(2147483647.0), 2147483647);
    EXPECT_EQ(To_Long(2147483648.0), std::nullopt);
    EXPECT_EQ(To_Long(std::string_view(" 16777215 ")), 16777215);
    EXPECT_EQ(To_Long(std::string_view("abc")), std::nullopt);
}

TEST(NumStr, FifteenSignificantDigitsInPlainForm) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {10, "10"},
        {-2.5, "-2.5"},
        {0.5, "0.5"},
        {1.0 / 3, "0.333333333333333"},
        {8 * std::atan(1.0), "6.28318530717959"},
        {1e15, "1E+15"},
        {1.5e16, "1.5E+16"},
        {100000, "100000"},
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-0.0, "0"},
        {999999999999999.0, "999999999999999"},
        {9999999999999999.0, "1E+16"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {20.0 / 3, "6.66666666666667"},
        {10.0 / 3, "3.33333333333333"},
        {1820.00000000001, "1820.00000000001"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {1e-100, "1E-100"},
        {1e100, "1E+100"},
        {-4.94974746830583, "-4.94974746830583"},
        {100 - 7 / std::sqrt(2.0), "95.0502525316942"},
        {100 + 7 / std::sqrt(2.0), "104.949747468306"},
        {-10 * std::atan(1.0) * 4 / 180, "-0.174532925199433"},
        {0.99999999999999999, "1"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {0.30000000000000004, "0.3"},
        {9.9999999999999995, "10"},
        {99999.999999999985, "100000"},
        {1234567890123.125, "1234567890123.12"},  // an exact tie goes to the even digit
        {1234567890123.375, "1234567890123.38"},
        {0.0000123, "1.23E-05"},
        {0.000099999999999999995, "0.0001"},
        {999999999999999.9, "1E+15"},
        {0.000123456789012345, "0.000123456789012345"},
        {123456789012345, "123456789012345"},
        {-3640.00000000001, "-3640.00000000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(Num_Str(c.value), c.expected) << c.expected;
}

// A decimal of at most 15 significant digits in plain form is written as it is spelled, with
// the point anywhere among or before its digits, every count of digits, either sign, and
// zeros inside: the digits are put together in blocks, and a block one place off shows here.
TEST(NumStr, ShortDecimalsAreWrittenAsSpelled) {
    const std::string digit_rows[] = {"123456789123456", "987654321987654", "100000000000001",
                                      "505050505050505"};
    for (const std::string& row : digit_rows) {
        for (std::size_t count = 1; count <= row.size(); ++count) {
            std::string digits = row.substr(0, count);
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
            // The point after `whole` digits; none (a whole number) at the end; "0.", "0.0"
            // ... "0.000" before the digits while the value stays at least 1E-4.
            std::vector<std::string> texts;
            for (std::size_t whole = 1; whole <= digits.size(); ++whole)
                texts.push_back(whole == digits.size()
                                    ? digits
                                    : digits.substr(0, whole) + "." + digits.substr(whole));
            for (const char* lead : {"0.", "0.0", "0.00", "0.000"}) texts.push_back(lead + digits);
            for (const std::string& text : texts) {
                for (const std::string& signed_text : {text, "-" + text}) {
                    const std::optional<double> value = To_Double(signed_text);
                    ASSERT_TRUE(value) << signed_text;
                    EXPECT_EQ(Num_Str(*value), signed_text);
                }
            }
        }
    }
}

// Whole numbers, as doubles below 1E15 and as integers of every size, as std::to_chars
// writes them.
TEST(NumStr, WholeNumbersOfEveryLength) {
    // 10^0 to 10^18, the powers of ten a long long holds.
    for (std::uint64_t power : kTenTo) {
        if (power > kTenTo[18]) break;
        const auto ten = static_cast<long long>(power);
        for (long long whole : {ten, ten - 1, ten + 1, 7 * ten + 3, -ten, 1 - ten}) {
            EXPECT_EQ(Num_Str(whole), std::to_string(whole));
            if (whole > -1000000000000000LL && whole < 1000000000000000LL) {
                EXPECT_EQ(Num_Str(static_cast<double>(whole)), std::to_string(whole));
            }
        }
    }
    for (long long whole :
         {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()})
        EXPECT_EQ(Num_Str(whole), std::to_string(whole));
}

TEST(NumStr, IntegersAndSettingsNumbers) {
    EXPECT_EQ(Num_Str(0LL), "0");
    EXPECT_EQ(Num_Str(-32768LL), "-32768");
    EXPECT_EQ(Num_Str(16777215LL), "16777215");
    EXPECT_EQ(Print_Num(1), " 1 ");
    EXPECT_EQ(Print_Num(0), " 0 ");
    EXPECT_EQ(Print_Num(-1), "-1 ");
    EXPECT_EQ(Print_Num(16777215), " 16777215 ");
    EXPECT_EQ(Print_Num(std::numeric_limits<long long>::min()), "-9223372036854775808 ");
    EXPECT_EQ(Print_Bool(true), "True");
    EXPECT_EQ(Print_Bool(false), "False");
}

// The digits of the exact value rounded to 15 significant digits, half to even, as the C++
// library's fixed-precision conversion gives them.
std::string Reference_digits(double v, int& exponent) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string text(buf, r.ptr);
    std::size_t e = text.find('e');
    exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

TEST(NumStr, AgreesWithExactRoundingAcrossMagnitudes) {
    std::mt19937_64 random(20261220);
    std::uniform_real_distribution<double> decade(-6, 16);
    for (int i = 0; i < 200000; ++i) {
        double v = std::pow(10.0, decade(random)) * (random() % 2 ? 1 : -1);
        if (i % 4 == 1) v = std::round(v * 1000) / 1000;  // few decimals, as drawings have
        if (i % 4 == 2) v = *To_Double(Num_Str(v));       // 15 digits, as the host writes them
        if (v == 0) continue;
        int exponent = 0;
        std::string digits = Reference_digits(v, exponent);
        std::string s = Num_Str(v);
        // Compare digits and magnitude rather than layout: strip sign, point and exponent.
        std::string got;
        for (char c : s.substr(0, s.find('E')))
            if (c >= '0' && c <= '9') got.push_back(c);
        got.erase(0, got.find_first_not_of('0'));
        while (got.size() > 1 && got.back() == '0') got.pop_back();
        ASSERT_EQ(got, digits) << s;
        ASSERT_EQ(To_Double(s).has_value(), true) << s;
        ASSERT_NEAR(*To_Double(s), v, std::fabs(v) * 1e-14) << s;
        ASSERT_EQ(s[0] == '-', v < 0) << s;
    }
}

// The whole text that Num_Str is to write, laid out from the reference digits: plain from
// 1E-5 up to below 1E15, otherwise a digit, the rest after a point, and "E", the exponent's sign
// and at least two digits.
std::string Reference_text(double v) {
    if (v == 0) return "0";
    int exponent = 0;
    const std::string digits = Reference_digits(v, exponent);
    const std::string sign = v < 0 ? "-" : "";
    const auto count = static_cast<int>(digits.size());
    if (exponent >= 15 || exponent <= -5) {
        std::string text = sign + digits.substr(0, 1);
        if (count > 1) text += "." + digits.substr(1);
        const int size = std::abs(exponent);
        return text + (exponent < 0 ? "E-" : "E+") + (size < 10 ? "0" : "") + std::to_string(size);
    }
    if (exponent < 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (count <= exponent + 1)
        return sign + digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    const auto whole = static_cast<std::size_t>(exponent + 1);
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Whole texts against the reference for the shapes the quick ways take and those next to them:
// whole numbers of every length up to 16 digits (one word of digits up to eight, two beyond),
// decimals of 1 to 17 digits about every magnitude of the plain form and past it, bit patterns
// of those magnitudes, and the neighbours of the powers of ten, where the layout changes.
TEST(NumStr, WritesTheReferenceTextForRandomValuesAndAtTheBoundaries) {
    std::vector<double> values;
    for (int e = -7; e <= 17; ++e) {
        const double power = std::pow(10.0, e);
        double below = power, above = power;
        for (int i = 0; i < 4; ++i) {
            values.insert(values.end(), {below, above, -below, -above});
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
        for (double f : {0.5, 0.95, 0.999999999999999, 0.9999999999999995, 1.5, 9.99999999999999})
            values.insert(values.end(), {power * f, -power * f});
    }
    for (std::uint64_t power : kTenTo)
        for (std::uint64_t w : {power - 1, power, power + 1})
            if (w > 0 && w < kTenTo[16]) values.insert(values.end(), {double(w), -double(w)});
    std::mt19937_64 random(20261221);
    for (int i = 0; i < 50000; ++i) {
        // A whole number of 1 to 16 digits.
        const int digits = 1 + static_cast<int>(random() % 16);
        const double whole = static_cast<double>(random() % kTenTo[digits]);
        values.push_back(random() % 2 ? whole : -whole);
        // A decimal of 1 to 17 digits at a decimal exponent from -8 to 17.
        const int length = 1 + static_cast<int>(random() % 17);
        const std::uint64_t mantissa = random() % kTenTo[length];
        const int exponent = static_cast<int>(random() % 26) - 8 - length;
        values.push_back(std::stod(std::to_string(mantissa) + "e" + std::to_string(exponent)));
        // A bit pattern from 2^-20 to 2^56, either sign.
        std::uint64_t bits = random();
        bits = (bits & 0x800FFFFFFFFFFFFFULL) | ((1023 - 20 + (bits >> 52) % 77) << 52);
        values.push_back(std::bit_cast<double>(bits));
    }
    for (double v : values) {
        char text[64];
        std::memset(text, 'x', sizeof text);
        char* end = Put_Num(text, v);
        ASSERT_EQ(std::string(text, end), Reference_text(v)) << std::hexfloat << v;
        // Nothing written past the room a caller gives.
        for (std::size_t i = kNumStrCapacity; i < sizeof text; ++i) ASSERT_EQ(text[i], 'x');
    }
}

TEST(NumStr, ReadsBackToTheSameFifteenDigits) {
    // A formatted number, read back and formatted again, gives the same text.
    const double values[] = {1.0 / 3,
                             2.0 / 3,
                             1e15 / 3,
                             1e-7 / 3,
                             -123456.789012345678,
                             6.02214076e23,
                             4.9e-324,
                             1e300 / 3,
                             1.7976931348623157e308,
                             -1.7976931348623157e308};
    for (double v : values) {
        std::string s = Num_Str(v);
        auto back = To_Double(s);
        ASSERT_TRUE(back) << s;
        EXPECT_EQ(Num_Str(*back), s);
    }
}

// Numbers with more digits than a double holds exactly (the host writes 16 and 17 significant
// digits) are read as from_chars reads them, to the last bit: random runs of 16 to 19 digits with
// the point anywhere, and numbers halfway between two neighbouring doubles, which go to the even
// one, next to numbers just above and below such a point.
TEST(QuickNumber, LongDigitRunsRoundAsFromCharsDoes) {
    auto check = [](const std::string& text) {
        double expected = 0;
        const char* const end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, expected);
        ASSERT_TRUE(ec == std::errc() && ptr == end) << text;
        double quick = 0;
        const char* stop = nullptr;
        bool plain = false;
        const bool taken = Quick_number(text.data(), end, quick, stop, plain);
#if defined(__SIZEOF_INT128__)
        ASSERT_TRUE(taken) << text;
#endif
        if (!taken) return;
        ASSERT_EQ(stop, end) << text;
        ASSERT_FALSE(plain) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(expected))
            << text;
    };
    const char* const rows[] = {
        "9007199254740993",       // halfway between 2^53 and 2^53 + 2: to 2^53
        "9007199254740995",       // halfway, to 2^53 + 4
        "9999999999999999999",    // 19 digits, whole
        "1125899906842624.125",   // halfway in [2^50, 2^51), where the step is 0.25
        "1125899906842624.375",   // halfway, to the other side
        "1125899906842624.126",   // just above halfway
        "1125899906842624.124",   // just below halfway
        "562949953421312.0625",   // halfway in [2^49, 2^50), where the step is 0.125
        "-562949953421312.1875",  // halfway, negative
        "0.999999999999999999",   // 18 nines after the point: rounds to 1
        "-12941.26987184854",     // as the host writes
        "9345.123456789012",      // as the host writes
        "1.000000000000000111",   // just above halfway between 1 and the next double
        "1.000000000000000110",   // just below it
    };
    for (const char* row : rows) check(row);
    std::mt19937_64 random(19);
    for (int i = 0; i < 300000; ++i) {
        const int digits = 16 + static_cast<int>(random() % 4);
        std::string text = random() % 2 ? "-" : "";
        const int point = static_cast<int>(random() % static_cast<std::uint64_t>(digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point && k > 0) text += '.';
            text += static_cast<char>('0' + (k == 0 ? 1 + random() % 9 : random() % 10));
        }
        check(text);
    }
    // Halfway points and their neighbours, spelled with the digits they need.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t whole = (std::uint64_t{1} << 50) + random() % (std::uint64_t{1} << 50);
        for (const char* fraction : {".125", ".375", ".625", ".875", ".124", ".126"})
            check(std::to_string(whole) + fraction);
    }
}

// What the reader's scan tells of a token: where it ends (-1 where it is not taken), its value's
// bits and whether it is spelled as Num_Str writes the value.
struct Scanned {
    std::ptrdiff_t stop = -1;
    std::uint64_t bits = 0;
    bool plain = false;
    bool operator==(const Scanned&) const = default;
};

Scanned scan_at(const char* p, const char* end, const char* limit) {
    double value = 0;
    bool plain = false;
    const char* const stop = Number_scan(p, end, limit, value, plain);
    if (!stop) return {};
    return {stop - p, std::bit_cast<std::uint64_t>(value), plain};
}

// Whether the text is one number spelled as Num_Str writes it, as Plain_number_scan tells: on
// its own, and as a line of a file is scanned, with the bytes after its end in reach, with and
// without its value; each must tell the same, and give the same value.
bool plain_scan(const std::string& text, const std::string& file) {
    const char* const end = text.data() + text.size();
    double value = 0;
    const bool whole = Plain_number_scan<true>(text.data(), end, value) == end;
    const char* const line_end = file.data() + text.size();
    const char* const limit = file.data() + file.size();
    double ahead = 0;
    const bool whole_ahead =
        Plain_number_scan<true>(file.data(), line_end, limit, ahead) == line_end;
    EXPECT_EQ(whole_ahead, whole) << text;
    if (whole && whole_ahead) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ahead), std::bit_cast<std::uint64_t>(value)) << text;
    }
    double unused = 0;
    EXPECT_EQ(Plain_number_scan<false>(file.data(), line_end, limit, unused) == line_end, whole)
        << text;
    return whole;
}

// The scan of a text that is a whole line, as a line of a file is scanned, with the bytes after
// its end in reach (a CR LF, then a line of digits); the same text is also scanned where no
// byte after it may be read (the general way, close to the end of the bytes), which must tell
// the same. Plain_number_scan must take the text exactly where this scan tells it is plain.
Scanned scan_line(const std::string& text) {
    const std::string file = text + "\r\n123456789012345678901234567890123456789.5\r\n";
    const Scanned ahead =
        scan_at(file.data(), file.data() + text.size(), file.data() + file.size());
    const std::vector<char> alone(text.begin(), text.end());
    const char* const p = alone.data();
    const Scanned general = p ? scan_at(p, p + alone.size(), p + alone.size()) : Scanned{};
    EXPECT_EQ(ahead, general) << text;
    EXPECT_EQ(plain_scan(text, file), ahead.stop >= 0 && ahead.plain) << text;
    return ahead;
}

// What Quick_number tells of a whole text, where the number ends the text.
Scanned quick_whole(const std::string& text) {
    double value = 0;
    bool plain = false;
    const char* stop = nullptr;
    const char* const end = text.data() + text.size();
    if (!Quick_number(text.data(), end, value, stop, plain) || stop != end) return {};
    return {stop - text.data(), std::bit_cast<std::uint64_t>(value), plain};
}

// What the scan must tell: whether Num_Str writes the text's value exactly as the text is
// spelled, in the plain form (the exponent form is never passed on as read).
bool written_so_by_num_str(const std::string& text) {
    if (text.find_first_of("eE") != std::string::npos) return false;
    const std::optional<double> value = To_Double(text);
    return value && Num_Str(*value) == text;
}

TEST(NumberScan, KnowsTheTextsThatNumStrWritesAsTheyAre) {
    struct Row {
        const char* text;
        bool as_num_str;
    };
    const Row rows[] = {
        {"0", true},
        {"5", true},
        {"-12", true},
        {"14533.4640219506", true},
        {"-0.5", true},
        {"0.0001", true},
        {"999999999999999", true},
        {"12345678.1234567", true},
        {"-0.0001234567890123", true},
        {"-0", false},
        {"0.0", false},
        {"00", false},
        {"012", false},
        {"5.0", false},
        {"5.", false},
        {".5", false},
        {"+5", false},
        {"1E-05", false},
        {"1e3", false},
        {"0.00001", false},
        {"1000000000000000", false},
        {"1234567890.123456", false},
        {"0.1234567890123456", false},
        {"1,5", false},
        {" 5", false},
        {"", false},
        {"-", false},
        {"&H10", false},
    };
    for (const Row& row : rows) {
        const Scanned scanned = scan_line(row.text);
        EXPECT_EQ(scanned.stop >= 0 && scanned.plain, row.as_num_str) << row.text;
        EXPECT_EQ(written_so_by_num_str(row.text), row.as_num_str) << row.text;
    }
    // Inside a record a number ends at its blank, or at the line's end, where the next line's
    // digits do not continue it; a token that does not end so is not taken.
    struct Token {
        const char* line;
        std::ptrdiff_t stop;  // where the first token ends; -1 where it is not taken
        bool as_num_str;
    };
    const Token tokens[] = {
        {"-2.5 7", 4, true},
        {"2.50 7", 4, false},
        {"1234567.12345678 1", 16, true},
        {"12345678.1234567 1", 16, true},
        {"1.123456789012345 1", 17, false},
        {"0.000123456789012 1", 17, true},
        {"-0.0001234567890123 1", 19, true},
        {"-0.00001234567890123 1", 20, false},
        {"-0 1", 2, false},
        {"0 1", 1, true},
        {"5.\t1", -1, false},
        {"5\t1", -1, false},
        {"7", 1, true},
        {"7.25", 4, true},
        {"\x95\x5c 1", -1, false},
    };
    for (const Token& t : tokens) {
        const std::string line = t.line;
        const std::string file = line + "\r\n0123456789012345678901234567890123456789\r\n";
        const Scanned scanned =
            scan_at(file.data(), file.data() + line.size(), file.data() + file.size());
        EXPECT_EQ(scanned.stop, t.stop) << t.line;
        if (scanned.stop < 0) continue;
        EXPECT_EQ(scanned.plain, t.as_num_str) << t.line;
        const std::size_t length = static_cast<std::size_t>(t.stop);
        EXPECT_EQ(scanned.bits,
                  std::bit_cast<std::uint64_t>(To_Double(line.substr(0, length)).value()))
            << t.line;
        double plain_value = 0;
        const char* const plain_stop = Plain_number_scan<true>(
            file.data(), file.data() + line.size(), file.data() + file.size(), plain_value);
        EXPECT_EQ(plain_stop, t.as_num_str ? file.data() + t.stop : nullptr) << t.line;
        // The same where the record ends the bytes that may be read.
        const std::vector<char> alone(line.begin(), line.end());
        EXPECT_EQ(scan_at(alone.data(), alone.data() + alone.size(), alone.data() + alone.size()),
                  scanned)
            << t.line;
    }

    // Of random texts, the scan takes exactly those that Quick_number reads whole, with its
    // value and its decision on the spelling; it tells plain exactly of those that Num_Str writes
    // as they are spelled, and the value read is the one To_Double reads, to the last bit.
    std::mt19937_64 random(7);
    const char alphabet[] = "0000123456789-..E+";
    int accepted = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const std::size_t length = 1 + random() % 19;
        for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        const bool expected = written_so_by_num_str(text);
        const Scanned quick = quick_whole(text);
        if (quick.stop >= 0) {
            ASSERT_EQ(quick.plain, expected) << text;
        }
        const Scanned scanned = scan_line(text);
        ASSERT_EQ(scanned, quick) << text;
        ASSERT_EQ(scanned.stop >= 0 && scanned.plain, expected) << text;
        if (!expected) continue;
        ++accepted;
        ASSERT_EQ(scanned.bits, std::bit_cast<std::uint64_t>(To_Double(text).value())) << text;
    }
    EXPECT_GT(accepted, 1000);  // the random texts reach the accepted shapes
    // Every text Num_Str writes in the plain range is taken as so spelled, with its value.
    std::uniform_real_distribution<double> decade(-4, 15);
    for (int i = 0; i < 100000; ++i) {
        double v = std::pow(10.0, decade(random)) * (random() % 2 ? 1 : -1);
        if (i % 2) v = std::round(v * 10000) / 10000;
        const std::string text = Num_Str(v);
        if (text.find('E') != std::string::npos) continue;
        const Scanned scanned = scan_line(text);
        ASSERT_TRUE(scanned.stop >= 0 && scanned.plain) << text;
        ASSERT_EQ(scanned.bits, std::bit_cast<std::uint64_t>(To_Double(text).value())) << text;
    }
}

// A whole number the host writes with ".0" after it is Num_Str's spelling less those two bytes
// exactly where Whole_with_point_zero says so: the reader then passes the text on for the
// writers to copy instead of formatting the value. Every text below and every random one of
// the shape [sign][digits].0 that the scan takes is checked against Num_Str of its value.
TEST(NumberScan, WholeNumbersWithPointZeroAreNumStrsSpellingLessIt) {
    const auto whole_with_point_zero = [](const std::string& text) {
        return Whole_with_point_zero(text.data(), text.data() + text.size());
    };
    const auto num_str_less_point_zero = [](const std::string& text) {
        const Scanned scanned = scan_line(text);
        if (scanned.stop != static_cast<std::ptrdiff_t>(text.size()) || text.size() < 2)
            return false;
        return Num_Str(std::bit_cast<double>(scanned.bits)) == text.substr(0, text.size() - 2);
    };
    struct Row {
        const char* text;
        bool expected;
    };
    const Row rows[] = {
        {"47115.0", true},
        {"-3.0", true},
        {"0.0", true},
        {"5.0", true},
        {"123456789012345.0", true},
        {"-999999999999999.0", true},
        {"1234567890123456.0", false},  // 16 digits: Num_Str rounds to 15 and writes "E+15"
        {"-0.0", false},                // zero is written "0"
        {".0", false},
        {"-.0", false},
        {"007.0", false},
        {"00.0", false},
        {"+5.0", false},
        {"5.00", false},
        {"5.10", false},
        {"50", false},
        {"5", false},
        {"5.", false},
        {"1E5", false},
    };
    for (const Row& row : rows) {
        const std::string text = row.text;
        EXPECT_EQ(whole_with_point_zero(text), row.expected) << text;
        EXPECT_EQ(num_str_less_point_zero(text), row.expected) << text;
    }
    std::mt19937_64 random(19);
    int whole = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : random() % 50 == 0 ? "+" : "";
        const std::size_t digits = 1 + random() % 17;
        for (std::size_t k = 0; k < digits; ++k)
            text += static_cast<char>(
                '0' + (k == 0 && random() % 8 != 0 ? 1 + random() % 9 : random() % 10));
        text += ".0";
        const bool expected = num_str_less_point_zero(text);
        ASSERT_EQ(whole_with_point_zero(text), expected) << text;
        whole += expected;
    }
    EXPECT_GT(whole, 10000);  // the random texts reach both answers
    EXPECT_LT(whole, 190000);
}

// The scan of a record's number, which reads eight bytes at a time past the number as far as
// the bytes go: a number Quick_number reads (up to 19 digits whose integer a double holds
// exactly, an exponent within reach) is taken with the value To_Double reads; any other token is
// left to the other readings, never misread. The number stands in a record, before a blank or
// at the end of the line, whose carriage return follows; digits past the end of the line are not
// taken for the number's.
TEST(NumberScan, TheScanReadsWhatToDoubleReads) {
    struct Row {
        const char* text;
        bool taken;
    };
    const Row rows[] = {
        {"0", true},
        {"-0", true},
        {"0.0", true},
        {"5.0", true},
        {"007.50", true},
        {"-12", true},
        {"12345678", true},
        {"0.12345678", true},
        {"1234567.12345678", true},
        {"123456789012345", true},
        {"-0.00000000000001", true},
        {"14533.4640219506", true},
        {"1234567.123456789", true},
        {"1234567.1", true},
        {"1.2345678", true},
        {"1.23456789", true},
        {"-123.4567890123456", true},
        {"-0.5", true},
        {"12345678.5", true},
        {"1234567890123456", true},
        {"809.2850194577766", true},
        {"9007199254740992", true},
        {"0.000000000000000001", true},
        {"9007199254740993", true},
        {"1234567890.123456789", true},
        {"5.", true},
        {".5", true},
        {"+5", true},
        {"1E-05", true},
        {"-2.5e+3", true},
        {"0.0000000000000000001", false},
        {"-0.9999999999999999999", false},
        {"12345678901234567890", false},
        {"9007199254740993E1", false},
        {"00000000000000000001", false},
        {"1e400", false},
        {"5E", false},
        {"1,5", false},
        {"&H10", false},
        {"-", false},
        {"", false},
        {"5x", false},
        {"5..5", false},
    };
    // A record's bytes: the number, then a blank and another number, or the end of the line.
    auto scan = [](const std::string& text, bool last, double& value) {
        const std::string bytes = text + (last ? "\r\n" : " 7\r\n") + std::string(24, '9');
        const char* const end = bytes.data() + text.size() + (last ? 0 : 2);
        bool plain = false;
        const char* const stop =
            Number_scan(bytes.data(), end, bytes.data() + bytes.size(), value, plain);
        if (stop) {
            EXPECT_EQ(stop, bytes.data() + text.size()) << text;
        }
        return stop != nullptr;
    };
    for (const Row& row : rows) {
        for (bool last : {false, true}) {
            double value = 0;
            EXPECT_EQ(scan(row.text, last, value), row.taken) << row.text;
            if (!row.taken) continue;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value),
                      std::bit_cast<std::uint64_t>(To_Double(row.text).value()))
                << row.text;
        }
    }
    // Of random texts, every one taken is read as To_Double reads it, to the last bit, and
    // those Quick_number reads whole are all taken.
    std::mt19937_64 random(11);
    const char alphabet[] = "0000123456789-..E+";
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const std::size_t length = 1 + random() % 22;
        for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        double value = 0;
        const bool scanned = scan(text, i % 2 == 0, value);
        ASSERT_EQ(scanned, quick_whole(text).stop >= 0) << text;
        if (!scanned) continue;
        ++taken;
        const std::optional<double> expected = To_Double(text);
        ASSERT_TRUE(expected) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(*expected))
            << text;
    }
    EXPECT_GT(taken, 1000);
    // Digits that follow the end of the line are not the number's, nor are bytes beyond those
    // that may be read.
    const std::string run = "123456" + std::string(16, ' ');
    double value = 0;
    bool plain = false;
    EXPECT_EQ(Number_scan(run.data(), run.data() + 3, run.data() + run.size(), value, plain),
              run.data() + 3);
    EXPECT_EQ(value, 123);
    const std::string padded = "12 " + std::string(16, ' ');
    EXPECT_EQ(Number_scan(padded.data(), padded.data() + 2, padded.data() + 8, value, plain),
              padded.data() + 2);
    EXPECT_EQ(value, 12);
    value = 0;
    EXPECT_EQ(
        Number_scan(padded.data(), padded.data() + 2, padded.data() + padded.size(), value, plain),
        padded.data() + 2);
    EXPECT_EQ(value, 12);
}

// The usual reading with the given way of gathering digits, with or without the value: where
// it stops (-1 where it does not take the number) and what it tells.
#if defined(ORV_DIGITS_IN_SSE2)
constexpr DigitLanes kAllDigitLanes[] = {DigitLanes::Words, DigitLanes::Sse2};
#else
constexpr DigitLanes kAllDigitLanes[] = {DigitLanes::Words};
#endif

template <bool with_value, DigitLanes lanes>
Scanned usual_scan_with(const char* p, const char* end, const char* limit) {
    double value = 0;
    bool plain = false;
    const char* const stop = Usual_number_scan<with_value, lanes>(p, end, limit, value, plain);
    if (!stop) return {};
    return {stop - p, with_value ? std::bit_cast<std::uint64_t>(value) : 0, plain};
}

Scanned usual_scan(DigitLanes lanes, bool with_value, const char* p, const char* end,
                   const char* limit) {
#if defined(ORV_DIGITS_IN_SSE2)
    if (lanes == DigitLanes::Sse2)
        return with_value ? usual_scan_with<true, DigitLanes::Sse2>(p, end, limit)
                          : usual_scan_with<false, DigitLanes::Sse2>(p, end, limit);
#endif
    (void)lanes;
    return with_value ? usual_scan_with<true, DigitLanes::Words>(p, end, limit)
                      : usual_scan_with<false, DigitLanes::Words>(p, end, limit);
}

// Numbers of every shape the usual reading tells apart: no sign or "-", 0 to 9 digits before
// the point, then no point, or a point and 0 to 18 digits after it. Each with its digits at
// random, all nines (the largest integers), with a zero first, or with a zero last.
std::vector<std::string> Number_shapes(std::mt19937_64& random) {
    std::vector<std::string> shapes;
    for (const char* sign : {"", "-"})
        for (int whole = 0; whole <= 9; ++whole)
            for (int fraction = -1; fraction <= 18; ++fraction)
                for (int kind = 0; kind < 4; ++kind) {
                    const int count = whole + std::max(fraction, 0);
                    std::string digits;
                    for (int k = 0; k < count; ++k)
                        digits += kind == 1 ? '9' : static_cast<char>('0' + random() % 10);
                    if (count > 0 && kind == 2) digits.front() = '0';
                    if (count > 0 && kind == 3) digits.back() = '0';
                    std::string text = sign + digits.substr(0, static_cast<std::size_t>(whole));
                    if (fraction >= 0) text += '.' + digits.substr(static_cast<std::size_t>(whole));
                    shapes.push_back(text);
                }
    return shapes;
}

// The scans that read eight bytes at a time past a number read no byte beyond their limit: each
// token stands at the end of a block allocated exactly as long as the bytes that may be read
// (under the address sanitizer a read past it is a fault), with 0 to 40 bytes after it (its
// line's CR, then another line), and tells what it tells where the bytes go on far beyond: the
// same end of the number, the same value and the same decision on its spelling.
TEST(NumberScan, TheScansReadNothingBeyondTheirLimit) {
    std::vector<std::string> tokens = {"7",
                                       "-7",
                                       "1234567",
                                       "12345678",
                                       "-0.5",
                                       "1234567.12345678",
                                       "-1234567.123456789",
                                       "0.000123456789012",
                                       "-0.00001234567890123",
                                       "1234567890123456",
                                       "9007199254740993",
                                       "12345678901234567890",
                                       "0.0000000000000000001",
                                       "5.",
                                       "-",
                                       ""};
    // And every shape, whose lengths reach from nothing to past what the usual reading loads.
    std::mt19937_64 random(19);
    for (const std::string& shape : Number_shapes(random)) tokens.push_back(shape);
    // Number_scan, then Plain_number_scan with and without the value, of the token at p.
    auto scans = [](const char* p, std::size_t size, const char* limit) {
        const char* const end = p + size;
        double value = 0, unread = 0;
        const char* const plain_stop = Plain_number_scan<true>(p, end, limit, value);
        const char* const unread_stop = Plain_number_scan<false>(p, end, limit, unread);
        auto at = [p](const char* stop) { return stop ? stop - p : -1; };
        return std::array<Scanned, 3>{
            scan_at(p, end, limit),
            Scanned{at(plain_stop), plain_stop ? std::bit_cast<std::uint64_t>(value) : 0, true},
            Scanned{at(unread_stop), 0, true}};
    };
    for (const std::string& token : tokens) {
        const std::string far = token + "\r\n" + std::string(64, '9');
        const auto expected = scans(far.data(), token.size(), far.data() + far.size());
        for (std::size_t after = 0; after <= 40; ++after) {
            const std::string bytes = far.substr(0, token.size() + after);
            const std::vector<char> block(bytes.begin(), bytes.end());
            const char* const p = block.data();
            if (!p) continue;
            const auto got = scans(p, token.size(), p + block.size());
            for (std::size_t k = 0; k < got.size(); ++k) {
                SCOPED_TRACE("[" + token + "], " + std::to_string(after) +
                             " bytes after it, scan " + std::to_string(k));
                EXPECT_EQ(got[k], expected[k]);
            }
            // The usual reading alone, with each way of gathering the digits: it may leave a
            // number close to the limit to the general way, but what it takes is Number_scan's.
            for (const DigitLanes lanes : kAllDigitLanes) {
                for (const bool with_value : {true, false}) {
                    const Scanned usual =
                        usual_scan(lanes, with_value, p, p + token.size(), p + block.size());
                    if (usual.stop < 0) continue;
                    SCOPED_TRACE("[" + token + "], " + std::to_string(after) +
                                 " bytes after it, the usual reading");
                    if (with_value) {
                        EXPECT_EQ(usual, expected[0]);
                    } else {
                        // Sixteen digits above 2^53 are taken without their value only.
                        EXPECT_TRUE(expected[0].stop < 0 || usual.stop == expected[0].stop);
                        EXPECT_EQ(usual.plain, expected[0].stop >= 0 && expected[0].plain);
                    }
                }
            }
        }
    }
}

// Every shape of number, followed by every byte there is: as the byte after its line (the line
// ends with the number) and inside its line (the line goes on with a digit). The usual reading
// loads the bytes past the number as far as the next line's; whatever they are, each scan must
// tell what the general way tells of the line's bytes alone: the same end (or none), the same
// value to the last bit and the same decision on the spelling; and the scans of Num_Str's
// spellings must take exactly the numbers so spelled, with the same value.
TEST(NumberScan, EveryShapeBeforeEveryByteReadsAsTheGeneralWay) {
    std::mt19937_64 random(21);
    int taken_usually[2] = {0, 0};
    for (const std::string& text : Number_shapes(random)) {
        for (int byte = 0; byte < 256; ++byte) {
            for (const bool inside : {false, true}) {
                std::string bytes = text + static_cast<char>(byte);
                if (inside) bytes += '7';
                const std::size_t line = inside ? bytes.size() : text.size();
                bytes += "\r\n" + std::string(32, '8');
                const char* const p = bytes.data();
                const char* const end = p + line;
                const char* const limit = p + bytes.size();
                const std::string where =
                    "[" + text + "] then byte " + std::to_string(byte) + (inside ? " inside" : "");

                double general_value = 0;
                bool general_plain = false;
                const char* const general =
                    Number_scan_general(p, end, general_value, general_plain);
                const Scanned expected =
                    general ? Scanned{general - p, std::bit_cast<std::uint64_t>(general_value),
                                      general_plain}
                            : Scanned{};
                ASSERT_EQ(scan_at(p, end, limit), expected) << where;
                if (expected.stop >= 0) {
                    // The value read is the correctly rounded one, as from_chars reads it
                    // (which takes no "+").
                    double exact = 0;
                    const auto [ptr, ec] = std::from_chars(p + (*p == '+'), general, exact);
                    ASSERT_TRUE(ec == std::errc() && ptr == general) << where;
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(exact), expected.bits) << where;
                }
                double value = 0;
                const char* const stop = Number_scan(p, end, limit, value);
                ASSERT_EQ(stop ? stop - p : -1, expected.stop) << where;
                if (stop) {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(value), expected.bits) << where;
                }
                // The usual reading itself, with each way of gathering the digits (the one
                // not chosen for this processor is tested here only), with and without the
                // value: what it takes it takes as the general way does; without the value it
                // also takes sixteen digits above 2^53, which are never Num_Str's spelling.
                for (const DigitLanes lanes : kAllDigitLanes) {
                    const Scanned usual = usual_scan(lanes, true, p, end, limit);
                    if (usual.stop >= 0) {
                        ASSERT_EQ(usual, expected) << where;
                        ++taken_usually[static_cast<int>(lanes)];
                    }
                    const Scanned unread = usual_scan(lanes, false, p, end, limit);
                    if (unread.stop >= 0) {
                        ASSERT_TRUE(expected.stop < 0 || expected.stop == unread.stop) << where;
                        ASSERT_EQ(unread.plain, expected.stop >= 0 && expected.plain) << where;
                    }
                    ASSERT_TRUE(unread.stop >= 0 || usual.stop < 0) << where;
                }

                double plain_value = 0, alone_value = 0, unread = 0;
                const char* const alone = Plain_number_scan<true>(p, end, alone_value);
                ASSERT_EQ(alone != nullptr, expected.stop >= 0 && expected.plain) << where;
                ASSERT_EQ(Plain_number_scan<true>(p, end, limit, plain_value), alone) << where;
                ASSERT_EQ(Plain_number_scan<false>(p, end, limit, unread), alone) << where;
                if (alone) {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(plain_value), expected.bits) << where;
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(alone_value), expected.bits) << where;
                }
            }
        }
    }
    // The shapes reach the usual reading, not only the general way (which alone reads them on
    // a big-endian processor).
    if constexpr (std::endian::native == std::endian::little) {
        for (const DigitLanes lanes : kAllDigitLanes)
            EXPECT_GT(taken_usually[static_cast<int>(lanes)], 100000);
    }
}

}  // namespace
}  // namespace orv
