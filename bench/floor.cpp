// orvalinder-floor: a run's I/O floor, the input read once and the real output written once;
// and, with --reading, the least reading of the input: its lines found and their numbers read.
//
// The whole-run benchmark divides the tool's time by this floor: whatever the tool does, it must
// read every byte of "jwc_temp.txt" and write every byte of its "temp.txt". The output's bytes
// are loaded before the clock starts; then the input is read through one buffer and the output
// written into a new file, each in pieces of a megabyte, and the seconds are printed.
//
// The reading is the other bound of a run on one processor: no job can do less with its input
// than find every line and read the numbers that open it, and here that is all that is done,
// with the tool's own number reader. A line's first word is its key; its numbers are read up to
// the first word that is none (a text's own words are never read as numbers); the values are
// summed, so that no reading can be left out, and the seconds are printed with the count.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/number_scan.h"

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

// The numbers of one line (its CR, if any, taken off): their count, their values added to sum.
// The bytes up to limit may be read, as the tool's reader reads them.
long read_numbers(const char* p, const char* end, const char* limit, double& sum) {
    while (p < end && *p != ' ') ++p;  // the key
    long count = 0;
    for (;;) {
        while (p < end && *p == ' ') ++p;
        if (p == end) return count;
        double value;
        const char* const stop = orv::Number_scan(p, end, limit, value);
        if (!stop) return count;
        sum += value;
        ++count;
        p = stop;
    }
}

int reading(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    // Mapped whole, as the tool maps its input: the bytes are read where the page cache holds them.
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return fail("cannot open", path);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail("cannot read", path);
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* const map =
        size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    ::close(fd);
    if (map == MAP_FAILED) return fail("cannot map", path);
    const char* p = static_cast<const char*>(map);
    const char* const limit = p + size;
    double sum = 0;
    long lines = 0;
    long numbers = 0;
    while (p < limit) {
        const char* eol =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(limit - p)));
        if (!eol) eol = limit;
        const char* end = eol;
        if (end > p && end[-1] == '\r') --end;
        numbers += read_numbers(p, end, limit, sum);
        ++lines;
        p = eol + 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (map) ::munmap(map, size);
    // The sum goes out with the figures, so that reading the numbers is work the compiler keeps.
    std::printf("%.6f %ld %ld %.17g\n", took.count(), lines, numbers, sum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--reading") == 0) return reading(argv[2]);
    if (argc != 4) {
        std::fputs(
            "Usage: orvalinder-floor INPUT RESULT NEW-FILE\n"
            "       orvalinder-floor --reading INPUT\n"
            "Reads INPUT once and writes the bytes of RESULT (loaded first, untimed) into\n"
            "NEW-FILE, and prints the seconds that took. With --reading, reads INPUT once,\n"
            "finds its lines and reads the numbers that open each, and prints the seconds,\n"
            "the count of lines and of numbers, and their sum.\n",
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
