// Text and number conversions shared by the reader, the writers, the selection and the dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Lenient reading of a leading number: blanks, tabs and line feeds anywhere are ignored, "&h"
// starts a hexadecimal number, reading stops at the first character that does not fit, and a
// text without a number gives 0. Never fails.
double Val_Text(std::string_view text);

// Strict reading: the whole text must be one number (blanks around it allowed, "," between
// digits ignored, or "&H" and hexadecimal digits). Empty optional on failure, including a
// value beyond the range of a double.
std::optional<double> To_Double(std::string_view text);

// Rounding to an integer, half to even; a result outside the target range is a failure.
std::optional<std::int16_t> To_Int(double value);
std::optional<std::uint8_t> To_Byte(double value);
std::optional<std::int32_t> To_Long(double value);
std::optional<std::int32_t> To_Long(std::string_view text);

// A number as the tool writes it: 15 significant digits, plain decimal, no trailing zeros.
std::string Num_Str(double value);
std::string Num_Str(long long value);
inline std::string Num_Str(int value) {
    return Num_Str(static_cast<long long>(value));
}

// Appending forms of Num_Str, for the writers' hot paths.
void Append_Num(std::string& out, double value);
void Append_Num(std::string& out, long long value);
// Num_Str written at p, which must have space for kNumStrCapacity bytes; returns the end.
inline constexpr std::size_t kNumStrCapacity = 32;
char* Put_Num(char* p, double value);
char* Put_Num(char* p, long long value);

// A value of the settings file: a blank or "-", the digits, then one blank.
std::string Print_Num(long long value);
// A boolean of the settings file: "True" or "False".
std::string Print_Bool(bool value);

}  // namespace orv
