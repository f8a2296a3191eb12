// Fuzz target: the number conversions on arbitrary text and on arbitrary doubles. Val_Text and
// To_Double never fail badly and agree where both read a number; the roundings stay within half
// a unit and their ranges; a number formatted by Num_Str reads back as the same number to 15
// significant digits, and its text is a fixed point.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/conversions.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// A rounding gives the nearest whole number within the target's range, or nothing.
template <typename Int>
void check_rounding(double v, std::optional<Int> rounded) {
    const double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    const double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if (!std::isfinite(v) || v < lowest - 0.5 || v > highest + 0.5) {
        require(!rounded);
        return;
    }
    if (!rounded) {
        // Only a value that rounds to just beyond an end may fail.
        require(std::fabs(v - lowest) <= 0.5 || std::fabs(v - highest) <= 0.5);
        return;
    }
    const double r = static_cast<double>(*rounded);
    require(std::fabs(r - v) <= 0.5);
    if (std::fabs(r - v) == 0.5) require(std::fmod(r, 2.0) == 0);  // half to even
}

void check_formatting(double v) {
    if (!std::isfinite(v)) return;
    const std::string s = orv::Num_Str(v);
    require(!s.empty() && s.find_first_not_of("0123456789.-+E") == std::string::npos);
    const std::optional<double> back = orv::To_Double(s);
    require(back.has_value());  // every text Num_Str writes reads back
    require(orv::Val_Text(s) == *back);
    require(orv::Num_Str(*back) == s);
    if (v != 0) require(std::fabs(*back - v) <= std::fabs(v) * 1e-14);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double lenient = orv::Val_Text(text);
    const std::optional<double> strict = orv::To_Double(text);
    require(!std::isnan(lenient));
    if (strict) {
        require(std::isfinite(*strict));
        // Both read the same number where the strict reading takes the whole text; Val_Text
        // stops at a "," (which To_Double takes as a group separator) and drops line feeds.
        if (text.find(',') == std::string_view::npos) require(lenient == *strict);
    }
    check_rounding(lenient, orv::To_Int(lenient));
    check_rounding(lenient, orv::To_Byte(lenient));
    check_rounding(lenient, orv::To_Long(lenient));
    const std::optional<std::int32_t> long_text = orv::To_Long(text);
    require(long_text.has_value() == (strict && orv::To_Long(*strict).has_value()));

    check_formatting(lenient);
    if (strict) check_formatting(*strict);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        check_formatting(raw);
        check_rounding(raw, orv::To_Int(raw));
        check_rounding(raw, orv::To_Long(raw));
    }
    if (size >= sizeof(std::int64_t)) {
        long long whole;
        std::memcpy(&whole, data, sizeof whole);
        const std::string s = orv::Num_Str(whole);
        require(s == std::to_string(whole));
    }
    return 0;
}
