// Fuzz target: Val_Text and To_Double never fail badly, and a number formatted by Num_Str reads
// back as the same number to 15 significant digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double lenient = orv::Val_Text(text);
    auto strict = orv::To_Double(text);
    (void)orv::To_Int(lenient);
    (void)orv::To_Long(text);

    double values[2] = {lenient, strict ? *strict : 0.0};
    if (size >= sizeof(double)) std::memcpy(&values[1], data, sizeof(double));
    for (double v : values) {
        if (!std::isfinite(v) || std::fabs(v) > 1e300) continue;
        std::string s = orv::Num_Str(v);
        auto back = orv::To_Double(s);
        if (!back) std::abort();  // every text Num_Str writes must read back
        if (orv::Num_Str(*back) != s) std::abort();
        if (v != 0 && std::fabs(*back - v) > std::fabs(v) * 1e-14) std::abort();
    }
    return 0;
}
