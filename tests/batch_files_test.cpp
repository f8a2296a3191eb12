// The host's batch files as bytes: Shift_JIS without a byte-order mark, CR LF line ends, and the
// directives the host reads from their first lines, in their order; and the Japanese read-me of
// the Windows package, which explains every message of the conditions.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog/captions.h"

namespace {

std::string Bytes_of(const std::string& name) {
    std::ifstream f(std::filesystem::path(ORV_SOURCE) / "windows" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The text in UTF-8, or nothing when the bytes are no text of code page 932.
bool From_cp932(const std::string& bytes, std::string& utf8) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = bytes;
    utf8.assign(bytes.size() * 3 + 1, '\0');
    char* src = in.data();
    char* dst = utf8.data();
    std::size_t src_left = in.size(), dst_left = utf8.size();
    const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    utf8.resize(utf8.size() - dst_left);
    return ok && src_left == 0;
}

struct Batch {
    const char* file;
    const char* program;  // the program it starts
    bool waits_by_start;  // a window program needs start /w; a console program blocks itself
};

const Batch kBatches[] = {
    {"orvalinder.bat", "orvalinder.exe", true},
    {"orvalinder-repeat.bat", "orvalinder-batch.exe", false},
};

TEST(BatchFiles, AreShiftJisWithCrLfAndNoByteOrderMark) {
    for (const Batch& b : kBatches) {
        SCOPED_TRACE(b.file);
        const std::string bytes = Bytes_of(b.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
        std::string text;
        EXPECT_TRUE(From_cp932(bytes, text)) << "not code page 932";
        // Shift_JIS and not UTF-8: the title and the prompt hold Japanese characters.
        EXPECT_NE(text, bytes);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF alone at " << i;
            }
            if (bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR alone at " << i;
            }
        }
    }
}

std::vector<std::string> Lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(BatchFiles, DirectivesInTheHostsOrder) {
    for (const Batch& b : kBatches) {
        SCOPED_TRACE(b.file);
        const std::vector<std::string> lines = Lines_of(Bytes_of(b.file));
        ASSERT_GE(lines.size(), 8u);
        // The title, shown by the host in its file list.
        ASSERT_EQ(lines[0].rfind("REM ", 0), 0u);
        EXPECT_NE(lines[0].find("Orvalinder"), std::string::npos);
        EXPECT_NE(lines[0][4], '#');
        EXPECT_EQ(lines[1], "REM #jww");
        EXPECT_EQ(lines[2], "REM #cd");
        EXPECT_EQ(lines[3], "REM #h1");
        // The prompt while the user selects: a text after the directive.
        ASSERT_EQ(lines[4].rfind("REM #hc ", 0), 0u);
        EXPECT_GT(lines[4].size(), std::string("REM #hc ").size());
        // The current layer group only: the result has no layer group line.
        EXPECT_EQ(lines[5], "REM #g0");
        EXPECT_EQ(lines[6], "REM #e");
        // No directive after the end of them, where the host would not read it.
        std::size_t starts = 0;
        for (std::size_t i = 7; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("REM #", 0), std::string::npos) << lines[i];
            if (lines[i].find(b.program) != std::string::npos) {
                ++starts;
                EXPECT_EQ(lines[i].rfind("start /w ", 0) == 0, b.waits_by_start) << lines[i];
            }
        }
        EXPECT_EQ(starts, 1u);
    }
}

// The package adds the byte-order mark and a CR to every line end: the source is UTF-8 without
// either, or the zip's README.txt would hold CR CR LF and two marks.
TEST(ReadMe, IsUtf8WithLfAloneAndNoByteOrderMark) {
    const std::string bytes = Bytes_of("readme-ja.txt");
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n');
}

// Every message that a refusal of the conditions can show has its explanation in the read-me;
// entries 10, 14 and 15 of the table are never chosen.
TEST(ReadMe, ExplainsEveryMessageOfTheConditions) {
    const std::string text = Bytes_of("readme-ja.txt");
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}) {
        const std::string message = orv::kErr_Mes[static_cast<std::size_t>(n)];
        const std::size_t at = text.find(message);
        ASSERT_NE(at, std::string::npos) << "message " << n << ": " << message;
        // The explanation follows on the next line, indented further than the message.
        const std::size_t line_end = text.find('\n', at);
        ASSERT_NE(line_end, std::string::npos);
        EXPECT_EQ(text.compare(line_end + 1, 6, "      "), 0) << "message " << n;
    }
}

}  // namespace
