// Tests of the result file writer: the list writers' rows, the order of the result's parts,
// converted elements with and without Check18, the multiple-circle mode, and writing "temp.txt"
// safely.
#include "hostio/writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers.h"
#include "core/conversions.h"
#include "core/run_state.h"
#include "hostio/reader.h"
#include "hostio/record_syntax.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Fixture;
using test::Lines;
using test::WorkingFolder;

struct State {
    State() { rs.empty_lists(); }
    RunState rs;
};

// The records are formatted on the stack, number by number; each number must come out as
// Num_Str writes it.
TEST(Writer, RecordNumbersAreWrittenAsNum_StrWritesThem) {
    auto appended = [](double v) {
        std::string s;
        syntax::Append_point_record(s, v, 0);
        EXPECT_EQ(s.substr(0, 3), "pt ");
        EXPECT_EQ(s.substr(s.size() - 4), " 0\r\n");
        return s.substr(3, s.size() - 7);
    };
    // Values that take each of Num_Str's ways (whole numbers, short decimals, the exact
    // rounding, the exponent form, the ends of the double range); what each gives is
    // Num_Str's own test.
    for (double v : {10.0,
                     -2.5,
                     0.5,
                     1.0 / 3,
                     8 * std::atan(1.0),
                     1e15,
                     1.5e16,
                     100000.0,
                     0.1 + 0.2,
                     0.0,
                     -0.0,
                     1e-4,
                     0.000123456789012345,
                     123456789012345.0,
                     999999999999999.9,
                     -3640.00000000001,
                     1e-5,
                     std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(),
                     9.99999999999999e-5,
                     99999.99999999995,
                     0.30000000000000004}) {
        EXPECT_EQ(appended(v), Num_Str(v)) << v;
    }

    // Decimals as drawings hold them, read as the reader reads them, and random doubles.
    std::mt19937_64 random(11);
    for (int i = 0; i < 100000; ++i) {
        std::string token = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 17);
        const int point = static_cast<int>(random() % static_cast<std::uint64_t>(digits + 4));
        if (point > digits)
            token += "0." + std::string(static_cast<std::size_t>(point - digits), '0');
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) token += '.';
            token += static_cast<char>('0' + random() % 10);
        }
        double v = 0;
        std::from_chars(token.data(), token.data() + token.size(), v);
        ASSERT_EQ(appended(v), Num_Str(v)) << token;
        v = std::bit_cast<double>(random());
        ASSERT_EQ(appended(v), Num_Str(v)) << v;
    }
}

// Layers and layer groups go back in lower-case hexadecimal without leading zeros, as the
// reader reads them.
TEST(Writer, LayersAreWrittenInLowerCaseHex) {
    struct Row {
        std::uint8_t value;
        const char* hex;
    };
    const Row rows[] = {{0, "0"}, {10, "a"}, {15, "f"}, {16, "10"}, {255, "ff"}};
    for (const Row& row : rows) {
        State s;
        s.rs.Get_En(0, row.value, 1, "2", 0, 0, 1, 0);
        EXPECT_EQ(Result_text(s.rs, 0, 0),
                  Crlf({"hd", std::string("ly") + row.hex, "lt1", "lc2", "lw0", "ci 0 0 1"}))
            << row.hex;
        std::string group;
        syntax::Append_layer_group_line(group, row.value);
        EXPECT_EQ(group, std::string("lg") + row.hex + "\r\n");
    }
}

TEST(Writer, NothingToWriteGivesTheHeaderLineAlone) {
    State s;
    EXPECT_EQ(Result_text(s.rs, 0, 0), "hd\r\n");
    EXPECT_EQ(Result_text(s.rs, 1, 1), "hd\r\n");
}

TEST(Writer, EachListWriterWritesItsRow) {
    struct Row {
        const char* name;
        void (*add)(RunState&);
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"circle",
         [](RunState& rs) { rs.Get_En(1, 10, 2, "3", -2.5, 0, 10, 1); },
         {"lya", "lt2", "lc3", "lw1", "ci -2.5 0 10"}},
        {"circle with an empty colour",
         [](RunState& rs) { rs.Get_En(0, 0, 1, "", 1, 2, 3, 0); },
         {"ly0", "lt1", "lc", "lw0", "ci 1 2 3"}},
        {"circle on layer 15, negative width",
         [](RunState& rs) { rs.Get_En(0, 15, 9, "10 255", 0.5, -0.25, 1E15, -3); },
         {"lyf", "lt9", "lc10 255", "lw-3", "ci 0.5 -0.25 1E+15"}},
        {"arc",
         [](RunState& rs) { rs.Get_Enko(0, 255, 1, "2", 1, 2, 3, 30, 60, 1, 15, 0); },
         {"lyff", "lt1", "lc2", "lw0", "ci 1 2 3 30 60 1 15"}},
        {"ellipse",
         [](RunState& rs) { rs.Get_Daen(0, 1, 1, "2", 1, 2, 3, 0, 0, 0.5, -45, 2); },
         {"ly1", "lt1", "lc2", "lw2", "ci 1 2 3 0 0 0.5 -45"}},
        {"elliptical arc",
         [](RunState& rs) { rs.Get_Daenko(0, 1, 1, "2", 1, 2, 3, 10, 350, 1.0 / 3, 22.5, 0); },
         {"ly1", "lt1", "lc2", "lw0", "ci 1 2 3 10 350 0.333333333333333 22.5"}},
        {"point",
         [](RunState& rs) { rs.Get_Ten(3, 2, "6", 3640.5, -2730); },
         {"ly2", "pn6", "pt 3640.5 -2730"}},
        {"solid circle",
         [](RunState& rs) { rs.Get_Sc(0, 6, "10 255", 0, 0, 5, 1, 0, 0, 6.28318530717959, 100); },
         {"ly6", "lc10 255", "sc 0 0 5 1 0 0 6.28318530717959 100"}},
        // Colour texts longer than the writer's stack buffer take another way.
        {"circle with a long colour",
         [](RunState& rs) { rs.Get_En(0, 1, 2, std::string(100, 'c'), 1, 2, 3, 4); },
         {"ly1", "lt2", "lc" + std::string(100, 'c'), "lw4", "ci 1 2 3"}},
        {"point with a long kind",
         [](RunState& rs) { rs.Get_Ten(0, 1, std::string(70, '7'), 1, 2); },
         {"ly1", "pn" + std::string(70, '7'), "pt 1 2"}},
        {"solid with a long colour",
         [](RunState& rs) {
             rs.Get_Sc(0, 1, std::string(65, 'c'), 0, 0, 5, 1, 0, 0, 6.28318530717959, 100);
         },
         {"ly1", "lc" + std::string(65, 'c'), "sc 0 0 5 1 0 0 6.28318530717959 100"}},
    };
    for (const Row& row : rows) {
        State s;
        row.add(s.rs);
        std::vector<std::string> expected = {"hd"};
        expected.insert(expected.end(), row.lines.begin(), row.lines.end());
        EXPECT_EQ(Result_text(s.rs, 0, 0), Crlf(expected)) << row.name;
    }
}

// Passed records, generated figures, then the stored elements kind by kind, each element with
// all the attribute lines of its row even when they repeat.
TEST(Writer, PiecesComeInOrderAndElementsByKind) {
    State s;
    s.rs.Other_Text = Crlf({"cn3", "lg1", "ly2", "ch 0 0 1 0 \"A"});
    s.rs.Out_Text = Crlf({"ly2", "lc5", "lt1", "lw0", "ci 9 9 9"});
    s.rs.Get_Sc(0, 1, "4", 0, 0, 1, 1, 0, 0, 6.28318530717959, 100);
    s.rs.Get_Ten(0, 1, "1", 5, 6);
    s.rs.Get_Daenko(0, 1, 1, "2", 0, 0, 3, 10, 20, 0.5, 0, 0);
    s.rs.Get_Daen(0, 1, 1, "2", 0, 0, 3, 0, 0, 0.5, 0, 0);
    s.rs.Get_Enko(0, 1, 1, "2", 0, 0, 3, 10, 20, 1, 0, 0);
    s.rs.Get_En(0, 1, 1, "2", 0, 0, 1, 0);
    s.rs.Get_En(0, 1, 1, "2", 0, 0, 2, 0);
    EXPECT_EQ(Result_text(s.rs, 0, 0), Crlf({"hd",
                                             "cn3",
                                             "lg1",
                                             "ly2",
                                             "ch 0 0 1 0 \"A",
                                             "ly2",
                                             "lc5",
                                             "lt1",
                                             "lw0",
                                             "ci 9 9 9",
                                             "ly1",
                                             "lt1",
                                             "lc2",
                                             "lw0",
                                             "ci 0 0 1",
                                             "ly1",
                                             "lt1",
                                             "lc2",
                                             "lw0",
                                             "ci 0 0 2",
                                             "ly1",
                                             "lt1",
                                             "lc2",
                                             "lw0",
                                             "ci 0 0 3 10 20 1 0",
                                             "ly1",
                                             "lt1",
                                             "lc2",
                                             "lw0",
                                             "ci 0 0 3 0 0 0.5 0",
                                             "ly1",
                                             "lt1",
                                             "lc2",
                                             "lw0",
                                             "ci 0 0 3 10 20 0.5 0",
                                             "ly1",
                                             "pn1",
                                             "pt 5 6",
                                             "ly1",
                                             "lc4",
                                             "sc 0 0 1 1 0 0 6.28318530717959 100"}));
}

// One element of every kind, the first circle converted: what stays for each Check17 and
// Check18. In the multiple-circle mode the reduction has written the circles into Out_Text and
// the other kinds are written back all the same.
TEST(Writer, ConvertedElementsAndTheMultipleCircleMode) {
    State s;
    s.rs.Out_Text = Crlf({"ci 0 0 9"});
    s.rs.Get_En(0, 1, 1, "2", 0, 0, 1, 0);
    s.rs.Get_En(0, 1, 1, "2", 0, 0, 2, 0);
    s.rs.Get_Enko(0, 1, 1, "2", 0, 0, 3, 10, 20, 1, 0, 0);
    s.rs.Get_Daen(0, 1, 1, "2", 0, 0, 3, 0, 0, 0.5, 0, 0);
    s.rs.Get_Daenko(0, 1, 1, "2", 0, 0, 3, 10, 20, 0.5, 0, 0);
    s.rs.Get_Ten(0, 1, "1", 5, 6);
    s.rs.Get_Sc(0, 1, "4", 0, 0, 1, 1, 0, 0, 6.28318530717959, 100);
    s.rs.En_List[1].Conv_Mark = kConverted;
    s.rs.Ten_List[1].Conv_Mark = kConverted;

    const std::vector<std::string> circle1 = {"ly1", "lt1", "lc2", "lw0", "ci 0 0 1"};
    const std::vector<std::string> circle2 = {"ly1", "lt1", "lc2", "lw0", "ci 0 0 2"};
    const std::vector<std::string> arcs = {"ly1", "lt1", "lc2", "lw0", "ci 0 0 3 10 20 1 0",  //
                                           "ly1", "lt1", "lc2", "lw0", "ci 0 0 3 0 0 0.5 0",  //
                                           "ly1", "lt1", "lc2", "lw0", "ci 0 0 3 10 20 0.5 0"};
    const std::vector<std::string> point = {"ly1", "pn1", "pt 5 6"};
    const std::vector<std::string> solid = {"ly1", "lc4", "sc 0 0 1 1 0 0 6.28318530717959 100"};

    struct Row {
        int check17, check18;
        std::vector<std::vector<std::string>> parts;
    };
    const Row rows[] = {
        {0, 0, {circle2, arcs, solid}},
        {0, 1, {circle1, circle2, arcs, point, solid}},
        {1, 0, {arcs, solid}},
        {1, 1, {arcs, point, solid}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> expected = {"hd", "ci 0 0 9"};
        for (const auto& part : row.parts)
            expected.insert(expected.end(), part.begin(), part.end());
        EXPECT_EQ(Lines(Result_text(s.rs, row.check17, row.check18)), expected)
            << "Check17 " << row.check17 << ", Check18 " << row.check18;
    }
}

TEST(Writer, SolidsFixtureComesBackWithItsElementsBehindThePassedRecords) {
    State s;
    ASSERT_EQ(Read_interface_bytes(s.rs, Fixture("solids.txt"), nullptr).status, ReadStatus::Ok);
    EXPECT_EQ(Lines(Result_text(s.rs, 0, 0)),
              (std::vector<std::string>{
                  "hd",
                  "cn3",
                  "cn\"$<MS \x83\x53\x83\x56\x83\x62\x83\x4e>",
                  "ly6",
                  "lc10 65280",
                  "sc 1820 0 450 1 0 0 1.5707963267949 0",
                  "ly6",
                  "lc10 16711680",
                  "sc 3640 0 450 1 0 0.523598775598299 2.0943951023932 5",
                  "ly6",
                  "lc10 8421504",
                  "sc 5460 0 450 1 0 0 1.5707963267949 -1",
                  "ly6",
                  "lc4",
                  "sc 1820 1820 600 0.5 0.785398163397448 3.14159265358979 1.5707963267949 0",
                  "ly6",
                  "lc10 42495",
                  "sl -910 -910 910 -910 0 910",
                  "ly6",
                  "lc10 42495",
                  "sl 910 910 2730 910 2730 2730 910 2730",
                  "ly6",
                  "lc10 42495",
                  "sl -2730 0 -910 0",
                  "ly6",
                  "lt1",
                  "lc2",
                  "lw0",
                  "ci -1820 -1820 300",
                  "ly6",
                  "lt1",
                  "lc2",
                  "lw0",
                  "ci 0 0 450",
                  "ly6",
                  "lc10 255",
                  "sc 0 0 450 1 0 0 6.28318530717959 100",
                  "ly6",
                  "lc4",
                  "sc 0 1820 600 0.5 0.785398163397448 0 6.28318530717959 100",
                  "ly6",
                  "lc10 15128749",
                  "sc -1820 -1820 300 1 0 0 6.28318530717959 100",
                  "ly6",
                  "lc10 15128749",
                  "sc -1820 -1820 300 1 0 0 6.28318530717959 100",
              }));
}

// What the tool writes reads back as the same drawing (the host may hand a result in again):
// the same elements, and from the second time on the same text. Only the first time differs,
// by the attribute lines that the header's "cn" lines get once they stand in a body.
std::string round_trip(const std::string& result, RunState& rs) {
    if (Read_interface_bytes(rs, "#\r\n" + result.substr(4), nullptr).status != ReadStatus::Ok)
        return "unexpected data";
    return Result_text(rs, 0, 0);
}

TEST(Writer, ResultReadsBackAsTheSameDrawing) {
    for (const char* fixture : {"typical-mixed.txt", "circles-arcs-ellipses.txt", "points.txt",
                                "solids.txt", "text-and-fonts.txt"}) {
        State first, second, third;
        ASSERT_EQ(Read_interface_bytes(first.rs, Fixture(fixture), nullptr).status, ReadStatus::Ok);
        const std::string result1 = Result_text(first.rs, 0, 0);
        const std::string result2 = round_trip(result1, second.rs);
        EXPECT_EQ(round_trip(result2, third.rs), result2) << fixture;
        EXPECT_EQ(Lines(result2).size(), Lines(result1).size() + 2 * 2) << fixture;
        for (const RunState* rs : {&second.rs, &third.rs}) {
            EXPECT_EQ(rs->En_Count, first.rs.En_Count) << fixture;
            EXPECT_EQ(rs->Enko_Count, first.rs.Enko_Count) << fixture;
            EXPECT_EQ(rs->Daen_Count, first.rs.Daen_Count) << fixture;
            EXPECT_EQ(rs->Daenko_Count, first.rs.Daenko_Count) << fixture;
            EXPECT_EQ(rs->Ten_Count, first.rs.Ten_Count) << fixture;
            EXPECT_EQ(rs->Sc_Count, first.rs.Sc_Count) << fixture;
        }
    }
}

TEST(Writer, WritesTemp_txtAndReplacesAnEarlierOne) {
    WorkingFolder folder;
    folder.write("temp.txt", "earlier result, longer than the new one\r\n");
    State s;
    s.rs.Other_Text = Crlf({"msg \x95\x5c\x8e\xa6  "});
    s.rs.Get_En(0, 1, 1, "2", 0, 0, 1, 0);
    WriteResult r = Temp_text_Write(s.rs, 0, 0);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(folder.read("temp.txt"), Result_text(s.rs, 0, 0));
    // The earlier result is exchanged with the new one and then removed: the folder holds the
    // new result alone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"temp.txt"});
}

// More than the writer's buffer of a few MB: the text reaches the file in order.
TEST(Writer, LargeResultIsWrittenWhole) {
    WorkingFolder folder;
    State s;
    s.rs.Other_Text = Crlf({"msg other"});
    s.rs.Out_Text = Crlf({"msg out"});
    for (int i = 0; i < 200000; ++i) {
        s.rs.Get_En(0, 1, 1, "2", i, -i, 0.5 + i, 0);
        s.rs.Get_Ten(0, 2, "1", i, i);
    }
    s.rs.En_List[7].Conv_Mark = kConverted;
    ASSERT_TRUE(Temp_text_Write(s.rs, 0, 0).ok);
    const std::string written = folder.read("temp.txt");
    EXPECT_GT(written.size(), std::size_t{8} << 20);
    EXPECT_TRUE(written == Result_text(s.rs, 0, 0));
    EXPECT_NE(written.find("ci 5 -5 5.5\r\nly1\r\n"), std::string::npos);
    EXPECT_EQ(written.find("ci 6 -6 6.5\r\n"), std::string::npos);
}

// Text handed over as a run in parts hands it: the first part's buffers at once, the others'
// held on threads of their own (their buffers from the writer, which recycles those it has
// written) and handed on in order, all of it many times what the writer lets wait. The file
// holds every line in that order; no buffer is lost, repeated or put out of place.
TEST(Writer, TextOfPartsHeldOnThreadsComesInOrder) {
    WorkingFolder folder;
    State s;
    ResultWriter writer(s.rs.Work_Path);
    constexpr std::size_t kParts = 4;
    constexpr int kLines = 150000;  // about 3 MB of text each
    // Part p's lines, "p<part> <line>" with a length that varies, filled in as text is
    // handed over and also gathered whole for the check.
    auto fill = [](std::size_t part, std::string& text, ResultSink& sink) {
        for (int i = 0; i < kLines; ++i) {
            text += "p" + std::to_string(part) + " " + std::to_string(i);
            text.append(static_cast<std::size_t>(i % 7), 'x');
            text += "\r\n";
            if (text.size() >= kBufferSize) sink.take(text);
        }
    };
    std::string expected = "hd\r\n";
    struct Gather : ResultSink {
        std::string& into;
        explicit Gather(std::string& to) : into(to) {}
        void take(std::string& text) override {
            into += text;
            text.clear();
        }
    } gather(expected);
    for (std::size_t p = 0; p < kParts; ++p) {
        std::string text;
        fill(p, text, gather);
        gather.take(text);
    }

    std::string first = writer.buffer();
    std::vector<std::string> rest(kParts);
    std::deque<HeldBuffers> held;
    for (std::size_t p = 1; p < kParts; ++p) held.emplace_back(&writer);
    std::vector<std::thread> threads;
    for (std::size_t p = 1; p < kParts; ++p)
        threads.emplace_back([&, p] { fill(p, rest[p], held[p - 1]); });
    fill(0, first, writer);
    for (std::thread& t : threads) t.join();
    writer.take(first);
    for (std::size_t p = 1; p < kParts; ++p) {
        held[p - 1].hand_on(writer);
        writer.take(rest[p]);
    }
    const WriteResult r = writer.finish(s.rs, 0, 0);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string written = folder.read("temp.txt");
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST(Writer, FailureLeavesNoPartialFile) {
    WorkingFolder folder;
    std::filesystem::create_directory(folder.path() / "temp.txt");
    State s;
    s.rs.Get_En(0, 1, 1, "2", 0, 0, 1, 0);
    WriteResult r = Temp_text_Write(s.rs, 0, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("「temp.txt」を書き込めませんでした。\r\n", 0), 0u) << r.error;
    EXPECT_TRUE(folder.new_files().empty());

    // A working folder that does not exist: nothing can be created.
    State elsewhere;
    elsewhere.rs.Work_Path = (folder.path() / "missing" / "").string();
    r = Temp_text_Write(elsewhere.rs, 0, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("temp.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

}  // namespace
}  // namespace orv
