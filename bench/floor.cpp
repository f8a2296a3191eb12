// orvalinder-floor: a run's I/O floor, the input read once and the real output written once.
//
// The whole-run benchmark divides the tool's time by this floor: whatever the tool does, it must
// read every byte of "jwc_temp.txt" and write every byte of its "temp.txt". The output's bytes
// are loaded before the clock starts; then the input is read through one buffer and the output
// written into a new file, each in pieces of a megabyte, and the seconds are printed.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

bool load(const char* path, std::string& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<char> buf(kPiece);
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) bytes.append(buf.data(), n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "orvalinder-floor: %s %s: %s\n", what, path, std::strerror(errno));
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs(
            "Usage: orvalinder-floor INPUT RESULT NEW-FILE\n"
            "Reads INPUT once and writes the bytes of RESULT (loaded first, untimed) into\n"
            "NEW-FILE, and prints the seconds that took.\n",
            stderr);
        return 64;
    }
    std::string result;
    if (!load(argv[2], result)) return fail("cannot read", argv[2]);

    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return fail("cannot open", argv[1]);
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::vector<char> buf(kPiece);
    std::size_t total = 0;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) total += n;
    const bool read_ok = std::ferror(in) == 0;
    std::fclose(in);
    if (!read_ok) return fail("cannot read", argv[1]);

    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) return fail("cannot create", argv[3]);
    std::setvbuf(out, nullptr, _IONBF, 0);
    for (std::size_t at = 0; at < result.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, result.size() - at);
        if (std::fwrite(result.data() + at, 1, piece, out) != piece) {
            std::fclose(out);
            return fail("cannot write", argv[3]);
        }
    }
    if (std::fclose(out) != 0) return fail("cannot write", argv[3]);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %zu %zu\n", took.count(), total, result.size());
    return 0;
}
