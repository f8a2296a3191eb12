// Synthetic host interface files for the benchmarks: huge, realistic and the same for a seed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orv::bench {

enum class DrawingMix {
    // A drawing as users select it: about a third line segments, a third circles, and arcs,
    // ellipses, elliptical arcs, points, solid circles, texts and attribute changes.
    Mixed,
    // Circles only, in groups of about ten concentric circles of equal attributes, for the
    // multiple-circle reduction; a group's circles are scattered among those of other groups.
    CircleGroups,
};

// How the numbers of the records are spelled.
enum class NumberSpelling {
    // As the tool itself writes them: at most 15 significant digits, no trailing zeros, no
    // exponent form.
    Plain,
    // As the host also writes them: whole numbers now and then with a trailing ".0" (2969.0),
    // computed values with 15 or 16 significant digits, values near zero in exponent form
    // (1E-05, 1e-005, 3.5527136788005E-15) and -0.
    Host,
};

struct DrawingRecipe {
    std::int64_t records = 0;  // body records other than attribute lines
    std::uint64_t seed = 1;
    DrawingMix mix = DrawingMix::Mixed;
    NumberSpelling spelling = NumberSpelling::Plain;
};

struct DrawingStats {
    std::int64_t records = 0;  // body records other than attribute lines
    std::int64_t lines = 0;    // every line of the file, header included
    std::int64_t bytes = 0;
    std::int64_t circles = 0;  // 3-number "ci" records
    std::int64_t groups = 0;   // CircleGroups: distinct reduction groups, so circles out
};

// Receives the file in consecutive pieces; returns false to stop (a write error).
using DrawingSink = std::function<bool(std::string_view)>;

// Writes the whole interface file, Shift_JIS with CR LF, to sink. stats.records is short of
// recipe.records only when the sink stopped the writing.
DrawingStats Write_drawing(const DrawingRecipe& recipe, const DrawingSink& sink);

// The whole file in memory.
std::string Drawing_text(const DrawingRecipe& recipe, DrawingStats* stats = nullptr);

}  // namespace orv::bench
