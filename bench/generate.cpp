// orvalinder-generate: writes the benchmarks' interface files and the jobs' settings files.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/drawing.h"
#include "bench/job_settings.h"

namespace {

// Turns the command line into one of two outputs, a generated drawing or a benchmark job's
// settings, and sends it to a named file or standard output. main reads the arguments in order,
// checks that exactly one form was chosen, and only then opens the output; both forms write
// through the same lambda and share the closing check. The exit status is 64 for a usage error, 3
// when the output cannot be opened or written, and 1 when a known job yields no settings.
constexpr const char* kUsage =
    "Usage: orvalinder-generate --records N [--seed S] [--circle-groups] [--host-spelling]\n"
    "                           [--output FILE]\n"
    "       orvalinder-generate --settings a|b|c [--output FILE]\n"
    "\n"
    "The first form writes an interface file (\"jwc_temp.txt\") of N body records in\n"
    "Shift_JIS with CR LF: a mixed drawing, or with --circle-groups N circles in about N/10\n"
    "groups of equal attributes and centre. The same seed gives the same bytes. A line of\n"
    "figures goes to standard error: records, lines, bytes, circles and groups.\n"
    "--host-spelling spells the numbers as the host also does: 2969.0, 15 and 16\n"
    "significant digits, 1E-05, 1e-005, 3.5527136788005E-15 and -0; without it they are\n"
    "spelled as the tool writes them.\n"
    "\n"
    "The second form writes the settings file (\"orvalinder.dat\") of a benchmark job:\n"
    "  a  circles to circles with line colour 5, radius 5 and multiple count 3\n"
    "  b  circles, arcs and ellipses to elliptical arcs with angles, flatness, tilt and solid\n"
    "  c  the multiple-circle reduction\n"
    "\n"
    "Without --output the file goes to standard output.\n";

// The whole text must be digits: "12x" stops before its end and is refused, as are an empty text
// and a number beyond 64 bits. from_chars takes a minus sign for a signed type, hence the test for
// a negative value. The target may be changed even on refusal, so callers must stop on false.
bool parse_count(std::string_view text, std::int64_t& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && value >= 0;
}

// No sign test is needed, since from_chars takes no minus sign for an unsigned type: "-1" fails,
// while the full 64-bit range passes.
bool parse_seed(std::string_view text, std::uint64_t& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "orvalinder-generate: %s\n\n%s", what.c_str(), kUsage);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    orv::bench::DrawingRecipe recipe;
    bool have_records = false;
    char job = 0;
    std::string output;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Steps i past the value, so the loop does not take it for an option. The next argument is
        // taken whatever it looks like: "--output --seed" names a file "--seed".
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--records") {
            if (!value(v) || !parse_count(v, recipe.records))
                return usage_error("--records needs a count");
            have_records = true;
        } else if (arg == "--seed") {
            if (!value(v) || !parse_seed(v, recipe.seed))
                return usage_error("--seed needs a number");
        } else if (arg == "--circle-groups") {
            recipe.mix = orv::bench::DrawingMix::CircleGroups;
        } else if (arg == "--host-spelling") {
            recipe.spelling = orv::bench::NumberSpelling::Host;
        } else if (arg == "--settings") {
            if (!value(v) || v.size() != 1) return usage_error("--settings needs a, b or c");
            job = v[0];
        } else if (arg == "--output") {
            if (!value(v)) return usage_error("--output needs a file name");
            output = v;
        } else {
            return usage_error("unknown argument '" + std::string(arg) + "'");
        }
    }
    // Equal sides mean that neither form or both were given. The separate flag lets "--records 0"
    // count as given.
    if (have_records == (job != 0)) return usage_error("give either --records or --settings");

    std::FILE* out = stdout;
    if (!output.empty()) {
        // Binary mode keeps each CR LF as generated.
        out = std::fopen(output.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "orvalinder-generate: %s: %s\n", output.c_str(),
                         std::strerror(errno));
            return 3;
        }
    }
    // A short write returns false, which tells Write_drawing to stop.
    auto write = [out](std::string_view piece) {
        return std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    };

    bool ok = true;
    if (job != 0) {
        std::string error;
        std::optional<std::string> text = orv::bench::Job_settings_text(job, error);
        if (!text) {
            if (job != 'a' && job != 'b' && job != 'c') return usage_error(error);
            std::fprintf(stderr, "orvalinder-generate: %s\n", error.c_str());
            return 1;
        }
        ok = write(*text);
    } else {
        orv::bench::DrawingStats stats = orv::bench::Write_drawing(recipe, write);
        // A stopped sink shows as fewer records than were asked for.
        ok = stats.records == recipe.records;
        std::fprintf(stderr, "records=%lld lines=%lld bytes=%lld circles=%lld groups=%lld\n",
                     static_cast<long long>(stats.records), static_cast<long long>(stats.lines),
                     static_cast<long long>(stats.bytes), static_cast<long long>(stats.circles),
                     static_cast<long long>(stats.groups));
    }
    // The close or flush stands left of &&, so it runs even after a failed write; buffered bytes
    // may fail to reach the disk only here.
    if (out != stdout)
        ok = (std::fclose(out) == 0) && ok;
    else
        ok = (std::fflush(out) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "orvalinder-generate: write failed: %s\n", std::strerror(errno));
        return 3;
    }
    return 0;
}
