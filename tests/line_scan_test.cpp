// Tests of the line scanning of bytes in memory: the blanks of a line, and every line handed out
// by both walks as a byte-by-byte split finds it.
#include "hostio/line_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orv {
namespace {

std::size_t blanks_one_by_one(std::string_view line) {
    std::size_t n = 0;
    for (char c : line) n += c == ' ' ? 1 : 0;
    return n;
}

// Bytes in a block of their own exactly as long as they are, so that a read past either end is
// a fault under the address sanitizer.
class ExactBytes {
  public:
    explicit ExactBytes(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}
    std::string_view view() const { return {data_.data(), data_.size()}; }

  private:
    std::vector<char> data_;
};

// Lines of every length up to 140 bytes with 0, 2, 3, 4 and 7 blanks at the places where the
// sixteen-byte loads meet (the first and last bytes, 15/16/17, 31/32, 47/48, 63/64) and at
// random places, cut out of a run of blanks: a count that read a byte outside the line would
// find one more.
TEST(LineScan, BlanksOfALineAreItsOwn) {
    std::mt19937 rng(19);
    const std::size_t meeting_places[] = {0, 1, 14, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65};
    for (std::size_t length = 0; length <= 140; ++length) {
        for (std::size_t blanks : {0u, 2u, 3u, 4u, 7u}) {
            if (blanks > length) continue;
            for (int layout = 0; layout < 4; ++layout) {
                std::string line(length, 'x');
                std::size_t placed = 0;
                if (layout == 0) {
                    // At the end of the line, where its last load ends.
                    for (std::size_t i = 0; i < blanks; ++i) line[length - 1 - i] = ' ';
                } else if (layout == 1) {
                    for (std::size_t at : meeting_places)
                        if (at < length && placed < blanks && line[at] != ' ') {
                            line[at] = ' ';
                            ++placed;
                        }
                    for (std::size_t i = 0; placed < blanks; ++i)
                        if (line[i] != ' ') {
                            line[i] = ' ';
                            ++placed;
                        }
                } else {
                    while (placed < blanks) {
                        const std::size_t at = rng() % length;
                        if (line[at] == ' ') continue;
                        line[at] = ' ';
                        ++placed;
                    }
                }
                const std::string around = "    " + line + "    ";
                const std::string_view cut = std::string_view(around).substr(4, length);
                SCOPED_TRACE("[" + line + "]");
                ASSERT_EQ(blanks_one_by_one(cut), blanks);
                EXPECT_EQ(Count_blanks(cut), blanks);
                EXPECT_EQ(Has_three_blanks(cut), blanks == 3);
                // And where the line is the whole of its block.
                const ExactBytes alone(line);
                EXPECT_EQ(Count_blanks(alone.view()), blanks);
                EXPECT_EQ(Has_three_blanks(alone.view()), blanks == 3);
            }
        }
    }
    // A line longer than the 255 rounds after which the lanes are added up.
    std::string long_line(255 * 16 * 3 + 7, ' ');
    long_line[100] = 'x';
    EXPECT_EQ(Count_blanks(long_line), long_line.size() - 1);
    EXPECT_FALSE(Has_three_blanks(long_line));
}

struct Walked {
    std::vector<std::string> lines;
    bool nul = false;
};

// The lines one byte at a time: a line ends at CR LF or a lone CR, a lone LF is a byte of its
// line, and a last line without a line end is a line.
Walked one_by_one(std::string_view bytes) {
    Walked w;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        w.nul = w.nul || bytes[i] == '\0';
        if (bytes[i] != '\r') continue;
        w.lines.emplace_back(bytes.substr(start, i - start));
        start = i + 1;
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
            ++i;
        }
    }
    if (start < bytes.size()) w.lines.emplace_back(bytes.substr(start));
    return w;
}

// The lines as For_each_line hands them out, checking that a line said to be followed by its CR
// and one byte more is.
Walked walk(std::string_view bytes) {
    Walked w;
    const char* const end = bytes.data() + bytes.size();
    w.nul = For_each_line(bytes, [&](std::string_view line, auto followed) {
        if constexpr (decltype(followed)::value) {
            EXPECT_LT(line.data() + line.size() + 1, end);
            EXPECT_EQ(line.data()[line.size()], '\r');
        }
        w.lines.emplace_back(line);
    });
    return w;
}

// The lines as For_each_line_while hands them out, the walk stopped at line `stop` (counted from
// 0; never where it is past the last): whether it said it was stopped must agree. Each line must
// lie inside the bytes and end where they end or at a CR.
Walked walk_while(std::string_view bytes, std::size_t stop = SIZE_MAX) {
    Walked w;
    const char* const end = bytes.data() + bytes.size();
    const bool through = For_each_line_while(bytes, [&](std::string_view line) {
        EXPECT_TRUE(line.data() >= bytes.data() && line.data() + line.size() <= end);
        const char* const after = line.data() + line.size();
        EXPECT_TRUE(after == end || *after == '\r');
        w.lines.emplace_back(line);
        return w.lines.size() != stop + 1;
    });
    EXPECT_EQ(through, stop >= w.lines.size());
    w.nul = !bytes.empty() && std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
    return w;
}

void expect_walks(std::string_view bytes, const std::string& trace) {
    SCOPED_TRACE(trace);
    const Walked expected = one_by_one(bytes);
    const Walked got = walk(bytes);
    EXPECT_EQ(got.lines, expected.lines);
    EXPECT_EQ(got.nul, expected.nul);
    const LineCount count = Count_lines(bytes);
    EXPECT_EQ(count.lines, expected.lines.size());
    EXPECT_EQ(count.nul, expected.nul);
    EXPECT_EQ(walk_while(bytes).lines, expected.lines);
    // Stopped at the first line, in the middle and at the last, it hands out those up to it.
    for (std::size_t stop :
         {std::size_t{0}, expected.lines.size() / 2, expected.lines.size() - 1}) {
        if (stop >= expected.lines.size()) continue;
        const std::vector<std::string> before(expected.lines.begin(),
                                              expected.lines.begin() + static_cast<long>(stop) + 1);
        EXPECT_EQ(walk_while(bytes, stop).lines, before) << "stopped at " << stop;
    }
}

TEST(LineScan, EveryLineIsHandedOutAsItEnds) {
    const std::string rows[] = {
        "",
        "x",
        "\r",
        "\r\n",
        "\n",
        "\r\r\n",
        "\n\r",
        "a\n",
        "ci 1 2 3",
        "#\r\nci 1 2 3\r\n",
        "#\rly3\rci 1 2 3\r",
        "#\r\nly3\r\nci 1 2 3",
        std::string("#\r\nms\0g\r\n", 9),
        std::string(63, 'a') + "\r\n" + "b",
        std::string(63, 'a') + "\r",
        std::string(63, 'a'),
        std::string(62, 'a') + "\r\n",
        std::string(64, 'a') + "\r\n" + "b",
        std::string(64, 'a') + "\r",
        std::string(64, 'a'),
        std::string(64, 'a') + "\n",
        std::string(65, 'a') + "\r\n",
        std::string(127, 'a') + "\r\n\r\n",
        std::string(127, 'a'),
        std::string(128, 'a'),
        std::string(127, 'a') + "\r",
        std::string(126, 'a') + "\r\n",
        std::string(200, '\r'),
        std::string(130, '\0') + "\r\n",
    };
    for (const std::string& row : rows) {
        const ExactBytes bytes(row);
        expect_walks(bytes.view(), std::to_string(row.size()) + " bytes");
    }
    // Random bytes of the kinds that matter, many of them line ends, of every length up to 300:
    // CRs and LFs on both sides of every block boundary, a NUL in any block or in the last bytes.
    std::mt19937 rng(5);
    const char kBytes[] = {'a', ' ', '\r', '\n', '\r', '\0', 'c', 'i'};
    for (int round = 0; round < 3000; ++round) {
        std::string row(rng() % 300, 'a');
        for (char& c : row) c = kBytes[rng() % (round % 2 ? 5 : 8)];
        const ExactBytes bytes(row);
        expect_walks(bytes.view(), "round " + std::to_string(round));
        if (HasFailure()) break;
    }
    // Longer than the 255 rounds of sixteen bytes after which the CRs are added up, with CRs
    // (lone and before an LF) and a NUL at the places where the rounds meet, or none.
    const std::size_t round_bytes = 255 * 16;
    for (std::size_t at : {round_bytes - 1, round_bytes, round_bytes + 1, 2 * round_bytes}) {
        for (const char* end : {"\r", "\r\n", "\n", ""}) {
            std::string row(2 * round_bytes + 37, 'a');
            for (std::size_t i = 5; i < row.size(); i += 41) row[i] = '\r';
            row[at] = '\r';
            row[at + 1] = '\n';
            row[at - 1] = '\r';
            row += end;
            expect_walks(ExactBytes(row).view(), "long, CR at " + std::to_string(at) + end);
            row[at + 2] = '\0';
            expect_walks(ExactBytes(row).view(), "long, NUL at " + std::to_string(at + 2));
        }
    }
    // Every byte a CR, so that each lane sees one in every round.
    expect_walks(ExactBytes(std::string(2 * round_bytes + 19, '\r')).view(), "CRs alone");
}

}  // namespace
}  // namespace orv
