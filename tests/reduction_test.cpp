// The multiple-circle reduction: groups and their largest circles, its progress display, large
// inputs and a whole run in that mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "core/circle_groups.h"
#include "core/conversions.h"
#include "dialog/model.h"
#include "hostio/reader.h"
#include "run/progress.h"
#include "run/run.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::RecordingView;
using test::WorkingFolder;
using Text = std::vector<std::string>;

// The reduction with its progress on a dialog, as a run shows it.
void Tazyu_Del_on(RunState& rs, DialogModel& dialog) {
    DialogReductionProgress progress{dialog};
    Tazyu_Del(rs, progress);
}

struct Circle {
    std::uint8_t lg, ly, ty;
    const char* colour;
    double x, y, r;
    std::int16_t lw;
};

Text reduce(const std::vector<Circle>& circles) {
    RunState rs;
    for (const Circle& c : circles) rs.Get_En(c.lg, c.ly, c.ty, c.colour, c.x, c.y, c.r, c.lw);
    RecordingView view;
    DialogModel dialog{view};
    Tazyu_Del_on(rs, dialog);
    return Lines(rs.Out_Text);
}

Text circle_lines(const char* ly, const char* lw, const char* lt, const char* lc, const char* ci) {
    return {ly, lw, lt, lc, ci};
}

Text join(std::initializer_list<Text> parts) {
    Text all;
    for (const Text& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Reduction, EachGroupBecomesItsLargestCircle) {
    const Circle a5{0, 2, 1, "3", 10, 20, 5, 0}, a8{0, 2, 1, "3", 10, 20, 8, 0},
        b3{0, 2, 1, "3", 0, 0, 3, 0};
    const Text a8_out = circle_lines("ly2", "lw0", "lt1", "lc3", "ci 10 20 8");
    const Text b3_out = circle_lines("ly2", "lw0", "lt1", "lc3", "ci 0 0 3");
    const double x_next = std::nextafter(10.0, 11.0);
    const std::string nan_text = Num_Str(std::nan(""));
    auto layer0 = [](const std::string& numbers) -> Text {
        return {"ly0", "lw0", "lt1", "lc1", "ci " + numbers};
    };
    const struct {
        const char* name;
        std::vector<Circle> circles;
        Text lines;
    } rows[] = {
        {"no circle: nothing", {}, {}},
        {"a single circle, attributes ly lw lt lc",
         {{1, 12, 2, "05", -2.5, 1e-3, 7, 3}},
         circle_lines("lyc", "lw3", "lt2", "lc05", "ci -2.5 0.001 7")},
        {"radii 5 then 8", {a5, a8}, a8_out},
        {"radii 8 then 5", {a8, a5}, a8_out},
        {"A5, A8, B3", {a5, a8, b3}, join({a8_out, b3_out})},
        {"A5, B3, A8: a circle joins its group wherever it stands",
         {a5, b3, a8},
         join({a8_out, b3_out})},
        {"colour texts 1 and 01 differ",
         {{0, 0, 1, "1", 0, 0, 5, 0}, {0, 0, 1, "01", 0, 0, 6, 0}},
         join({circle_lines("ly0", "lw0", "lt1", "lc1", "ci 0 0 5"),
               circle_lines("ly0", "lw0", "lt1", "lc01", "ci 0 0 6")})},
        {"centres one bit apart differ",
         {{0, 0, 1, "1", 10, 0, 5, 0}, {0, 0, 1, "1", x_next, 0, 6, 0}},
         join({circle_lines("ly0", "lw0", "lt1", "lc1", "ci 10 0 5"),
               circle_lines("ly0", "lw0", "lt1", "lc1", "ci 10 0 6")})},
        {"layer, line type and width are part of the key",
         {{0, 0, 1, "1", 0, 0, 5, 0},
          {0, 1, 1, "1", 0, 0, 6, 0},
          {0, 0, 2, "1", 0, 0, 7, 0},
          {0, 0, 1, "1", 0, 0, 8, 1}},
         join({circle_lines("ly0", "lw0", "lt1", "lc1", "ci 0 0 5"),
               circle_lines("ly1", "lw0", "lt1", "lc1", "ci 0 0 6"),
               circle_lines("ly0", "lw0", "lt2", "lc1", "ci 0 0 7"),
               circle_lines("ly0", "lw1", "lt1", "lc1", "ci 0 0 8")})},
        {"groups after groups that differ in one attribute alone",
         {{0, 0, 1, "1", 0, 0, 5, 0},
          {0, 0, 2, "1", 0, 0, 6, 0},
          {0, 0, 2, "1", 0, 0, 7, 1},
          {0, 0, 2, "2", 0, 0, 8, 1},
          {0, 3, 2, "2", 0, 0, 9, 1},
          {0, 3, 2, "2", 1, 0, 4, 1}},
         join({circle_lines("ly0", "lw0", "lt1", "lc1", "ci 0 0 5"),
               circle_lines("ly0", "lw0", "lt2", "lc1", "ci 0 0 6"),
               circle_lines("ly0", "lw1", "lt2", "lc1", "ci 0 0 7"),
               circle_lines("ly0", "lw1", "lt2", "lc2", "ci 0 0 8"),
               circle_lines("ly3", "lw1", "lt2", "lc2", "ci 0 0 9"),
               circle_lines("ly3", "lw1", "lt2", "lc2", "ci 1 0 4")})},
        {"the layer group is not: the first circle's fields stay",
         {{1, 0, 1, "1", 0, 0, 5, 0}, {2, 0, 1, "1", 0, 0, 9, 0}},
         circle_lines("ly0", "lw0", "lt1", "lc1", "ci 0 0 9")},
        {"a centre that is not a number is one of no other circle, not even of its own",
         {{0, 0, 1, "1", std::nan(""), 0, 5, 0},
          {0, 0, 1, "1", std::nan(""), 0, 6, 0},
          {0, 0, 1, "1", 0, std::nan(""), 7, 0}},
         join({layer0(nan_text + " 0 5"), layer0(nan_text + " 0 6"),
               layer0("0 " + nan_text + " 7")})},
        {"-0 and 0 are one centre",
         {{0, 0, 1, "1", -0.0, 0, 5, 0}, {0, 0, 1, "1", 0, -0.0, 9, 0}},
         circle_lines("ly0", "lw0", "lt1", "lc1", "ci 0 0 9")},
    };
    for (const auto& row : rows) EXPECT_EQ(reduce(row.circles), row.lines) << row.name;
}

TEST(Reduction, OnlyCirclesTakePart) {
    RunState rs;
    rs.Get_Enko(0, 0, 1, "1", 0, 0, 5, 0, 90, 1, 0, 0);
    rs.Get_Ten(0, 0, "1", 0, 0);
    rs.Get_Sc(0, 0, "1", 0, 0, 5, 1, 0, 0, 6.28318530717959, 100);
    rs.Get_En(0, 0, 1, "1", 0, 0, 2, 0);
    RecordingView view;
    DialogModel dialog{view};
    Tazyu_Del_on(rs, dialog);
    EXPECT_EQ(Lines(rs.Out_Text), circle_lines("ly0", "lw0", "lt1", "lc1", "ci 0 0 2"));
}

TEST(Reduction, ShowsItsProgressAtABoundedRate) {
    RunState rs;
    const std::int32_t count = 100000;
    for (std::int32_t i = 0; i < count; ++i) rs.Get_En(0, 0, 1, "1", i % 10, 0, i, 0);
    RecordingView view;
    DialogModel dialog{view};
    Tazyu_Del_on(rs, dialog);

    const DialogState& s = dialog.state();
    EXPECT_EQ(s.ProgressBar1.max, count);
    EXPECT_EQ(s.ProgressBar1.value, count);
    EXPECT_TRUE(s.ProgressBar1.visible);
    EXPECT_FALSE(s.Mes_Window.visible);
    EXPECT_EQ(s.Mes_Window.caption, "Orvalinder ver2.1.0.4");
    EXPECT_EQ(s.Mes_Window.label, "【多重円を調査中】");
    std::size_t bar_changes = 0;
    for (const ControlId& c : view.changes) bar_changes += c.ctl == Ctl::ProgressBar1;
    EXPECT_GT(bar_changes, 3u);
    EXPECT_LT(bar_changes, 100u);
    EXPECT_LT(view.paints, 100);

    // Ten groups, each at its largest radius.
    Text lines = Lines(rs.Out_Text);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[4], "ci 0 0 99990");
    EXPECT_EQ(lines[49], "ci 9 0 99999");
}

// Far beyond the 32767 circles of a 16-bit count, mostly distinct, partly repeated. A search
// through every group for every circle would not end in any reasonable time here.
TEST(Reduction, AMillionCircles) {
    RunState rs;
    const std::int32_t count = 1000000;
    rs.En_List.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t centre = i % 600000;
        rs.Get_En(0, static_cast<std::uint8_t>(centre % 7), 1, "1", centre, -centre, i, 0);
    }
    RecordingView view;
    DialogModel dialog{view};
    Tazyu_Del_on(rs, dialog);

    // The circle records, without splitting the whole text into lines.
    std::vector<std::string_view> records;
    const std::string_view out = rs.Out_Text;
    for (std::size_t at = out.find("ci "); at != std::string_view::npos;
         at = out.find("ci ", at + 1))
        records.push_back(out.substr(at, out.find("\r\n", at) - at));
    ASSERT_EQ(records.size(), 600000u);
    EXPECT_EQ(records[0], "ci 0 0 600000");
    EXPECT_EQ(records[1], "ci 1 -1 600001");
    EXPECT_EQ(records[399999], "ci 399999 -399999 999999");
    EXPECT_EQ(records[400000], "ci 400000 -400000 400000");
    EXPECT_EQ(records[599999], "ci 599999 -599999 599999");
}

// The groups' storage: buffers from half a large page on are whole large pages from a large-page
// boundary on, smaller ones as usual; each holds what it was asked for, every element written
// and read back, and goes back the way it came (the sanitizers' build checks the pairs). A vector
// keeps its elements as it grows from the one kind of buffer into the other.
TEST(Reduction, GroupStorageInLargePagesHoldsWhatItWasAskedFor) {
    using Allocator = LargePageAllocator<CircleGroups::Group>;
    constexpr std::size_t kPage = Allocator::kLargePage;
    constexpr std::size_t kGroup = sizeof(CircleGroups::Group);
    const struct {
        std::size_t groups;
        bool large;
    } cases[] = {
        {1, false},
        {kPage / 2 / kGroup - 1, false},
        {kPage / 2 / kGroup, true},
        {kPage / kGroup, true},
        {kPage / kGroup + 1, true},
        {3 * kPage / kGroup - 1, true},
    };
    Allocator allocator;
    for (const auto& c : cases) {
        CircleGroups::Group* const p = allocator.allocate(c.groups);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        EXPECT_EQ(at % alignof(CircleGroups::Group), 0u) << c.groups;
        if (c.large) {
            EXPECT_EQ(at % kPage, 0u) << c.groups;
        }
        for (std::size_t i = 0; i < c.groups; ++i) p[i].x1 = static_cast<double>(i);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < c.groups; ++i)
            wrong += p[i].x1 == static_cast<double>(i) ? 0 : 1;
        EXPECT_EQ(wrong, 0u) << c.groups;
        allocator.deallocate(p, c.groups);
    }

    std::vector<CircleGroups::Group, Allocator> grown;
    const std::size_t count = 2 * kPage / kGroup + 7;
    for (std::size_t i = 0; i < count; ++i)
        grown.push_back({static_cast<double>(i), -static_cast<double>(i), 1, 2, 3, 4, 5});
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i)
        wrong += grown[i].x1 == static_cast<double>(i) && grown[i].y1 == -static_cast<double>(i) &&
                         grown[i].Ty == 5
                     ? 0
                     : 1;
    EXPECT_EQ(wrong, 0u);
}

// Takes the result's text while it grows, as the result file would.
struct CollectingSink : ResultSink {
    void take(std::string& text) override {
        got += text;
        text.clear();
    }
    std::string got;
};

// Reduced in parts in parallel, the groups are the same and come in the same order, that
// of their first circles: repeated and distinct centres, -0, NaN centres, colours and layers.
// Handed over as it grows, the text is the same again.
TEST(Reduction, InPartsGivesTheSameGroupsInTheSameOrder) {
    auto reduce_with = [](unsigned workers, bool sink) {
        RunState rs;
        CollectingSink taken;
        if (sink) rs.Sink = &taken;
        rs.Share.workers = workers;
        rs.Share.min_part_elements = 1;
        std::uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        static const char* const kColours[] = {"1", "5", "10 255", ""};
        for (int i = 0; i < 20000; ++i) {
            const std::uint32_t r = next();
            double x = static_cast<double>(r % 97);
            double y = static_cast<double>((r >> 8) % 13);
            if (r % 101 == 0) x = std::nan("");
            if (r % 103 == 0) y = -0.0;
            // Radii that tie as values but not as bits, and radii that are not numbers, which
            // no radius replaces when they come first.
            const std::uint32_t size = next();
            double radius = static_cast<double>(size % 1000);
            if (size % 1000 == 0 && (size >> 10) % 2 == 0) radius = -0.0;
            if (size % 89 == 0) radius = std::nan("");
            rs.Get_En(0, static_cast<std::uint8_t>((r >> 16) % 3), 1, kColours[(r >> 20) % 4], x, y,
                      radius, 0);
        }
        RecordingView view;
        DialogModel dialog{view};
        Tazyu_Del_on(rs, dialog);
        EXPECT_EQ(dialog.state().ProgressBar1.value, 20000);
        if (sink) {
            // Handed over as it grows, in whatever parts it was written: the result's text
            // keeps less than a buffer's worth.
            EXPECT_GT(taken.got.size() + rs.Out_Text.size(), kBufferSize);
            EXPECT_LT(rs.Out_Text.size(), kBufferSize);
        }
        return taken.got + rs.Out_Text;
    };
    const std::string one = reduce_with(1, false);
    for (unsigned workers : {2u, 3u, 8u})
        EXPECT_TRUE(reduce_with(workers, false) == one) << workers;
    for (unsigned workers : {1u, 2u, 3u, 8u})
        EXPECT_TRUE(reduce_with(workers, true) == one) << workers;
}

// Groups written in parts on threads, each part many buffers long, handed over as they grow or
// gathered into one text: the text of writing them one after another on one thread.
TEST(Reduction, GroupsWrittenInPartsComeInTheirOrder) {
    auto reduce_with = [](unsigned workers, bool sink) {
        RunState rs;
        CollectingSink taken;
        if (sink) rs.Sink = &taken;
        rs.Share.workers = workers;
        rs.Share.min_part_elements = 1000;
        // Runs of one layer and colour, so that parts start inside a run and at its edge.
        static const char* const kColours[] = {"2", "7 128"};
        for (std::int32_t i = 0; i < 90000; ++i)
            rs.Get_En(0, static_cast<std::uint8_t>(i / 1000 % 5), 1, kColours[i / 7000 % 2],
                      i % 60000, -(i % 60000) * 0.5, i, 0);
        RecordingView view;
        DialogModel dialog{view};
        Tazyu_Del_on(rs, dialog);
        if (sink) {
            EXPECT_LT(rs.Out_Text.size(), kBufferSize) << workers;
        }
        return taken.got + rs.Out_Text;
    };
    const std::string one = reduce_with(1, false);
    ASSERT_GT(one.size(), 12 * kBufferSize);  // over a buffer a part, on 8 threads
    for (const bool sink : {false, true})
        for (const unsigned workers : {1u, 2u, 3u, 8u})
            EXPECT_TRUE(reduce_with(workers, sink) == one) << workers << " " << sink;
}

// Many groups whose first radius is not a number, met again in a later part that is joined on
// several threads: the radii kept aside for them are kept on one thread at a time (run under
// ThreadSanitizer), and the groups are those of one thread.
TEST(Reduction, GroupsWithARadiusThatIsNoNumberJoinOnThreads) {
    auto reduce_with = [](unsigned workers) {
        RunState rs;
        rs.Share.workers = workers;
        rs.Share.min_part_elements = 1;
        const std::int32_t groups = 20000;
        for (std::int32_t i = 0; i < 2 * groups; ++i)
            rs.Get_En(0, 0, 1, "1", i % groups, 0, i < groups ? std::nan("") : i, 0);
        NoReductionProgress progress;
        Tazyu_Del(rs, progress);
        EXPECT_EQ(rs.Tazyu_Count, groups) << workers;
        return rs.Out_Text;
    };
    const std::string one = reduce_with(1);
    for (const unsigned workers : {2u, 4u}) EXPECT_TRUE(reduce_with(workers) == one) << workers;
}

// Radii that are not numbers, or zeros of either sign, among the radii of one group, cut into
// parts anywhere: the parts joined give the radius that adding the circles one by one gives.
TEST(Reduction, RadiiThatAreNotNumbersJoinInPartsAsOneByOne) {
    const double nan = std::nan("");
    const std::vector<std::vector<double>> sequences = {
        {3, 1, 2, nan, nan, 5},   {nan, 1, 2, nan, nan, 5}, {3, nan, 4, nan, 5, nan},
        {nan, nan, nan, 2, 1, 3}, {1, 2, 3, nan, 4, nan},   {-0.0, 0, nan, 0, -0.0, nan},
        {5, 4, 3, 2, nan, 1},
    };
    for (const std::vector<double>& radii : sequences) {
        auto reduce_with = [&radii](unsigned workers) {
            RunState rs;
            rs.Share.workers = workers;
            rs.Share.min_part_elements = 1;
            for (double r : radii) rs.Get_En(0, 0, 1, "1", 10, 20, r, 0);
            NoReductionProgress progress;
            Tazyu_Del(rs, progress);
            return rs.Out_Text;
        };
        const std::string one_by_one = reduce_with(1);
        for (unsigned workers : {2u, 3u, 6u}) {
            const std::string first_radius = Num_Str(radii[0]);
            EXPECT_EQ(reduce_with(workers), one_by_one)
                << "from radius " << first_radius << " on " << workers;
        }
    }
}

// In a run the reader groups the circles as it reads them, in parts of the file on threads, and
// stores none: the groups, their radii and their order are those of the stored circles reduced
// one by one. Groups that stand in several parts, a part without circles, colour texts first met
// in a later part.
TEST(Reduction, CirclesGroupedAsReadGiveTheGroupsOfTheStoredCircles) {
    std::vector<std::string> lines = {"lg1", "ly2", "lc3", "lt1", "#"};
    std::uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    static const char* const kAttributes[] = {"lc3", "lc10 255", "lc", "ly5", "lw2", "lt4", "lg3"};
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t r = next();
        if (r % 17 == 0) lines.push_back(kAttributes[(r >> 8) % 7]);
        if (r % 23 == 0) lines.push_back(" 0 0 10 10");
        if (i >= 1000 && i < 1400) continue;  // a stretch without circles
        const std::string x = r % 29 == 0 ? "-0" : std::to_string((r >> 4) % 41);
        const std::string y = (r >> 12) % 2 ? "7" : "7.0";
        lines.push_back("ci " + x + " " + y + " " + std::to_string((r >> 16) % 500) +
                        ((r >> 20) % 3 == 0 ? ".5" : ""));
    }
    const std::string bytes = Crlf(lines);
    auto reduced = [&bytes](bool as_read, unsigned workers) {
        RunState rs;
        rs.Group_Circles = as_read;
        rs.Share.workers = workers;
        rs.Share.min_part_bytes = 1;
        rs.Share.min_part_elements = 1;
        EXPECT_EQ(Read_interface_bytes(rs, bytes, nullptr).status, ReadStatus::Ok);
        EXPECT_EQ(rs.En_List.n(), as_read ? 0 : 2600);
        NoReductionProgress progress;
        Tazyu_Del(rs, progress);
        EXPECT_EQ(rs.Tazyu_Circles, 2600);
        return rs.Out_Text;
    };
    const std::string one = reduced(false, 1);
    EXPECT_GT(Lines(one).size(), 500u);
    for (unsigned workers : {1u, 2u, 3u, 8u}) {
        EXPECT_TRUE(reduced(true, workers) == one) << workers;
        EXPECT_TRUE(reduced(false, workers) == one) << workers;
    }
}

// Grouped as read, a circle of any spelling joins the group that the stored circle joins, and a
// record that is no circle of three numbers is taken or refused as it is when circles are
// stored: numbers of the usual shape and others, blanks, counts other than three. Each line
// stands among circles of its centre under colours that change, come again and are met first
// in a later part of the file.
TEST(Reduction, EverySpellingOfACircleGroupsAsItsStoredCircle) {
    static const char* const kLines[] = {
        "ci 10 20 5",
        "ci 12345678 87654321.5 1234567.12345678",
        "ci 007.50 -0.0 5.0",
        "ci 809.2850194577766 -11325.63085934461 80091.02011966285",
        "ci 10.0 20 5",
        "ci 10 20.000 5.0",
        "ci 1E1 20 5",
        "ci 10 2e+1 5",
        "ci +10 20 +5",
        "ci -0 0 5",
        "ci 0 -0 -0",
        "ci -10 -20 -5",
        "ci 0.0001 20 5",
        "ci 0.00001 20 5",
        "ci 1.00E-04 20 5",
        "ci 10 20 .5",
        "ci 10 20 5.",
        "ci 123456789012345 20 5",
        "ci 1234567890123456 20 5",
        "ci 9007199254740993 20 5",
        "ci 12345678901234567890 20 5",
        "ci 0.1000000000000000055 20 0.1",
        "ci 10 20 4.99999999999999999999",
        "ci 10 20 1e400",
        "ci 10 20 NaN",
        "ci &H0A 20 5",
        "ci 10,5 20 5",
        "ci 10 20 5 ",
        "ci  10 20 5",
        "ci 10  20 5",
        "ci 10\t20 5",
        "ci 10 20 5\nci 10 20 6",
        "ci 10 20",
        "ci 10 20 5 6",
        "ci 10 20 5 0 90 1 0",
        "ci 10 20 5 0 0 1 0",
        "ci 10 20 5 0 0 0.5 30",
        "ci 10 20 x",
        "ci",
        "ci ",
    };
    for (const char* circle : kLines) {
        const std::string line = circle;
        const std::string bytes =
            Crlf({"lc3", "#", "ci 10 20 4", line, "ci 10 20 6", "lc3", line, "lc 5", line,
                  "ci 10 20 4.5", "lc3", "ci 10 20 3", line, "lc", line});
        auto reduced = [&bytes](bool as_read, unsigned workers) {
            RunState rs;
            rs.Group_Circles = as_read;
            rs.Share.workers = workers;
            rs.Share.min_part_bytes = 1;
            rs.Share.min_part_elements = 1;
            const ReadStatus status = Read_interface_bytes(rs, bytes, nullptr).status;
            if (status != ReadStatus::Ok) return std::string("refused");
            NoReductionProgress progress;
            Tazyu_Del(rs, progress);
            return rs.Out_Text + rs.Other_Text + "/" + std::to_string(rs.Tazyu_Circles);
        };
        const std::string stored = reduced(false, 1);
        for (unsigned workers : {1u, 3u})
            EXPECT_EQ(reduced(true, workers), stored) << line << " on " << workers;
    }
}

// The other kinds are given back by the result writer, untouched.
TEST(Reduction, AWholeRunGivesBackThePassedRecordsAndTheReducedCircles) {
    WorkingFolder folder;
    folder.write("jwc_temp.txt",
                 Crlf({"hq", "lg1", "ly2", "lc3", "lt1", "#", " 0 0 10 10", "ci 10 20 5",
                       "ci 10 20 7", "ci 0 0 5 0 90 1 0", "lc4", "ci 10 20 6"}));
    RecordingView view;
    DialogModel dialog{view};
    orv::Run run{dialog};
    run.Start_up();
    dialog.set_check(Ctl::Check17, 0, 1);
    ASSERT_EQ(run.Execute(), RunOutcome::Completed);
    EXPECT_EQ(Lines(folder.read("temp.txt")),
              (Text{"hd",  "ly2", "lt1", "lc3", " 0 0 10 10",
                    "ly2", "lw0", "lt1", "lc3", "ci 10 20 7",
                    "ly2", "lw0", "lt1", "lc4", "ci 10 20 6",
                    "ly2", "lt1", "lc3", "lw0", "ci 0 0 5 0 90 1 0"}));
}

}  // namespace
}  // namespace orv
