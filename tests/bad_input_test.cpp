// Odd and bad input: what the host may write runs normally; an interface file the tool cannot
// trust stops the run with a clear message and nothing written; a missing, damaged or oversized
// settings file starts the dialog in the state its good lines describe.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/model.h"
#include "dialog/settings.h"
#include "run/run.h"
#include "support/settings_fixtures.h"
#include "support/state_snapshot.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Circles_to_circles;
using test::Crlf;
using test::Fixture;
using test::Lines;
using test::RecordingView;
using test::Rich_settings;
using test::Snapshot;
using test::WorkingFolder;

constexpr const char* kUnexpected = "想定以外のデータが含まれています。";
constexpr std::size_t kTenMegabytes = std::size_t{10} << 20;

struct Tool {
    RecordingView view;
    DialogModel dialog{view};
    Run run{dialog};
};

// ---- the interface file ---------------------------------------------------------------------

TEST(OddButValidInput, RunsNormallyAndWritesTheWholeResult) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> result;
    };
    const Row rows[] = {
        {"exponent forms and negative zero",
         Crlf({"hq", "#", "ci 1e-005 -0 1E-05", "ci 1E+03 -2.50 0.5e1", "pt -0 1e-005"}),
         {"hd", "ly0", "lc", "lt0", "lw0", "ci 1E-05 0 1E-05", "ly0", "lc", "lt0", "lw0",
          "ci 1000 -2.5 5", "ly0", "pn0", "pt 0 1E-05"}},
        {"line colour text with blanks",
         Crlf({"#", "lc 3 a", " 0 0 1 1", "ci 1 2 3"}),
         {"hd", "ly0", "lt0", "lc 3 a", " 0 0 1 1", "ly0", "lc 3 a", "lt0", "lw0", "ci 1 2 3"}},
        {"empty line colour",
         Crlf({"#", "lc5", "lc", " 0 0 1 1"}),
         {"hd", "ly0", "lt0", "lc", " 0 0 1 1"}},
        {"trailing blanks in passed lines",
         Crlf({"#", "ch 0 0 1 0 \"\x95\x5c\x8e\xa6  ", " 0 0 1 1  ", "msg  "}),
         {"hd", "lg0", "ly0", "ch 0 0 1 0 \"\x95\x5c\x8e\xa6  ", "ly0", "lt0", "lc", " 0 0 1 1  ",
          "msg  "}},
        {"last line without a line end",
         "#\r\nly2\r\nci 1 2 3",
         {"hd", "ly2", "lc", "lt0", "lw0", "ci 1 2 3"}},
        {"lone CR line ends",
         "hq\rly1\r#\rci 1 2 3\rmsg x\r",
         {"hd", "msg x", "ly1", "lc", "lt0", "lw0", "ci 1 2 3"}},
        {"empty file", "", {"hd"}},
        {"header and # without a body", Crlf({"hq", "lg1", "#"}), {"hd"}},
        {"a header line of 10 MB",
         "hq\r\nhs" + std::string(kTenMegabytes, '1') + "\r\n#\r\nci 1 2 3\r\n",
         {"hd", "ly0", "lc", "lt0", "lw0", "ci 1 2 3"}},
        {"host fixture", Fixture("typical-mixed.txt"), {}},
    };
    const std::string settings = Circles_to_circles();
    for (const Row& row : rows) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", row.bytes);
        folder.write("orvalinder.dat", settings);
        Tool t;
        t.run.Start_up();
        EXPECT_EQ(t.run.Execute(), RunOutcome::Completed) << row.name;
        EXPECT_TRUE(t.view.messages.empty()) << row.name;
        if (!row.result.empty()) {
            EXPECT_EQ(folder.read("temp.txt"), Crlf(row.result)) << row.name;
        }
        EXPECT_EQ(Lines(folder.read("temp.txt")).front(), "hd") << row.name;
        EXPECT_EQ(folder.read("orvalinder.dat"), settings) << row.name;
        EXPECT_TRUE(folder.new_files().empty()) << row.name;
    }
}

TEST(OddButValidInput, APassedTextOfTenMegabytesComesBackWhole) {
    WorkingFolder folder;
    const std::string text = "ch 0 0 1 0 \"" + std::string(kTenMegabytes, '\x82') + "A";
    folder.write("jwc_temp.txt", Crlf({"#", text, "ci 1 2 3"}));
    folder.write("orvalinder.dat", Circles_to_circles());
    Tool t;
    t.run.Start_up();
    ASSERT_EQ(t.run.Execute(), RunOutcome::Completed);
    const std::string expected =
        Crlf({"hd", "lg0", "ly0", text, "ly0", "lc", "lt0", "lw0", "ci 1 2 3"});
    EXPECT_TRUE(folder.read("temp.txt") == expected);
}

// Deterministic bytes of every value, CR and "#" among them.
std::string Garbage(std::size_t size, std::uint32_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

struct BadRow {
    const char* name;
    std::string bytes;
    std::string text;       // the message, "" when only its start is checked
    std::string file_line;  // the line the message shows
};

// Runs one bad interface file with an earlier result and saved settings in the folder: the tool
// says why, writes nothing and leaves both files as they were.
void Expect_refused(const BadRow& row) {
    WorkingFolder folder;
    const std::string settings = Circles_to_circles();
    folder.write("jwc_temp.txt", row.bytes);
    folder.write("orvalinder.dat", settings);
    folder.write("temp.txt", "earlier\r\n");
    Tool t;
    t.run.Start_up();
    EXPECT_EQ(t.run.Execute(), RunOutcome::UnexpectedData) << row.name;
    ASSERT_EQ(t.view.messages.size(), 1u) << row.name;
    const Message& m = t.view.messages[0];
    EXPECT_EQ(m.text.rfind(kUnexpected, 0), 0u) << row.name << ": " << m.text;
    if (!row.text.empty()) {
        EXPECT_EQ(m.text, row.text) << row.name;
        EXPECT_TRUE(m.file_line == row.file_line) << row.name << ": " << m.file_line.size();
    }
    // A message box shows a screenful at most.
    EXPECT_LE(m.text.size() + m.file_line.size(), 600u) << row.name;
    EXPECT_EQ(t.view.count("close"), 1) << row.name;
    EXPECT_EQ(folder.read("temp.txt"), "earlier\r\n") << row.name;
    EXPECT_EQ(folder.read("orvalinder.dat"), settings) << row.name;
    EXPECT_TRUE(folder.new_files().empty()) << row.name;
}

const std::string kAtLine = std::string(kUnexpected) + "\r\n";
const std::string kNoHash =
    std::string(kUnexpected) + "\r\nヘッダの終わりを示す「#」の行がありません。";
const std::string kNul = std::string(kUnexpected) + "\r\nNUL 文字（0x00）を含む行です。\r\n";

TEST(BadInput, NumbersAndRecordsTheHostDoesNotWrite) {
    const BadRow rows[] = {
        {"1e999 in a circle", Crlf({"#", "ci 1e999 0 5"}), kAtLine, "ci 1e999 0 5"},
        {"-1e999 in a point", Crlf({"#", "pt -1e999 0"}), kAtLine, "pt -1e999 0"},
        {"1e999 in a solid", Crlf({"#", "sc 0 0 1e999 1 0 0 6.28318530717959 100"}), kAtLine,
         "sc 0 0 1e999 1 0 0 6.28318530717959 100"},
        {"1e999 as a line width", Crlf({"#", "lw1e999", "ci 1 2 3"}), kAtLine, "lw1e999"},
        {"ci with 2 numbers", Crlf({"#", "ci 1 2"}), kAtLine, "ci 1 2"},
        {"ci with 8 numbers", Crlf({"#", "ci 0 0 5 0 90 1 0 7"}), kAtLine, "ci 0 0 5 0 90 1 0 7"},
        {"sc flag that is not a number", Crlf({"#", "sc 0 0 5 1 0 0 6.28318530717959 x"}), kAtLine,
         "sc 0 0 5 1 0 0 6.28318530717959 x"},
        {"sc flag missing", Crlf({"#", "sc 0 0 5 1 0 0 6.28318530717959"}), kAtLine,
         "sc 0 0 5 1 0 0 6.28318530717959"},
    };
    for (const BadRow& row : rows) Expect_refused(row);
}

TEST(BadInput, FilesThatAreNoInterfaceFile) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    std::string utf16;
    for (char c : std::string("#\r\nci 1 2 3\r\n")) utf16 += std::string{c, '\0'};
    const BadRow rows[] = {
        {"only a header", Crlf({"hq", "lg1", "ly2", "cn\"$font"}), kNoHash, ""},
        {"a header without # before the records", Crlf({"hq", "ly1", "ci 1 2 3", "pt 1 2"}),
         kNoHash, ""},
        {"the tool's own result read back", Crlf({"hd", "ly0", "lc", "lt0", "lw0", "ci 1 2 3"}),
         kNoHash, ""},
        {"a file without any line end", "hq lg1 ly2 # ci 1 2 3", kNoHash, ""},
        {"a picture", png, kNul, "?????"},
        {"UTF-16 text", "\xff\xfe" + utf16, kNul, std::string("\xff\xfe#?", 4)},
        {"a NUL in a passed text", Crlf({"#", std::string("ch 0 0 1 0 \"a\0b", 15)}), kNul,
         "ch 0 0 1 0 \"a?b"},
        {"a NUL after some megabytes",
         "#\r\n" + Crlf(std::vector<std::string>(300000, "msg x")) + std::string("msg \0", 5), kNul,
         "msg ?"},
        {"a NUL in a header line", Crlf({"hq", std::string("hk\0", 3), "#", "ci 1 2 3"}), kNul,
         "hk?"},
        // Found by fuzz_reader: a dimension text with zero bytes went into the result.
        {"fuzzer finding", Fixture("reader-nul-in-passed-record.txt"), kNul, "ct???????i 0 0n0"},
        {"random bytes", Garbage(4096, 1), "", ""},
        {"random bytes after a header", Crlf({"hq", "#"}) + Garbage(4096, 2), "", ""},
    };
    for (const BadRow& row : rows) Expect_refused(row);
}

TEST(BadInput, ALongOffendingLineIsShownCut) {
    auto cut_note = [](const char* size) {
        return std::string("（") + size + " バイトの長い行のため、先頭の部分だけを示します。）\r\n";
    };
    std::string kanji;  // "あ" in Shift_JIS, 200 times, after one byte
    for (int i = 0; i < 200; ++i) kanji += "\x82\xa0";
    std::string kanji_shown;
    for (int i = 0; i < 127; ++i) kanji_shown += "\x82\xa0";
    const BadRow rows[] = {
        {"a body line of 10 MB", "#\r\n" + std::string(kTenMegabytes, 'x') + "\r\nci 1 2 3",
         kAtLine + cut_note("10485760"), std::string(256, 'x') + "..."},
        {"a file of 10 MB of zero bytes", std::string(kTenMegabytes, '\0'),
         kNul + cut_note("10485760"), std::string(256, '?') + "..."},
        {"a long line is not cut inside a character", "#\r\nx" + kanji, kAtLine + cut_note("401"),
         "x" + kanji_shown + "..."},
    };
    for (const BadRow& row : rows) Expect_refused(row);
}

// ---- the settings file ----------------------------------------------------------------------

// What each line of the file holds, for values its control cannot take.
enum class LineKind { Tick, List, Text, Colour, Option };
LineKind Kind_of_line(int number) {
    if (number == 14 || number == 15 || number == 41 || number == 42) return LineKind::List;
    if ((number >= 16 && number <= 19) || (number >= 43 && number <= 49)) return LineKind::Text;
    if (number == 20 || number == 50) return LineKind::Colour;
    if (number >= 54) return LineKind::Option;
    return LineKind::Tick;
}

struct Started {
    std::string snapshot;
    std::vector<std::string> calls;
};

// Starts the tool in a folder holding this settings file (or none).
Started Start_with(const std::string* settings) {
    WorkingFolder folder;
    if (settings) folder.write("orvalinder.dat", *settings);
    Tool t;
    t.run.Start_up();
    return {Snapshot(t.dialog.state()), t.view.calls};
}

// The state that loading the given lines of a file leads to, in memory.
Started Loaded(const std::vector<std::string>& lines) {
    RecordingView view;
    DialogModel m(view);
    Settings_Load_bytes(m, Crlf(lines));
    return {Snapshot(m.state()), view.calls};
}

// A line that its control does not take counts as the end of the file: the lines before it
// are restored with the effects of their rules, the rest keep their start state.
TEST(DamagedSettings, ABadLineEndsTheLoadingWhereverItStands) {
    const std::vector<std::string> good = Lines(Rich_settings());
    ASSERT_EQ(good.size(), 62u);
    for (int number = 2; number <= 62; ++number) {
        std::vector<std::string> bad_values;
        switch (Kind_of_line(number)) {
            case LineKind::Tick:
                bad_values = {" 3 ", "-1 ", "\x82\x50", "1e999"};
                break;
            case LineKind::List:
                bad_values = {" 9 ", "-2 ", "one"};
                break;
            case LineKind::Text:
                bad_values = {std::string(2000, 'x'), std::string(2000, '1')};
                break;
            case LineKind::Colour:
                bad_values = {"-1 ", " 16777216 ", " 4294967551 ", "white"};
                break;
            case LineKind::Option:
                bad_values = {"Yes", "Tru", ""};
                break;
        }
        const std::vector<std::string> before(good.begin(), good.begin() + (number - 1));
        const Started expected = Loaded(before);
        for (const std::string& value : bad_values) {
            std::vector<std::string> lines = good;
            lines[static_cast<std::size_t>(number - 1)] = value;
            const std::string bytes = Crlf(lines);
            const Started started = Start_with(&bytes);
            const std::string what = "line " + std::to_string(number) + ": " + value.substr(0, 12) +
                                     " (" + std::to_string(value.size()) + " bytes)";
            EXPECT_EQ(started.snapshot, expected.snapshot) << what;
            EXPECT_EQ(started.calls.size(), expected.calls.size()) << what;
            EXPECT_TRUE(started.calls == expected.calls) << what;
        }
    }
}

TEST(DamagedSettings, OddFilesStartInTheRightState) {
    const std::string rich = Rich_settings();
    const Started start = Start_with(nullptr);
    const Started full = Loaded(Lines(rich));
    ASSERT_NE(full.snapshot, start.snapshot);

    std::string lf_only = rich;
    for (std::size_t p = lf_only.find('\r'); p != std::string::npos; p = lf_only.find('\r'))
        lf_only.erase(p, 1);
    std::string many_lines = rich;
    for (int i = 0; i < 100000; ++i) many_lines += "junk\r\n";
    std::vector<std::string> huge_field = Lines(rich);
    huge_field[45] = std::string(kTenMegabytes, '1');  // line 46, Text11(3)
    const std::vector<std::string> before_huge(huge_field.begin(), huge_field.begin() + 45);

    struct Row {
        const char* name;
        std::string bytes;
        Started expected;
    };
    const Row rows[] = {
        {"empty", "", start},
        {"line ends of LF only", lf_only, start},
        {"zero bytes", std::string(4096, '\0'), start},
        {"random bytes", Garbage(4096, 3), start},
        {"the word and random bytes", "orvalinder\r\n" + Garbage(4096, 4), start},
        {"many lines after the 62", many_lines, full},
        {"a value field of 10 MB", Crlf(huge_field), Loaded(before_huge)},
    };
    for (const Row& row : rows) {
        const Started started = Start_with(&row.bytes);
        EXPECT_EQ(started.snapshot, row.expected.snapshot) << row.name;
        EXPECT_EQ(started.calls.size(), row.expected.calls.size()) << row.name;
        EXPECT_TRUE(started.calls == row.expected.calls) << row.name;
    }

    // A folder in the place of the file.
    WorkingFolder folder;
    std::filesystem::create_directory(folder.path() / "orvalinder.dat");
    Tool t;
    t.run.Start_up();
    EXPECT_EQ(Snapshot(t.dialog.state()), start.snapshot);
    EXPECT_TRUE(t.view.calls.empty());
}

TEST(DamagedSettings, NonAsciiTextInValueFieldsIsFilteredAndTheRestLoads) {
    std::vector<std::string> lines = Lines(Rich_settings());
    lines[15] = "\x82\x50\x82\x51\x81\x44\x82\x54";  // "１２．５" in Shift_JIS: Text10(0)
    lines[18] = "1\xef\xbc\x92.5";                   // "1２.5" in UTF-8: Text10(3)
    lines[43] =
        "-\x83\x5c"
        "30";  // "-ソ30" in Shift_JIS: Text11(1)
    Tool t;
    {
        WorkingFolder folder;
        folder.write("orvalinder.dat", Crlf(lines));
        t.run.Start_up();
    }
    const DialogState& s = t.dialog.state();
    EXPECT_EQ(s.Text10[0].text, "");
    EXPECT_EQ(s.Text10[3].text, "1.5");
    EXPECT_EQ(s.Text11[1].text, "-30");
    // Loading went on to the last line.
    EXPECT_EQ(s.Check18.value, 1);
    EXPECT_TRUE(s.Option1[6]);
    EXPECT_EQ(t.view.count("beep"), 8 + 1 + 2);
}

// A number copied with its line end and pasted into a field keeps the line end: the fields of
// selection values take every character below 32. The saved file must still hold one value a
// line, and a value the loading takes, or every later control would load the wrong line.
TEST(DamagedSettings, PastedLineEndsAndLongValuesAreSavedSoThatTheFileLoadsBack) {
    RecordingView view;
    DialogModel m(view);
    m.set_check(Ctl::Check10, 0, 1);
    m.set_check(Ctl::Check11, 2, 1);
    m.set_check(Ctl::Check11, 4, 1);
    m.set_text(Ctl::Text10, 0, "5\r\n");
    m.set_text(Ctl::Text10, 3, "2\r3");
    m.set_check(Ctl::Check12, 0, 1);
    m.set_check(Ctl::Check13, 9, 1);
    m.set_text(Ctl::Text11, 6, std::string(3000, '7'));
    m.set_check(Ctl::Check18, 0, 1);
    ASSERT_EQ(m.state().Text10[0].text, "5\r\n");  // the filter lets it through

    const std::string saved = Settings_text(m.state());
    RecordingView loaded_view;
    DialogModel loaded(loaded_view);
    Settings_Load_bytes(loaded, saved);
    const DialogState& s = loaded.state();
    // What Val_Text reads of each value is kept: up to the first CR, and a thousand digits.
    EXPECT_EQ(s.Text10[0].text, "5");
    EXPECT_EQ(s.Text10[3].text, "2");
    EXPECT_EQ(s.Text11[6].text, std::string(1024, '7'));
    // The lines after them load as saved.
    EXPECT_EQ(s.Check13[9].value, 1);
    EXPECT_EQ(s.Check18.value, 1);
    EXPECT_EQ(Settings_text(s), saved);
}

}  // namespace
}  // namespace orv
