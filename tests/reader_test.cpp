// Tests of the interface file reader: attributes, stored elements, passed records, line ends,
// unexpected data, progress, and reading from the working folder.
#include "hostio/reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/run_state.h"
#include "hostio/record_syntax.h"
#include "hostio/writer.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Fixture;
using test::Lines;
using test::WorkingFolder;

// Every progress call as one line of text.
class RecordingProgress : public ReadProgress {
  public:
    void line_count(std::int32_t lines) override {
        calls.push_back("count " + std::to_string(lines));
    }
    void at_line(std::int32_t line_number, double body_count) override {
        calls.push_back("at " + std::to_string(line_number) + " body " + Num_Str(body_count));
    }
    void finished() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};

struct Read {
    RunState rs;
    ReadResult result;
};

Read read_bytes(const std::string& bytes) {
    Read r;
    r.rs.empty_lists();
    r.result = Read_interface_bytes(r.rs, bytes, nullptr);
    return r;
}

// A body after the header line "#" and the attributes lg1, ly3, lt2, lc5, lw4, pn6.
Read read_body(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"#", "lg1", "ly3", "lt2", "lc5", "lw4", "pn6"};
    all.insert(all.end(), lines.begin(), lines.end());
    return read_bytes(Crlf(all));
}

std::string attributes(const ReaderState& s) {
    return "lg" + Num_Str(static_cast<int>(s.Now_Lg)) + " ly" +
           Num_Str(static_cast<int>(s.Now_Ly)) + " lt" + Num_Str(static_cast<int>(s.Now_Lt)) +
           " lc[" + s.Now_Lc + "] lw" + Num_Str(static_cast<int>(s.Now_Lw)) + " pn" +
           Num_Str(static_cast<int>(s.Now_Pn));
}

std::string nums(std::initializer_list<double> values) {
    std::string s;
    for (double v : values) s += " " + Num_Str(v);
    return s;
}

std::string common(std::uint8_t Lg, std::uint8_t Ly, std::string_view Color) {
    return " lg" + Num_Str(static_cast<int>(Lg)) + " ly" + Num_Str(static_cast<int>(Ly)) + " c[" +
           std::string(Color) + "]";
}

// Every stored element, list by list, as "kind lg ly c[Color] ... numbers".
std::vector<std::string> stored(const RunState& rs) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= rs.En_Count; ++i) {
        const En_Rec& e = rs.En_List[i];
        out.push_back("En" + common(e.Lg, e.Ly, e.Color) + " lt" + Num_Str(static_cast<int>(e.Ty)) +
                      " lw" + Num_Str(static_cast<int>(e.lw)) + ":" + nums({e.x1, e.y1, e.Hankei}));
        if (e.Centre_Length > 0)
            out.back() +=
                " centre " + std::string(rs.Centre_Texts.text(e.Centre_At, e.Centre_Length));
    }
    struct ArcList {
        const char* name;
        const ElementList<Enko_Rec>& list;
        std::int32_t count;
    };
    for (const ArcList& l : {ArcList{"Enko", rs.Enko_List, rs.Enko_Count},
                             ArcList{"Daen", rs.Daen_List, rs.Daen_Count},
                             ArcList{"Daenko", rs.Daenko_List, rs.Daenko_Count}}) {
        for (std::int32_t i = 1; i <= l.count; ++i) {
            const Enko_Rec& e = l.list[i];
            out.push_back(l.name + common(e.Lg, e.Ly, e.Color) + " lt" +
                          Num_Str(static_cast<int>(e.Ty)) + " lw" +
                          Num_Str(static_cast<int>(e.lw)) + ":" +
                          nums({e.x1, e.y1, e.Hankei, e.S_kaku, e.E_kaku, e.Henpei, e.Katamuki}));
        }
    }
    for (std::int32_t i = 1; i <= rs.Ten_Count; ++i) {
        const Ten_Rec& e = rs.Ten_List[i];
        out.push_back("Ten" + common(e.Lg, e.Ly, e.Color) + ":" + nums({e.x1, e.y1}));
    }
    for (std::int32_t i = 1; i <= rs.Sc_Count; ++i) {
        const Sc_Rec& e = rs.Sc_List[i];
        out.push_back("Sc" + common(e.Lg, e.Ly, e.Color) + ":" +
                      nums({e.x1, e.y1, e.Hankei, e.Henpei, e.Katamuki, e.S_kaku, e.EnkoKaku}) +
                      " flag" + Num_Str(static_cast<int>(e.Flag)));
    }
    return out;
}

TEST(Reader, RecordsSplitAtEverySingleBlank) {
    struct Row {
        const char* line;
        const char* tokens;  // joined by "|"
    };
    const Row rows[] = {
        {"ci 1 2 3", "ci|1|2|3"},
        {"ci 1  2", "ci|1||2"},
        {"ci 1 2 ", "ci|1|2|"},
        {"ci", "ci"},
        {" a", "|a"},
        {"", ""},
    };
    for (const Row& row : rows) {
        syntax::TokenReader tokens(row.line);
        std::string joined(tokens.text());
        while (!tokens.at_end()) joined += "|" + std::string(tokens.text());
        EXPECT_EQ(joined, row.tokens) << row.line;
        EXPECT_EQ(tokens.text(), "") << row.line;  // past the end: empty tokens
    }
}

// The reader converts the plain spellings itself; every token must come out as To_Double
// reads it, to the bit (the sign of zero included), and fail where To_Double fails.
TEST(Reader, NumberTokensReadAsToDoubleReadsThem) {
    auto same = [](const std::string& token) {
        syntax::TokenReader tokens(token);
        double got = 0;
        const bool ok = tokens.number(got);
        const std::optional<double> expected = To_Double(token);
        if (ok != expected.has_value()) return false;
        return !ok || std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(*expected);
    };
    const char* rows[] = {
        "0",
        "-0",
        "1",
        "1.0",
        "1E0",
        "1e-005",
        "-2.5",
        "007",
        "0.5",
        "12345.678901234",
        "0.123456789012345",
        "-0.000000000001",
        "3640.00000000001",
        "6.28318530717959",
        "9007199254740992",
        "9007199254740993",
        "12345678901234567890123",
        "1,000",
        "&H10",
        "&hff",
        "\t5",
        "5.",
        ".5",
        "-.5",
        "+5",
        "5e",
        "--5",
        "-",
        "",
        "1e400",
        "1e-400",
        "0x10",
        "1.2.3",
        "5-",
        "1 ",
        "\x95\x5c",
    };
    for (const char* token : rows) EXPECT_TRUE(same(token)) << "[" << token << "]";

    // Random decimals of 1 to 20 digits with the point anywhere, and random doubles written
    // in full.
    std::mt19937_64 random(7);
    for (int i = 0; i < 50000; ++i) {
        std::string token = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        const int point = static_cast<int>(random() % static_cast<std::uint64_t>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) token += '.';
            token += static_cast<char>('0' + random() % 10);
        }
        ASSERT_TRUE(same(token)) << token;
        // The same with more of the record behind it, as most numbers stand: the reading looks
        // at several bytes at once and must stop at the blank.
        const std::string record = token + " 987654321 5";
        syntax::TokenReader followed(record);
        double first = 0;
        ASSERT_TRUE(followed.number(first)) << token;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(first),
                  std::bit_cast<std::uint64_t>(*To_Double(token)))
            << token;
        char buf[400];
        const double v = std::bit_cast<double>(random());
        const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        ASSERT_EQ(written.ec, std::errc());
        token.assign(buf, written.ptr);
        ASSERT_TRUE(same(token)) << token;
    }
}

TEST(Reader, HeaderKeepsOnlyAttributesAndFontLines) {
    Read r = read_bytes(Crlf({"hq", "lg1", "ly2", "cn\"$<Arial>", "#x", "ci 0 0 10"}));
    ASSERT_EQ(r.result.status, ReadStatus::Ok);
    // hq and #x are lost; the "cn" line comes without attribute lines.
    EXPECT_EQ(r.rs.Other_Text, Crlf({"cn\"$<Arial>"}));
    EXPECT_EQ(stored(r.rs), (std::vector<std::string>{"En lg1 ly2 c[] lt0 lw0: 0 0 10"}));
    EXPECT_TRUE(r.rs.reader.Body_Flag);
}

TEST(Reader, AttributeLinesSetTheCurrentAttributes) {
    struct Row {
        std::vector<std::string> lines;
        const char* expected;
    };
    const Row rows[] = {
        {{}, "lg1 ly3 lt2 lc[5] lw4 pn6"},
        {{"lyA"}, "lg1 ly10 lt2 lc[5] lw4 pn6"},
        {{"lya"}, "lg1 ly10 lt2 lc[5] lw4 pn6"},
        {{"lyff"}, "lg1 ly255 lt2 lc[5] lw4 pn6"},
        {{"ly"}, "lg1 ly0 lt2 lc[5] lw4 pn6"},
        {{"lg1f"}, "lg31 ly3 lt2 lc[5] lw4 pn6"},
        {{"lc"}, "lg1 ly3 lt2 lc[] lw4 pn6"},
        {{"lc10 255"}, "lg1 ly3 lt2 lc[10 255] lw4 pn6"},
        {{"lc 7 "}, "lg1 ly3 lt2 lc[ 7 ] lw4 pn6"},
        {{"lt9"}, "lg1 ly3 lt9 lc[5] lw4 pn6"},
        {{"lt2.5"}, "lg1 ly3 lt2 lc[5] lw4 pn6"},  // half to even
        {{"lw-3"}, "lg1 ly3 lt2 lc[5] lw-3 pn6"},
        {{"lw32767"}, "lg1 ly3 lt2 lc[5] lw32767 pn6"},
        {{"pn1"}, "lg1 ly3 lt2 lc[5] lw4 pn1"},
        {{"pn"}, "lg1 ly3 lt2 lc[5] lw4 pn0"},
        {{"ly1", "ly2"}, "lg1 ly2 lt2 lc[5] lw4 pn6"},
        // One or two digits, the usual texts, and the texts beside them that are read the
        // general way.
        {{"ly0"}, "lg1 ly0 lt2 lc[5] lw4 pn6"},
        {{"lyF"}, "lg1 ly15 lt2 lc[5] lw4 pn6"},
        {{"ly0a"}, "lg1 ly10 lt2 lc[5] lw4 pn6"},
        {{"lyA0"}, "lg1 ly160 lt2 lc[5] lw4 pn6"},
        {{"lyFf"}, "lg1 ly255 lt2 lc[5] lw4 pn6"},
        {{"ly0ff"}, "lg1 ly255 lt2 lc[5] lw4 pn6"},
        {{"ly f"}, "lg1 ly15 lt2 lc[5] lw4 pn6"},
        {{"lyg"}, "lg1 ly0 lt2 lc[5] lw4 pn6"},
        {{"ly1g"}, "lg1 ly1 lt2 lc[5] lw4 pn6"},
        {{"lg9E"}, "lg158 ly3 lt2 lc[5] lw4 pn6"},
        {{"lt05"}, "lg1 ly3 lt5 lc[5] lw4 pn6"},
        {{"lt12"}, "lg1 ly3 lt12 lc[5] lw4 pn6"},
        {{"lt 7"}, "lg1 ly3 lt7 lc[5] lw4 pn6"},
        {{"lt7 "}, "lg1 ly3 lt7 lc[5] lw4 pn6"},
        {{"lt1a"}, "lg1 ly3 lt1 lc[5] lw4 pn6"},
        {{"lt-"}, "lg1 ly3 lt0 lc[5] lw4 pn6"},
        {{"lw0"}, "lg1 ly3 lt2 lc[5] lw0 pn6"},
        {{"lw99"}, "lg1 ly3 lt2 lc[5] lw99 pn6"},
        {{"lw123"}, "lg1 ly3 lt2 lc[5] lw123 pn6"},
        {{"lw1E1"}, "lg1 ly3 lt2 lc[5] lw10 pn6"},
        {{"pn09"}, "lg1 ly3 lt2 lc[5] lw4 pn9"},
        {{"pn38"}, "lg1 ly3 lt2 lc[5] lw4 pn38"},
    };
    for (const Row& row : rows) {
        Read r = read_body(row.lines);
        ASSERT_EQ(r.result.status, ReadStatus::Ok) << row.expected;
        EXPECT_EQ(attributes(r.rs.reader), row.expected) << row.lines.size();
        EXPECT_EQ(r.rs.Other_Text, "") << row.expected;  // attribute lines are never passed
    }
}

TEST(Reader, AttributesCarryOverFromTheHeaderIntoTheBody) {
    Read r = read_bytes(Crlf({"lg2", "ly5", "lc3", "lt1", "lw2", "pn4", "#", "ly6", " 1 2 3 4"}));
    ASSERT_EQ(r.result.status, ReadStatus::Ok);
    EXPECT_EQ(attributes(r.rs.reader), "lg2 ly6 lt1 lc[3] lw2 pn4");
    EXPECT_EQ(r.rs.Other_Text, Crlf({"ly6", "lt1", "lc3", " 1 2 3 4"}));
}

TEST(Reader, ElementRecordsAreStoredWithTheCurrentAttributes) {
    struct Row {
        const char* line;
        const char* expected;
    };
    const Row rows[] = {
        {"ci 1 2 3", "En lg1 ly3 c[5] lt2 lw4: 1 2 3"},
        {"ci -2.5 1E-05 1e+3", "En lg1 ly3 c[5] lt2 lw4: -2.5 1E-05 1000"},
        {"ci 0 0 5 0 1.5 1 0", "Enko lg1 ly3 c[5] lt2 lw4: 0 0 5 0 1.5 1 0"},
        {"ci 0 0 5 0 0 0.5 0", "Daen lg1 ly3 c[5] lt2 lw4: 0 0 5 0 0 0.5 0"},
        {"ci 0 0 5 0 1.5 0.5 0", "Daenko lg1 ly3 c[5] lt2 lw4: 0 0 5 0 1.5 0.5 0"},
        // The angles are compared as texts, the flatness as a value.
        {"ci 0 0 5 0 0.0 1 0", "Enko lg1 ly3 c[5] lt2 lw4: 0 0 5 0 0 1 0"},
        {"ci 0 0 5 30 60 1E0 0", "Enko lg1 ly3 c[5] lt2 lw4: 0 0 5 30 60 1 0"},
        {"ci 0 0 5 90 90 1.0001 -0", "Daen lg1 ly3 c[5] lt2 lw4: 0 0 5 90 90 1.0001 0"},
        {"ci 1 2 3 10 350 0.4 22.5", "Daenko lg1 ly3 c[5] lt2 lw4: 1 2 3 10 350 0.4 22.5"},
        {"pt 3 4 9", "Ten lg1 ly3 c[6]: 3 4"},
        {"pt 1e-005 -0", "Ten lg1 ly3 c[6]: 1E-05 0"},
        {"sc 0 0 5 1 0 0 6.28318530717959 100",
         "Sc lg1 ly3 c[5]: 0 0 5 1 0 0 6.28318530717959 flag100"},
        {"sc 0 0 5 1 0 0 6.28318530717959 100.0",
         "Sc lg1 ly3 c[5]: 0 0 5 1 0 0 6.28318530717959 flag100"},
        {"sc 1 2 3 0.5 0.785398163397448 0 6.28318530717959 1E2 more",
         "Sc lg1 ly3 c[5]: 1 2 3 0.5 0.785398163397448 0 6.28318530717959 flag100"},
        // The host's other spellings, and the longest numbers of the usual shape beside them.
        {"ci 2969.0 -0 1E-05", "En lg1 ly3 c[5] lt2 lw4: 2969 0 1E-05"},
        {"ci 1234567.123456789 2 3", "En lg1 ly3 c[5] lt2 lw4: 1234567.12345679 2 3"},
        {"ci -1234567.12345678 0.00012345678901 99999.9999999999",
         "En lg1 ly3 c[5] lt2 lw4: -1234567.12345678 0.00012345678901 99999.9999999999"},
        {"ci 12345678.5 -98765432 0.1234567890123",
         "En lg1 ly3 c[5] lt2 lw4: 12345678.5 -98765432 0.1234567890123"},
        {"ci 0.0001 -0.5 7.000000000000001", "En lg1 ly3 c[5] lt2 lw4: 0.0001 -0.5 7"},
        {"ci 0.00001 10.50 -0.0", "En lg1 ly3 c[5] lt2 lw4: 1E-05 10.5 0"},
        {"ci 1 2 3 4 5 0.123456789012345 -9.87654321",
         "Daenko lg1 ly3 c[5] lt2 lw4: 1 2 3 4 5 "
         "0.123456789012345 -9.87654321"},
    };
    // Each record as the file's last line, and with more lines after it, whose bytes a number
    // may be read ahead into (the next line begins with digits).
    for (const Row& row : rows) {
        for (const bool last : {true, false}) {
            Read r = last ? read_body({row.line})
                          : read_body({row.line, "lc5", "lc98765432109876543210.5"});
            ASSERT_EQ(r.result.status, ReadStatus::Ok) << row.line;
            EXPECT_EQ(stored(r.rs), std::vector<std::string>{row.expected}) << row.line << last;
            EXPECT_EQ(r.rs.Other_Text, "") << row.line;
        }
    }
}

TEST(Reader, PointsTakeTheCurrentPointKindAsTheirColour) {
    Read r = read_body({"pt 0 0", "pn1", "pt 3 4", "lc9", "pt 5 6"});
    ASSERT_EQ(r.result.status, ReadStatus::Ok);
    EXPECT_EQ(stored(r.rs),
              (std::vector<std::string>{"Ten lg1 ly3 c[6]: 0 0", "Ten lg1 ly3 c[1]: 3 4",
                                        "Ten lg1 ly3 c[1]: 5 6"}));
}

TEST(Reader, PassedRecordsGetTheAttributeLinesOfTheirRow) {
    // Read under lg1, ly3, lt2, lc5, lw4.
    const std::vector<std::string> with_group = {"lg1", "ly3"};
    const std::vector<std::string> with_colour = {"ly3", "lc5"};
    const std::vector<std::string> segment = {"ly3", "lt2", "lc5"};
    const std::vector<std::string> alone = {};
    const std::vector<std::string> arc = {"ly3", "lt2", "lc5", "lw4"};
    struct Row {
        const char* line;
        const std::vector<std::string>& before;
    };
    const Row rows[] = {
        {"cn3", with_group},
        {"cn\"$<MS \x83\x53\x83\x56\x83\x62\x83\x4e>", with_group},
        {"ch 0 0 2600 0 \"\x95\x5c\x8e\xa6", with_group},
        {"cv 4000 0 0 -2100 \"A", with_group},
        {"cs 1 2 3 4", with_group},
        {"cr 1 2 3 4", with_group},
        {"co 1 2 3 4", with_group},
        {"cp 1 2 3 4", with_group},
        {"ct 1 2 3 4", with_group},
        {"cz 1 2 3 4", with_group},
        {"c2 1 2 3 4", with_group},
        {"sl -910 -910 910 -910 0 910", with_colour},
        {"sg 1 2 3", with_colour},
        {"sc 0 0 5 1 0 0 3 5", with_colour},
        {"sc 0 0 5 1 0 0 3 99.9", with_colour},
        {" 0 0 10 10", segment},
        {"  x", segment},
        {"#", alone},
        {"z1", alone},
        {"z2 a", alone},
        {"z3", alone},
        {"z4", alone},
        {"BL 1 2", alone},
        {"pl", alone},
        {"msg", alone},
        {"msgbox \x83\x5c", alone},
        // A 7-number circle record of flatness 1 with equal angle texts fits no list; the host
        // would lose it if it were dropped, so it goes back as read with its attributes.
        {"ci 0 0 5 90 90 1 0", arc},
        {"ci 0 0 5 0 0 1.0 15", arc},
    };
    for (const Row& row : rows) {
        Read r = read_body({row.line});
        ASSERT_EQ(r.result.status, ReadStatus::Ok) << row.line;
        std::vector<std::string> expected = row.before;
        expected.push_back(row.line);
        EXPECT_EQ(r.rs.Other_Text, Crlf(expected)) << row.line;
        EXPECT_TRUE(stored(r.rs).empty()) << row.line;
    }
}

TEST(Reader, PassedRecordsKeepTheirOrderAndFreshAttributes) {
    Read r = read_bytes(Crlf({"#", "ly3", "lt2", "lc5", " 0 0 10 10", "ci 0 0 1", "lc", " 1 1 2 2",
                              "lyA", "lg1", "msg1", "lya", "cn1"}));
    ASSERT_EQ(r.result.status, ReadStatus::Ok);
    EXPECT_EQ(Lines(r.rs.Other_Text),
              (std::vector<std::string>{"ly3", "lt2", "lc5", " 0 0 10 10", "ly3", "lt2", "lc",
                                        " 1 1 2 2", "msg1", "lg1", "lya", "cn1"}));

    // A colour text of any length comes with every record after it.
    const std::string colour = "lc" + std::string(100, '7');
    Read long_colour = read_bytes(Crlf({"#", "ly3", "lt2", colour, " 0 0 10 10", "sg 1 2 3"}));
    ASSERT_EQ(long_colour.result.status, ReadStatus::Ok);
    EXPECT_EQ(
        Lines(long_colour.rs.Other_Text),
        (std::vector<std::string>{"ly3", "lt2", colour, " 0 0 10 10", "ly3", colour, "sg 1 2 3"}));
}

TEST(Reader, UnexpectedDataStopsAtTheOffendingLine) {
    const char* rows[] = {
        "",
        "hq",
        "LY1",
        "#1",
        "c",
        "mg",
        "ms",
        "z5",
        "ci",
        "ci 1 2",
        "ci 1 2 3 ",  // a blank at the end is a fourth, empty token
        "ci 1  2 3",
        "ci 1 2 3 4 5",
        "ci 1 2 3 4 5 6 7 8",
        "ci 1 2 x",
        "ci 1 2 3mm",
        "ci 0 0 5 0 0 one 0",
        "ci 0 0 5 90 90 1 x",  // checked before it is passed on
        "ci 1 2 3\nci 4 5 6",  // a lone LF is a byte of its line
        "pt",
        "pt 1",
        "pt 1 x",
        "pt  1 2",
        "sc 0 0 5 1 0 0 6.28",
        "sc 0 0 5 1 0 0 6.28 x",
        "sc 0 0 5 1 0 0 x 100",
        "ly100",  // 256 is no layer
        "lyFFFF",
        "lg100",
        "lt256",
        "lw32768",
        "pn-1",
        "pn300",
    };
    for (const char* line : rows) {
        Read r = read_body({"ci 7 8 9", line, "ci 1 1 1"});
        EXPECT_EQ(r.result.status, ReadStatus::UnexpectedData) << line;
        EXPECT_EQ(r.result.bad_line, line);
        // Nothing after the offending line is read.
        EXPECT_EQ(r.rs.En_Count, 1) << line;
    }
}

TEST(Reader, AttributeValuesOutOfRangeInTheHeaderAreUnexpectedToo) {
    Read r = read_bytes(Crlf({"hq", "ly100", "#", "ci 0 0 1"}));
    EXPECT_EQ(r.result.status, ReadStatus::UnexpectedData);
    EXPECT_EQ(r.result.bad_line, "ly100");
    // Unknown header lines are dropped without a message.
    r = read_bytes(Crlf({"hq", "LY1", "", "hs 1 100", "#", "ci 0 0 1"}));
    EXPECT_EQ(r.result.status, ReadStatus::Ok);
}

// Without the line "#" nothing would reach the result, and the host would delete every
// selected figure: such a file is not read. An empty file is read, as nothing.
TEST(Reader, AFileWithoutTheLineHashIsUnexpectedData) {
    for (const std::string& bytes :
         {Crlf({"hq", "lg1", "ly2", "cn\"$<Arial>"}), Crlf({"hq", "ci 1 2 3", " 0 0 1 1"}),
          std::string("hq lg1 # ci 1 2 3"), std::string("\r\n")}) {
        Read r = read_bytes(bytes);
        EXPECT_EQ(r.result.status, ReadStatus::UnexpectedData) << bytes;
        EXPECT_EQ(r.result.bad_line, "") << bytes;
        EXPECT_EQ(r.result.error, "ヘッダの終わりを示す「#」の行がありません。") << bytes;
    }
    EXPECT_EQ(read_bytes("").result.status, ReadStatus::Ok);
    EXPECT_EQ(read_bytes(Crlf({"hq", "lg1", "#"})).result.status, ReadStatus::Ok);
}

TEST(Reader, LinesEndAtCrLfOrALoneCr) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string other;
        int lines;
    };
    const Row rows[] = {
        {"CR LF", "#\r\nmsg1\r\nmsg2\r\n", "msg1\r\nmsg2\r\n", 3},
        {"lone CR", "#\rmsg1\rmsg2\r", "msg1\r\nmsg2\r\n", 3},
        {"no final line end", "#\r\nmsg1\r\nmsg2", "msg1\r\nmsg2\r\n", 3},
        {"mixed", "#\rmsg1\r\nmsg2", "msg1\r\nmsg2\r\n", 3},
        {"lone LF inside", "#\r\nmsg1\nmsg2\r\n", "msg1\nmsg2\r\n", 2},
        {"lone LF at the end", "#\r\nmsg1\n", "msg1\n\r\n", 2},
        {"LF CR", "#\n\rmsg1", "msg1\r\n", 2},  // "#" and LF form the header's last line
        {"empty file", "", "", 0},
    };
    for (const Row& row : rows) {
        RunState rs;
        rs.empty_lists();
        RecordingProgress progress;
        ReadResult r = Read_interface_bytes(rs, row.bytes, &progress);
        ASSERT_EQ(r.status, ReadStatus::Ok) << row.name;
        EXPECT_EQ(rs.Other_Text, row.other) << row.name;
        ASSERT_FALSE(progress.calls.empty());
        EXPECT_EQ(progress.calls.front(), "count " + std::to_string(row.lines)) << row.name;
    }
    // Line ends are looked for 64 bytes at a time: every length of line from 3 to 140 bytes,
    // after a start of every length up to 64, puts a CR and a CR LF on each side of those
    // boundaries, and the last bytes of the file fall short of a whole block.
    for (std::size_t first = 1; first <= 64; ++first) {
        std::string bytes = "#\r\nmsg" + std::string(first, 'a') + "\r\n";
        std::string other = "msg" + std::string(first, 'a') + "\r\n";
        int lines = 2;
        for (std::size_t length = 3; length <= 140; ++length) {
            const std::string line =
                "msg" + std::string(length - 3, static_cast<char>('a' + length % 26));
            bytes += line + (length % 3 == 0 ? "\r" : "\r\n");
            other += line + "\r\n";
            ++lines;
        }
        bytes += "msg-last";  // no line end
        other += "msg-last\r\n";
        ++lines;
        RunState rs;
        rs.empty_lists();
        RecordingProgress progress;
        ASSERT_EQ(Read_interface_bytes(rs, bytes, &progress).status, ReadStatus::Ok) << first;
        EXPECT_EQ(rs.Other_Text, other) << first;
        ASSERT_FALSE(progress.calls.empty());
        EXPECT_EQ(progress.calls.front(), "count " + std::to_string(lines)) << first;
    }
    // A CR CR LF is a line end, an empty line and a line end: unexpected in the body.
    Read r = read_bytes("#\r\nmsg1\r\r\nmsg2\r\n");
    EXPECT_EQ(r.result.status, ReadStatus::UnexpectedData);
    EXPECT_EQ(r.result.bad_line, "");
    EXPECT_EQ(r.rs.Other_Text, "msg1\r\n");
}

// Where reading stops on unexpected data, the last progress names the offending line and the
// body count with it, however far from a regular report it stands, and nothing follows.
TEST(Reader, ProgressEndsAtTheLineWhereReadingStops) {
    auto body_of = [](int lines) {
        std::string bytes;
        for (int i = 0; i < lines; ++i) bytes += "msg\r\n";
        return bytes;
    };
    struct Row {
        const char* name;
        std::string bytes;
        const char* last;
    };
    const Row rows[] = {
        {"34th body line", "hq\r\n#\r\n" + body_of(33) + "zz\r\n" + body_of(3), "at 36 body 34"},
        {"first body line", "hq\r\n#\r\nzz\r\nmsg\r\n", "at 3 body 1"},
        {"past a regular report", "#\r\n" + body_of(5000) + "ci 1 2\r\n", "at 5002 body 5001"},
        {"NUL in the body", std::string("#\r\nmsg\r\nmsg\0\r\nmsg\r\n", 19), "at 3 body 2"},
        {"NUL in the header", std::string("hq\r\nhk\0\r\n#\r\nmsg\r\n", 17), "at 2 body 0"},
        {"no line #", "hq\r\nlg1\r\nci 1 2 3\r\n", "at 3 body 0"},
    };
    for (const Row& row : rows) {
        for (unsigned workers : {1u, 3u}) {
            RunState rs;
            rs.empty_lists();
            rs.Share.workers = workers;
            rs.Share.min_part_bytes = 1;
            RecordingProgress progress;
            ASSERT_EQ(Read_interface_bytes(rs, row.bytes, &progress).status,
                      ReadStatus::UnexpectedData)
                << row.name;
            ASSERT_FALSE(progress.calls.empty()) << row.name;
            EXPECT_EQ(progress.calls.back(), row.last) << row.name << ", " << workers << " parts";
        }
    }
}

TEST(Reader, ProgressIsShownEveryFewThousandLinesAndAtTheLast) {
    RunState rs;
    rs.empty_lists();
    RecordingProgress progress;
    std::string bytes = "hq\r\n#\r\n";
    for (int i = 0; i < 9998; ++i) bytes += "msg\r\n";
    ASSERT_EQ(Read_interface_bytes(rs, bytes, &progress).status, ReadStatus::Ok);
    // The body count runs behind the line number by the two header lines.
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"count 10000", "at 4096 body 4094", "at 8192 body 8190",
                                        "at 10000 body 9998", "finished"}));

    progress.calls.clear();
    RunState small;
    small.empty_lists();
    ASSERT_EQ(Read_interface_bytes(small, Crlf({"#", "ci 0 0 1", "msg"}), &progress).status,
              ReadStatus::Ok);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"count 3", "at 3 body 2", "finished"}));

    progress.calls.clear();
    RunState empty;
    empty.empty_lists();
    ASSERT_EQ(Read_interface_bytes(empty, "", &progress).status, ReadStatus::Ok);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"count 0", "finished"}));
}

TEST(Reader, ShiftJisLinesArePassedOnByteForByte) {
    Read r = read_bytes(Fixture("reader-shift-jis-passed.txt"));
    ASSERT_EQ(r.result.status, ReadStatus::Ok);
    // Second bytes 0x5C, trailing blanks and half-width kana survive unchanged.
    EXPECT_EQ(Result_text(r.rs, 0, 0), Fixture("writer-shift-jis-passed-result.txt"));
}

TEST(Reader, HostFixturesFillTheLists) {
    struct Row {
        const char* fixture;
        std::int32_t En, Enko, Daen, Daenko, Ten, Sc;
        std::size_t passed_lines;
    };
    const Row rows[] = {
        {"circles-arcs-ellipses.txt", 3, 7, 0, 5, 0, 0, 2},
        {"points.txt", 1, 0, 0, 0, 10, 0, 2 + 4},
        {"solids.txt", 2, 0, 0, 0, 0, 4, 2 + 4 * 3 + 3 * 3},
    };
    for (const Row& row : rows) {
        Read r = read_bytes(Fixture(row.fixture));
        ASSERT_EQ(r.result.status, ReadStatus::Ok) << row.fixture;
        EXPECT_EQ(r.rs.En_Count, row.En) << row.fixture;
        EXPECT_EQ(r.rs.Enko_Count, row.Enko) << row.fixture;
        EXPECT_EQ(r.rs.Daen_Count, row.Daen) << row.fixture;
        EXPECT_EQ(r.rs.Daenko_Count, row.Daenko) << row.fixture;
        EXPECT_EQ(r.rs.Ten_Count, row.Ten) << row.fixture;
        EXPECT_EQ(r.rs.Sc_Count, row.Sc) << row.fixture;
        EXPECT_EQ(Lines(r.rs.Other_Text).size(), row.passed_lines) << row.fixture;
    }
}

TEST(Reader, TextRecordsOfTheHostFixtureComeBackUnchanged) {
    const std::string bytes = Fixture("text-and-fonts.txt");
    Read r = read_bytes(bytes);
    ASSERT_EQ(r.result.status, ReadStatus::Ok);
    std::vector<std::string> expected;
    bool body = false;
    for (const std::string& line : Lines(bytes)) {
        if (!body) {
            if (line.rfind("cn", 0) == 0) expected.push_back(line);
            body = line[0] == '#';
            continue;
        }
        if (line.rfind("ch", 0) == 0 || line.rfind("cv", 0) == 0 || line.rfind("cn", 0) == 0) {
            expected.push_back("lg3");
            expected.push_back("ly0");
            expected.push_back(line);
        }
    }
    EXPECT_EQ(Lines(r.rs.Other_Text), expected);
    EXPECT_EQ(stored(r.rs), (std::vector<std::string>{"En lg3 ly0 c[1] lt1 lw0: 5000 -3000 300"}));
}

TEST(Reader, ReadsTheInterfaceFileOfTheWorkingFolder) {
    WorkingFolder folder;
    const std::string bytes = Fixture("reader-shift-jis-passed.txt");
    folder.write("jwc_temp.txt", bytes);
    RunState rs;
    rs.empty_lists();
    RecordingProgress progress;
    ReadResult r = Jwc_temp_read(rs, progress);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(Result_text(rs, 0, 0), Fixture("writer-shift-jis-passed-result.txt"));
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"count 19", "at 19 body 10", "finished"}));
}

TEST(Reader, MissingOrUnreadableInterfaceFileIsAFileError) {
    WorkingFolder folder;
    RunState rs;
    rs.empty_lists();
    RecordingProgress progress;
    ReadResult r = Jwc_temp_read(rs, progress);
    EXPECT_EQ(r.status, ReadStatus::FileError);
    EXPECT_EQ(r.error, "「jwc_temp.txt」を読み込めませんでした。\r\nファイルが見つかりません。");
    EXPECT_TRUE(progress.calls.empty());

    std::filesystem::create_directory(folder.path() / "jwc_temp.txt");
    r = Jwc_temp_read(rs, progress);
    EXPECT_EQ(r.status, ReadStatus::FileError);
    EXPECT_EQ(r.error.rfind("「jwc_temp.txt」を読み込めませんでした。\r\n", 0), 0u) << r.error;
}

// Files of some megabytes read from the working folder in parts of 1 MB read as they do from
// memory in one: a CR LF or a lone CR where one part ends and the next begins, and a line
// longer than a part.
TEST(Reader, LargeFilesReadAsTheyDoFromMemory) {
    constexpr std::size_t kBlock = std::size_t{2} << 20;
    auto check = [](const std::string& bytes, int lines, const std::string& name) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", bytes);
        RunState rs;
        rs.empty_lists();
        rs.Share.workers = 4;
        rs.Share.min_part_bytes = std::size_t{1} << 20;
        RecordingProgress progress;
        ASSERT_EQ(Jwc_temp_read(rs, progress).status, ReadStatus::Ok) << name;
        Read expected = read_bytes(bytes);
        ASSERT_EQ(expected.result.status, ReadStatus::Ok) << name;
        EXPECT_TRUE(rs.Other_Text == expected.rs.Other_Text) << name;
        EXPECT_EQ(stored(rs), (std::vector<std::string>{"En lg0 ly0 c[] lt0 lw0: 1 2 3"})) << name;
        EXPECT_EQ(progress.calls.front(), "count " + std::to_string(lines)) << name;
    };
    for (std::size_t cr_at : {kBlock - 2, kBlock - 1, kBlock, kBlock + 1}) {
        for (const char* line_end : {"\r\n", "\r"}) {
            std::string bytes = "#\r\nmsg";
            bytes.append(cr_at - bytes.size(), 'x');
            bytes += line_end;
            bytes += "msg2\r\nci 1 2 3";
            check(bytes, 4, "CR at " + std::to_string(cr_at) + (line_end[1] ? " LF" : ""));
        }
    }
    // A line longer than a block, then a CR LF across the end of the grown block.
    std::string bytes = "#\r\nmsg" + std::string(kBlock + 100, 'y') + "\r\n";
    bytes += "msg";
    bytes.append(2 * kBlock - 1 - bytes.size(), 'z');
    bytes += "\r\nmsg2\r\nci 1 2 3\r\n";
    check(bytes, 5, "long line");
}

// A kind that goes back as it was read gives the result that storing it and writing it back
// gives: lines whose numbers are all spelled as Num_Str writes them go back as they are, the
// others are formatted from their values, and bad lines are bad either way.
TEST(Reader, KindsKeptAsReadComeBackAsStoredOnesWould) {
    const char* const records[] = {
        "ci 1 2 3",
        "ci -0 2 3",
        "ci 1 2 3.50",
        "ci 0 0 5 0 90 1 0",
        "ci 0 0 5 0 90 1.0 0",
        "ci 0 0 5 0 0 1 0",
        "ci 0 0 5 0 0 0.5 0",
        "ci 0 0 5 10 20 0.5 30",
        "ci 0 0 5 10 20 5E-01 30",
        "pt 1 2",
        "pt 1 2 3",
        "pt 1e-005 2",
        "sc 0 0 5 1 0 0 6.28318530717959 100",
        "sc 0 0 5 1 0 0 6.28318530717959 100.0",
        "sc 0 0 5 1 0 0 6.28318530717959 100 7",
        "sc 0 0 5 1 0 0 6.28318530717959 5",
        "ci 1  2 3",
        "ci 1 2 3 ",
        "ci 1\t2 3",
        "ci 2969.0 1 2",
        "ci 2969.0 -3.0 0.0",
        "ci 1 -3.0 2.0",
        "ci -0.0 1.0 2",
        "ci -.0 1.0 2",
        "ci 007.0 1 +5.0",
        "ci 123456789012345.0 -999999999999999.0 1234567890123456.0",
        "ci 0.0 0 5 0.0 0 1.0 0",
        "ci 0 0 5.0 90.0 90.0 1 0.0",
        "ci 1.0 2.0 5 10 20 0.5 30.0",
        "pt 5.0 -2.0",
        "pt 0.0 7",
        "sc 1.0 2.0 5.0 1 0 0 6.28318530717959 100.0",
        "ci 1234567.123456789 2 3",
        "ci -1234567.12345678 0.00012345678901 99999.9999999999",
        "ci 0 0 5 1.5 1.50 1 0.1234567890123456",
        "pt -0 0.00010",
        "pt 1",
        "ci",
    };
    // Each as the last line, with and without its CR LF, and with lines after it.
    const std::string after = "\r\nlc5\r\n12345678901234567890123456789012\r\n";
    for (const char* record : records) {
        for (const std::string& end : {std::string("\r\n"), std::string(), "\r\n" + after}) {
            const std::string bytes = Crlf({"#", "ly3", "lc5", "lt2", "lw4", "pn6"}) + record + end;
            RunState stored;
            stored.empty_lists();
            const ReadResult a = Read_interface_bytes(stored, bytes, nullptr);
            RunState kept;
            kept.empty_lists();
            kept.Keep_As_Read.fill(true);
            const ReadResult b = Read_interface_bytes(kept, bytes, nullptr);
            ASSERT_EQ(a.status, b.status) << record;
            if (a.status != ReadStatus::Ok) continue;
            EXPECT_EQ(Result_text(kept, 0, 0), Result_text(stored, 0, 0)) << record;
        }
    }
}

// The attribute lines before each passed record are those of the attributes in force, written
// as the record syntax writes them, however the attributes change from record to record: every
// attribute at its edges (colours about the lengths where the reader keeps a line in a room of
// its own, 64 bytes, and far beyond), spelled in every way the reader takes (upper-case
// hexadecimal, leading zeros), each record kind with its own lines, read whole and in parts.
TEST(Reader, PassedRecordsHaveTheAttributeLinesInForce) {
    std::mt19937 random(21);
    const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::size_t kColourLengths[] = {0, 1, 2, 15, 16, 17, 59, 60, 61, 63, 64, 65, 66, 200};
    // A record of each kind of prefix, and the order of its attribute lines.
    const struct {
        const char* line;
        std::string_view order;
    } kRecords[] = {
        {"cn\"$<MS>", syntax::kPassedGroupLines},    {"ch 1 2 3 4 \"x", syntax::kPassedGroupLines},
        {" 0 0 10 10", syntax::kSegmentLines},       {"sl 1 2", syntax::kSolidLines},
        {"sc 0 0 5 1 0 0 6 5", syntax::kSolidLines}, {"ci 0 0 5 0 0 1 0", syntax::kElementLines},
    };
    std::string bytes = "#\r\n";
    std::string expected;
    std::uint8_t lg = 0, ly = 0, lt = 0, pn = 0;
    std::int16_t lw = 0;
    std::string lc;
    const auto hex = [&](unsigned value) {
        char text[8];
        std::snprintf(text, sizeof text, pick(2) ? "%X" : "%02x", value);
        return std::string(text);
    };
    for (int i = 0; i < 6000; ++i) {
        switch (pick(12)) {
            case 0:
                lg = static_cast<std::uint8_t>(pick(2) ? pick(16) : 255 - pick(2));
                bytes += "lg" + hex(lg) + "\r\n";
                break;
            case 1:
                ly = static_cast<std::uint8_t>(pick(2) ? pick(16) : 255 - pick(2));
                bytes += "ly" + hex(ly) + "\r\n";
                break;
            case 2:
            case 3: {
                const std::size_t length = kColourLengths[pick(std::size(kColourLengths))];
                lc.clear();
                for (std::size_t k = 0; k < length; ++k) lc += static_cast<char>('0' + pick(10));
                bytes += "lc" + lc + "\r\n";
                break;
            }
            case 4:
                lt = static_cast<std::uint8_t>(pick(2) ? pick(10) : 255 - pick(2));
                bytes += "lt" + std::string(pick(4) == 0 ? "00" : "") + std::to_string(lt) + "\r\n";
                break;
            case 5:
                lw = static_cast<std::int16_t>(pick(2)   ? static_cast<int>(pick(10))
                                               : pick(2) ? 32767
                                                         : -32768);
                bytes += "lw" + std::to_string(lw) + "\r\n";
                break;
            case 6:
                pn = static_cast<std::uint8_t>(pick(2) ? pick(10) : 255);
                bytes += "pn" + std::to_string(pn) + "\r\n";
                break;
            default: {
                const auto& record = kRecords[pick(std::size(kRecords))];
                bytes += std::string(record.line) + "\r\n";
                const std::string pn_text = Num_Str(static_cast<int>(pn));
                syntax::Append_attribute_lines(
                    expected, record.order,
                    {.lg = lg, .ly = ly, .lt = lt, .lc = lc, .lw = lw, .pn = pn_text});
                expected += std::string(record.line) + "\r\n";
                break;
            }
        }
    }
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(workers) + " parts");
        RunState rs;
        rs.empty_lists();
        rs.Share.workers = workers;
        rs.Share.min_part_bytes = 1;
        ASSERT_EQ(Read_interface_bytes(rs, bytes, nullptr).status, ReadStatus::Ok);
        EXPECT_TRUE(rs.Other_Text == expected);
    }
}

// Kinds kept as read over megabytes of text, which fill buffer after buffer of kept text (each
// larger than the one before) in every part, come back whole and in order, as the stored
// elements would: read whole and in parts, with attribute changes between the records.
TEST(Reader, KindsKeptAsReadOverManyBuffersComeBackAsStoredOnesWould) {
    std::string bytes = "#\r\n";
    for (int i = 0; bytes.size() < (std::size_t{5} << 20); ++i) {
        if (i % 7 == 0) bytes += "ly" + std::to_string(i / 7 % 16) + "\r\n";
        if (i % 11 == 0) bytes += "lc" + std::to_string(i / 11 % 9) + "\r\n";
        bytes += "pt " + std::to_string(i) + " -" + std::to_string(i % 997) + "\r\n";
        bytes += "ci " + std::to_string(i) + ".5 2 " + std::to_string(i % 89 + 1) + "\r\n";
        if (i % 3 == 0) bytes += "ci 0 0 5 0 90 1 " + std::to_string(i % 360) + "\r\n";
        if (i % 5 == 0) bytes += "sc 0 0 5 1 0 0 6.28318530717959 " + std::to_string(i) + "\r\n";
        if (i % 13 == 0) bytes += "msg " + std::to_string(i) + "\r\n";
    }
    RunState stored;
    stored.empty_lists();
    ASSERT_EQ(Read_interface_bytes(stored, bytes, nullptr).status, ReadStatus::Ok);
    const std::string expected = Result_text(stored, 0, 0);
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(workers) + " parts");
        RunState kept;
        kept.empty_lists();
        kept.Keep_As_Read.fill(true);
        kept.Share.workers = workers;
        kept.Share.min_part_bytes = std::size_t{1} << 20;
        ASSERT_EQ(Read_interface_bytes(kept, bytes, nullptr).status, ReadStatus::Ok);
        EXPECT_TRUE(Result_text(kept, 0, 0) == expected);
    }
}

// Circles enough that their centre texts fill many chunks of the store, each part its own:
// first only the longest texts, so that a part's chunks are as full as they can be, then
// texts of every length. Every circle whose centre is spelled as Num_Str writes it keeps that
// text, read whole and in parts, and so does one whose whole numbers have ".0" after them, less
// the ".0"s (the text Num_Str writes); the others keep none.
TEST(Reader, EveryCircleKeepsItsCentreTextAcrossTheChunksOfItsPart) {
    const double kValues[] = {
        0,         1, -7, 0.5, 2969, -1234567.12345678, 0.000123456789012345, -0.000123456789012345,
        98765.4321};
    constexpr double kLongest = -0.000123456789012345;
    std::string bytes = "#\r\n";
    std::vector<std::string> centres;
    for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) {
        const bool only_longest = bytes.size() < (std::size_t{3} << 19);
        const double x = only_longest ? kLongest : kValues[i % 9] * (1 + i % 5);
        const double y = only_longest ? kLongest : kValues[(i / 9) % 9] - (i % 3);
        const bool plain = only_longest || i % 17 != 0;
        std::string centre = plain ? Num_Str(x) + " " + Num_Str(y) : Num_Str(x) + " " + "1.50";
        centres.push_back(plain ? centre : "");
        if (!only_longest && i % 13 == 0) {
            // Whole numbers with ".0": x alone, or both.
            const int whole_x = i % 2000 - 1000;
            const int whole_y = i % 3 == 0 ? i % 300 : 0;
            centre = std::to_string(whole_x) + ".0 " +
                     (i % 3 == 0 ? std::to_string(whole_y) + ".0" : Num_Str(y));
            centres.back() = Num_Str(whole_x) + " " + (i % 3 == 0 ? Num_Str(whole_y) : Num_Str(y));
        }
        bytes += "ci " + centre + " " + Num_Str(1 + i % 7) + "\r\n";
        if (i % 50 == 0) bytes += "lc" + std::to_string(i % 9) + "\r\n";
    }
    for (unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " parts");
        RunState rs;
        rs.empty_lists();
        rs.Keep_Centre_Text = true;
        rs.Share.workers = workers;
        rs.Share.min_part_bytes = std::size_t{1} << 20;
        ASSERT_EQ(Read_interface_bytes(rs, bytes, nullptr).status, ReadStatus::Ok);
        ASSERT_EQ(rs.En_Count, static_cast<std::int32_t>(centres.size()));
        std::size_t wrong = 0;
        for (std::int32_t c = 1; c <= rs.En_Count; ++c) {
            const En_Rec& e = rs.En_List[c];
            if (rs.Centre_Texts.text(e.Centre_At, e.Centre_Length) !=
                centres[static_cast<std::size_t>(c - 1)])
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// Random files of the lines that matter where a file is cut into parts: attribute lines whose
// value a later part must start from, the header's end, good and bad records, both line ends
// and NUL bytes.
std::string Random_file(std::mt19937& rng) {
    static const char* const kLines[] = {"ly3",
                                         "lg1",
                                         "lgf",
                                         "lc5",
                                         "lc",
                                         "lc 10 7",
                                         "lt2",
                                         "lw4",
                                         "pn6",
                                         "ci 1 2 3",
                                         "ci -1.5 2 3.25",
                                         "ci 0 0 5 0 90 1 0",
                                         "ci 0 0 5 0 0 0.5 30",
                                         "ci 0 0 5 10 20 0.5 0",
                                         "ci 0 0 5 0 0 1 0",
                                         "pt 1 2",
                                         "sc 0 0 5 1 0 0 6.28318530717959 100",
                                         "sc 0 0 5 1 0 0 6.28318530717959 5",
                                         " 0 0 1 1",
                                         "ch 0 0 1 0 \"\x95\x5c",
                                         "cn\"$font",
                                         "sl 1 2",
                                         "msg x",
                                         "z1",
                                         "hq",
                                         "#"};
    static const char* const kBad[] = {"ly100", "lw99999", "ci 1 2", "pt 1", "xx", "#x", ""};
    std::string bytes;
    const int lines = static_cast<int>(rng() % 60);
    const int hash_at = static_cast<int>(rng() % 12);
    for (int i = 0; i < lines; ++i) {
        const unsigned pick = static_cast<unsigned>(rng() % 200);
        if (i == hash_at) {
            bytes += "#";
        } else if (pick == 0) {
            bytes += kBad[rng() % std::size(kBad)];
        } else if (pick == 1) {
            bytes += std::string("msg \0", 5);
        } else {
            bytes += kLines[rng() % std::size(kLines)];
        }
        if (i + 1 < lines || rng() % 2) bytes += rng() % 5 == 0 ? "\r" : "\r\n";
    }
    return bytes;
}

// Takes handed-over text, as the result file would.
struct CollectingSink : ResultSink {
    void take(std::string& text) override {
        got += text;
        text.clear();
    }
    std::string got;
};

TEST(Reader, ReadingInPartsGivesWhatReadingLineByLineGives) {
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        const std::string bytes = Random_file(rng);
        // With the circles' centre texts, which each part copies to a place of its own.
        Read whole;
        whole.rs.empty_lists();
        whole.rs.Keep_Centre_Text = true;
        whole.result = Read_interface_bytes(whole.rs, bytes, nullptr);
        RunState again;
        again.empty_lists();
        RecordingProgress whole_progress;
        Read_interface_bytes(again, bytes, &whole_progress);
        for (unsigned workers : {2u, 3u, 7u}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(workers) +
                         " parts");
            RunState rs;
            rs.empty_lists();
            rs.Share.workers = workers;
            rs.Share.min_part_bytes = 1;
            rs.Keep_Centre_Text = true;
            CollectingSink sink;
            rs.Sink = &sink;
            RecordingProgress progress;
            const ReadResult r = Read_interface_bytes(rs, bytes, &progress);
            ASSERT_EQ(r.status, whole.result.status) << bytes;
            EXPECT_TRUE(r.bad_line == whole.result.bad_line);
            EXPECT_EQ(r.error, whole.result.error);
            if (r.status != ReadStatus::Ok) {
                // Where reading stops, the parts add up to the line and body count of the
                // offending line as reading it whole finds them.
                ASSERT_FALSE(progress.calls.empty());
                EXPECT_EQ(progress.calls.back(), whole_progress.calls.back());
                continue;
            }
            EXPECT_EQ(stored(rs), stored(whole.rs));
            EXPECT_TRUE(sink.got + rs.Other_Text == whole.rs.Other_Text);
            EXPECT_EQ(attributes(rs.reader), attributes(whole.rs.reader));
            EXPECT_EQ(rs.reader.Body_Flag, whole.rs.reader.Body_Flag);
            // The same line count first, the same last line and body count, then the end.
            EXPECT_EQ(progress.calls.front(), whole_progress.calls.front());
            EXPECT_EQ(progress.calls.back(), "finished");
            EXPECT_EQ(progress.calls[progress.calls.size() - 2],
                      whole_progress.calls[whole_progress.calls.size() - 2]);
        }
    }
}

// Files whose parts start where the counting before reading could go wrong: after a last line
// without a line end, a lone CR, right after the line "#", far from the only attribute lines,
// after "ci" lines of 2, 3, 4 and 7 blanks, long and short, and NUL bytes. Read in any number
// of parts, each gives the line count, the circles and the result of reading it whole; with the
// circles grouped as read, where the last part's lines are only counted, the same line count and
// the same stop or end.
TEST(Reader, EveryPartStartsWhereTheLinesBeforeItLeaveTheReader) {
    auto repeat = [](const std::string& lines, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += lines;
        return out;
    };
    const std::string long_circle = "ci 1234567.12345678 -2345678.1234567 345678.123456789";
    struct Row {
        const char* name;
        std::string bytes;
        int lines;
        int circles;  // stored; -1 where reading stops on unexpected data
    };
    const Row rows[] = {
        {"empty file", "", 0, 0},
        {"no line end at the end", "#\r\nly3\r\nci 1 2 3\r\nmsg\r\nci 4 5 6", 5, 2},
        {"a last line of one byte without a line end", "#\r\nci 1 2 3\r\n#", 3, 1},
        {"lone CRs", "#\rly3\rci 1 2 3\rmsg\rci 4 5 6\r", 5, 2},
        {"CR LF and lone CRs", "hq\r#\r\nci 1 2 3\rci 4 5 6\r\nmsg", 5, 2},
        {"a part right after the line #",
         "hq\r\nly1\r\nci 9 9 9\r\n#\r\n" + repeat("ci 1 2 3\r\nmsg\r\n", 6), 16, 6},
        {"a header line beginning with #", "ci 9 9 9\r\n#x\r\nci 1 2 3\r\n", 3, 1},
        {"attributes only in the first part",
         "#\r\nlg2\r\nly5\r\nlt3\r\nlc7 12\r\nlw2\r\npn4\r\n" + repeat("msg\r\n", 30) +
             "ci 1 2 3\r\npt 1 2\r\n sg 1 2 3 4\r\n",
         40, 1},
        {"attributes in the header only", "hq\r\nly5\r\nlc7\r\n#\r\n" + repeat("ci 1 2 3\r\n", 12),
         16, 12},
        {"circles in the header are dropped",
         "ci 1 2\r\nci 1 2 3 4\r\nci 1 2 3\r\n#\r\nci 1 2 3\r\n", 5, 1},
        {"circles and arcs", repeat("#\r\n", 1) + repeat("ci 1 2 3\r\nci 0 0 5 0 90 1 0\r\n", 8),
         17, 8},
        {"long and short circles",
         "#\r\n" + repeat(long_circle + "\r\nci 0 0 1\r\n" + long_circle + " 1 2 3 4\r\n", 5), 16,
         10},
        {"a circle of 2 blanks", "#\r\nci 1 2 3\r\nci 1 2\r\nci 1 2 3\r\n", 4, -1},
        {"a circle of 4 blanks", "#\r\nci 1 2 3\r\nci 1 2 3 4\r\nci 1 2 3\r\n", 4, -1},
        {"a NUL in the body", std::string("#\r\nci 1 2 3\r\nms\0g\r\nci 1 2 3\r\n", 25), 4, -1},
        {"a NUL in the header", std::string("h\0q\r\n#\r\nci 1 2 3\r\n", 16), 3, -1},
    };
    for (const Row& row : rows) {
        Read whole = read_bytes(row.bytes);
        RecordingProgress whole_progress;
        {
            RunState again;
            again.empty_lists();
            Read_interface_bytes(again, row.bytes, &whole_progress);
        }
        ASSERT_EQ(whole.result.status == ReadStatus::Ok, row.circles >= 0) << row.name;
        ASSERT_FALSE(whole_progress.calls.empty()) << row.name;
        EXPECT_EQ(whole_progress.calls.front(), "count " + std::to_string(row.lines)) << row.name;
        if (row.circles >= 0) {
            EXPECT_EQ(whole.rs.En_Count, row.circles) << row.name;
        }
        // A read in parts stops or ends as the whole read did, with the same first and last
        // progress.
        auto expect_like_whole = [&](const ReadResult& r, const RecordingProgress& progress) {
            ASSERT_EQ(r.status, whole.result.status);
            EXPECT_TRUE(r.bad_line == whole.result.bad_line);
            EXPECT_EQ(r.error, whole.result.error);
            ASSERT_FALSE(progress.calls.empty());
            EXPECT_EQ(progress.calls.front(), whole_progress.calls.front());
            EXPECT_EQ(progress.calls.back(), whole_progress.calls.back());
        };
        for (unsigned workers = 2; workers <= 9; ++workers) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(workers) + " parts");
            RunState rs;
            rs.empty_lists();
            rs.Share.workers = workers;
            rs.Share.min_part_bytes = 1;
            RecordingProgress progress;
            const ReadResult r = Read_interface_bytes(rs, row.bytes, &progress);
            expect_like_whole(r, progress);
            if (::testing::Test::HasFatalFailure()) return;
            if (r.status != ReadStatus::Ok) continue;
            EXPECT_EQ(stored(rs), stored(whole.rs));
            EXPECT_TRUE(rs.Other_Text == whole.rs.Other_Text);
            EXPECT_EQ(attributes(rs.reader), attributes(whole.rs.reader));
        }
        // Circles grouped as read, every other kind going back as read, and the passed text
        // handed on as it grows: the last part is counted by its line ends alone. Whole and in
        // parts, the same line count, the same stop or end.
        for (unsigned workers = 1; workers <= 9; ++workers) {
            SCOPED_TRACE(std::string(row.name) + ", grouped, " + std::to_string(workers) +
                         " parts");
            RunState rs;
            rs.empty_lists();
            rs.Share.workers = workers;
            rs.Share.min_part_bytes = 1;
            rs.Group_Circles = true;
            rs.Keep_As_Read = {false, true, true, true, true, true};
            CollectingSink sink;
            rs.Sink = &sink;
            RecordingProgress progress;
            const ReadResult r = Read_interface_bytes(rs, row.bytes, &progress);
            expect_like_whole(r, progress);
            if (::testing::Test::HasFatalFailure()) return;
            if (r.status == ReadStatus::Ok && progress.calls.size() >= 2) {
                EXPECT_EQ(progress.calls[progress.calls.size() - 2],
                          whole_progress.calls[whole_progress.calls.size() - 2]);
            }
        }
    }
}

}  // namespace
}  // namespace orv
