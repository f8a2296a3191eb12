// The output figures: the exact lines of every writer, the solids' angles and the rings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "core/conversions.h"
#include "core/run_state.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Lines;
using Text = std::vector<std::string>;

// One run of a figure writer: the record and the two conditions that go in, and the lines that
// must come out. The tables of cases compare write() with lines, while tests that need only a
// reference output build a row in place with an empty name and no lines. Those rows are
// initialised by position, so a change in the order of the members changes the meaning of each of
// them.
struct WriterCase {
    const char* name;
    FigureWriter writer;
    Cur_Elem_Rec elem;
    std::string solid;  // Output_Cond entry 5
    std::string count;  // Output_Cond entry 9
    Text lines;
};

// The state a writer finds: Cur_Elem complete, the two conditions it reads itself.
struct WriterState {
    RunState rs;
    ConversionConditions cc;
    ConversionState cs;
};

// Sets the two conditions and the record and leaves all else as default construction made it.
// Tests that write several figures with one state call this once and then replace Cur_Elem
// themselves.
WriterState writer_state(const Cur_Elem_Rec& elem, const std::string& solid,
                         const std::string& count) {
    WriterState w;
    w.cc.Output_Cond[5] = solid;
    w.cc.Output_Cond[9] = count;
    w.cs.Cur_Elem = elem;
    return w;
}

// Runs the writer on a state built for this call alone, so nothing kept from an earlier figure can
// reach the result. That makes it the reference for the tests that write many figures with one
// state.
Text write(const WriterCase& c, const std::string& dim_suffix = "") {
    WriterState w = writer_state(c.elem, c.solid, c.count);
    w.cc.Dim_Suffix = dim_suffix;
    c.writer(w.rs, w.cc, w.cs);
    return Lines(w.rs.Out_Text);
}

// Radius 10 at scale 1, so the radius in the main record and the unscaled one read the same;
// scaled() is what tells them apart. The flatness, the angles and the tilt are not named here and
// keep their defaults.
const Cur_Elem_Rec kCircle{
    .Ly = 0, .Ty = 1, .lw = 0, .Color = "1", .x1 = 100, .y1 = 50, .Hankei = 10, .Bairitu = 1};

// Works on its own copy of the record, so the shared kCircle stays as it is for the other cases.
Cur_Elem_Rec scaled(Cur_Elem_Rec c, double bairitu) {
    c.Bairitu = bairitu;
    return c;
}

// Checks whole outputs, in order: four attribute lines, the main record, the solid with its own
// colour line, then the line colour again and the rings. Passing kNo for one of the two conditions
// leaves out its block, which shows the other one alone.
TEST(CurveWriters, WriteTheirRecordsSolidsAndRings) {
    // The sweep runs through zero: 350 becomes a start of -10 degrees and the way to 20 is 30
    // degrees, hence -0.1745 and 0.5236 radians in the solid. The flatness of 0.5 is there to be
    // ignored, as this writer puts 1 in the record, the solid and the ring.
    const Cur_Elem_Rec arc{.Ly = 0,
                           .Ty = 1,
                           .lw = 0,
                           .Color = "1",
                           .x1 = 0,
                           .y1 = 0,
                           .Hankei = 5,
                           .Henpei = 0.5,
                           .S_kaku = 350,
                           .E_kaku = 20,
                           .Katamuki = 0,
                           .Bairitu = 1};
    // The angles 30 and 60 must not show up: the record and the ring carry 0 0 and the solid a
    // full turn of 6.283. The tilt of 30 does show, in degrees in the record and as 0.5236 radians
    // in the solid.
    const Cur_Elem_Rec from_arc{.Ly = 3,
                                .Ty = 2,
                                .lw = 1,
                                .Color = "4",
                                .x1 = 1,
                                .y1 = 2,
                                .Hankei = 10,
                                .Henpei = 0.5,
                                .S_kaku = 30,
                                .E_kaku = 60,
                                .Katamuki = 30,
                                .Bairitu = 1};
    // Scale 2 separates the radii: the main record has 4 * 2 = 8, the solid keeps 4, and the ring
    // for a count of 2 has 4 / 2 = 2. The start of 200 becomes -160 degrees (-2.7925) and the
    // sweep to 100 is 260 degrees (4.5379).
    const Cur_Elem_Rec elliptical{.Ly = 0,
                                  .Ty = 1,
                                  .lw = 0,
                                  .Color = "1",
                                  .x1 = 0,
                                  .y1 = 0,
                                  .Hankei = 4,
                                  .Henpei = 0.5,
                                  .S_kaku = 200,
                                  .E_kaku = 100,
                                  .Katamuki = 90,
                                  .Bairitu = 2};
    // A count of n gives n - 1 rings, because the main record is itself the outermost one: radius
    // 10 with count 3 adds 3.33 and 6.67. The line colour is written before the rings even when no
    // solid has changed it.
    const WriterCase cases[] = {
        {"circle with a solid and rings",
         En_Save,
         kCircle,
         "255",
         "3",
         {"ly0", "lc1", "lt1", "lw0", "ci 100 50 10", "lc10 255",
          "sc 100 50 10 1 0 0 6.28318530717959 100", "lc1", "ci 100 50 3.33333333333333",
          "ci 100 50 6.66666666666667"}},
        {"scaled circle: rings of the unscaled radius",
         En_Save,
         scaled(kCircle, 2),
         kNo,
         "4",
         {"ly0", "lc1", "lt1", "lw0", "ci 100 50 20", "lc1", "ci 100 50 2.5", "ci 100 50 5",
          "ci 100 50 7.5"}},
        {"scaled circle: solid of the unscaled radius",
         En_Save,
         scaled(kCircle, 2),
         "255",
         kNo,
         {"ly0", "lc1", "lt1", "lw0", "ci 100 50 20", "lc10 255",
          "sc 100 50 10 1 0 0 6.28318530717959 100"}},
        {"arc: flatness 1, solid over its own sweep",
         Enko_Save,
         arc,
         "255",
         kNo,
         {"ly0", "lc1", "lt1", "lw0", "ci 0 0 5 350 20 1 0", "lc10 255",
          "sc 0 0 5 1 0 -0.174532925199433 0.523598775598299 5"}},
        {"arc rings: flatness 1 as the arc",
         Enko_Save,
         arc,
         kNo,
         "2",
         {"ly0", "lc1", "lt1", "lw0", "ci 0 0 5 350 20 1 0", "lc1", "ci 0 0 2.5 350 20 1 0"}},
        {"ellipse: angles 0 0 in the record and the rings",
         Daen_Save,
         from_arc,
         "255",
         "2",
         {"ly3", "lc4", "lt2", "lw1", "ci 1 2 10 0 0 0.5 30", "lc10 255",
          "sc 1 2 10 0.5 0.523598775598299 0 6.28318530717959 5", "lc4", "ci 1 2 5 0 0 0.5 30"}},
        {"elliptical arc: everything from Cur_Elem",
         Daen_ko_Save,
         elliptical,
         "255",
         "2",
         {"ly0", "lc1", "lt1", "lw0", "ci 0 0 8 200 100 0.5 90", "lc10 255",
          "sc 0 0 4 0.5 1.5707963267949 -2.79252680319093 4.53785605518526 5", "lc1",
          "ci 0 0 2 200 100 0.5 90"}},
    };
    for (const WriterCase& c : cases) EXPECT_EQ(write(c), c.lines) << c.name;
}

// The writers keep the texts of numbers that repeat from one figure to the next: figures
// written one after another with one state are those each writes with a state of its own,
// whichever of the numbers changes (each field alone, to a value whose bits differ only a
// little, to -0, back to an earlier value).
TEST(CurveWriters, FiguresInARowWriteTheirOwnNumbers) {
    // The flatness, the angles and the tilt all differ from one another, so a text put in the
    // wrong place or left over from another field changes the line.
    const Cur_Elem_Rec first{.Ly = 0,
                             .Ty = 1,
                             .lw = 0,
                             .Color = "1",
                             .x1 = 10,
                             .y1 = 20,
                             .Hankei = 5,
                             .Henpei = 0.5,
                             .S_kaku = 30,
                             .E_kaku = 300,
                             .Katamuki = 15,
                             .Bairitu = 1};
    // The changes add up: each entry is the one before it with a single field altered. Entry 1 has
    // a start of 45, entry 2 has that and an end of 90, and so on.
    std::vector<Cur_Elem_Rec> row{first};
    auto changed = [&row](auto change) {
        // Takes a copy, so the change does not reach back into the entry already in the row.
        Cur_Elem_Rec c = row.back();
        change(c);
        row.push_back(c);
    };
    changed([](Cur_Elem_Rec& c) { c.S_kaku = 45; });
    changed([](Cur_Elem_Rec& c) { c.E_kaku = 90; });
    changed([](Cur_Elem_Rec& c) { c.Henpei = 0.25; });
    changed([](Cur_Elem_Rec& c) { c.Katamuki = -20; });
    // The neighbouring double lies about 3.6e-15 from -20, a difference far below the digits that
    // are written.
    changed([](Cur_Elem_Rec& c) { c.Katamuki = std::nextafter(c.Katamuki, 0.0); });
    // Negative zero compares equal to zero although its sign bit is set, so comparing values and
    // comparing bits do not give the same answer for it.
    changed([](Cur_Elem_Rec& c) { c.S_kaku = -0.0; });
    changed([](Cur_Elem_Rec& c) { c.Hankei = 7; });
    changed([](Cur_Elem_Rec& c) { c.Bairitu = 3; });
    changed([](Cur_Elem_Rec& c) { c.x1 = 11; });
    // Going back to the first record changes many fields at once, each to a value already written
    // earlier in the row.
    row.push_back(first);
    // Entry 3 is the one with start 45, end 90 and flatness 0.25. Adding an element of the vector
    // to the vector itself is allowed even if the storage moves.
    row.push_back(row[3]);
    for (FigureWriter writer : {En_Save, Enko_Save, Daen_Save, Daen_ko_Save, Solid_Save}) {
        // One state serves the whole row for a writer. Only the output text is cleared between
        // figures, so whatever else the writer keeps is carried into the next one; building the
        // state inside the inner loop would leave nothing to test.
        WriterState w = writer_state(first, "255", "2");
        for (std::size_t i = 0; i < row.size(); ++i) {
            w.rs.Out_Text.clear();
            w.cs.Cur_Elem = row[i];
            writer(w.rs, w.cc, w.cs);
            EXPECT_EQ(Lines(w.rs.Out_Text), write({"", writer, row[i], "255", "2", {}}))
                << "figure " << i;
        }
    }
}

// A figure is put together before it is appended, and the texts that repeat are kept in rooms
// of a fixed size: texts shorter and longer than those rooms and than the figure's (colour texts
// of a few thousand bytes) still come out whole and in their place, whether the conditions are
// read for a whole pass or for each figure.
TEST(CurveWriters, LongTextsComeOutWhole) {
    // Besides the lengths around 16 and the very long ones, every length from 50 to 100 is tried,
    // so a limit within that range is met from both sides, together with the exact fit.
    std::vector<std::size_t> lengths = {1, 2, 15, 16, 17, 600, 1100, 3000};
    for (std::size_t length = 50; length <= 100; ++length) lengths.push_back(length);
    for (std::size_t length : lengths) {
        // The expected lines are the same for both values: reading the conditions ahead of the
        // writer must not alter the output.
        for (bool pass : {false, true}) {
            // The line colour consists of sevens and the solid's of fives, so a mix-up of the two
            // or a cut text shows in the comparison.
            const std::string colour(length, '7');
            const std::string solid(length, '5');
            Cur_Elem_Rec c = kCircle;
            c.Color = colour;
            // En_Save must leave these three values out, while Daen_ko_Save writes them. From 30
            // to 60 the start and the sweep are both 30 degrees, which is why 0.523598775598299
            // stands twice in its solid.
            c.Henpei = 0.5;
            c.S_kaku = 30;
            c.E_kaku = 60;
            const Text attributes = {"ly0", "lc" + colour, "lt1", "lw0"};
            // Copies the attribute lines for each call and appends the tail, so one call does not
            // add to the next one's expectation.
            auto with = [&attributes](Text tail) {
                Text lines = attributes;
                lines.insert(lines.end(), tail.begin(), tail.end());
                return lines;
            };
            auto written = [pass, &c](FigureWriter writer, const std::string& solid_colour,
                                      const std::string& count) {
                WriterState w = writer_state(c, solid_colour, count);
                // Has to come after writer_state has filled the conditions and before the writer
                // runs, since it takes them from w.cc.
                if (pass) Read_pass_conditions(w.cc, w.cs);
                writer(w.rs, w.cc, w.cs);
                return Lines(w.rs.Out_Text);
            };
            EXPECT_EQ(written(En_Save, solid, "2"), with({"ci 100 50 10", "lc10 " + solid,
                                                          "sc 100 50 10 1 0 0 6.28318530717959 100",
                                                          "lc" + colour, "ci 100 50 5"}))
                << length << " " << pass;
            EXPECT_EQ(written(Daen_ko_Save, solid, kNo),
                      with({"ci 100 50 10 30 60 0.5 0", "lc10 " + solid,
                            "sc 100 50 10 0.5 0 0.523598775598299 0.523598775598299 5"}))
                << length << " " << pass;
            // The ends of the X lie at 10 * cos 45 = 7.0711 from the centre along both axes: 100 -
            // 7.0711 = 92.9289 and 50 + 7.0711 = 57.0711.
            EXPECT_EQ(written(Cross_Save, kNo, kNo),
                      with({"92.9289321881345 42.9289321881345 107.071067811865 57.0710678118655",
                            "92.9289321881345 57.0710678118655 107.071067811865 42.9289321881345"}))
                << length << " " << pass;
        }
    }
}

// Figures in a row whose colour texts are in turn short and long, so that the attribute lines
// kept from the figure before are each time of the other kind, are those written alone.
TEST(CurveWriters, ColoursShortAndLongInARow) {
    // Declared outside the loop so that each figure meets what the one before it left in the
    // state.
    WriterState w = writer_state(kCircle, "255", kNo);
    for (std::size_t length : {1u, 90u, 2u, 2000u, 85u, 3u, 100u, 1u}) {
        Cur_Elem_Rec c = kCircle;
        const std::string colour(length, '3');
        c.Color = colour;
        w.rs.Out_Text.clear();
        w.cs.Cur_Elem = c;
        Daen_ko_Save(w.rs, w.cc, w.cs);
        EXPECT_EQ(Lines(w.rs.Out_Text), write({"", Daen_ko_Save, c, "255", kNo, {}})) << length;
        // The comparison above only shows that both ways of writing agree; this one ties the
        // colour line to the text that was asked for.
        EXPECT_EQ(Lines(w.rs.Out_Text)[1], "lc" + colour) << length;
    }
}

// The attribute lines at their widest and narrowest: every layer, line type and width written
// in full beside colours about as long as the room kept for the lines allows, and one figure
// after another with one state, each as written alone.
TEST(CurveWriters, AttributeLinesAtTheirWidest) {
    // The colour line is left blank in the table and filled in from the length in the loop. The
    // widest values are ff for the layer, 255 for the line type and the six characters of -32768
    // for the width; a colour of length 0 leaves a bare "lc".
    const struct {
        std::uint8_t ly;
        std::uint8_t ty;
        std::int16_t lw;
        std::size_t colour;
        Text lines;
    } rows[] = {
        {255, 255, -32768, 64, {"lyff", "", "lt255", "lw-32768"}},
        {255, 255, -32768, 65, {"lyff", "", "lt255", "lw-32768"}},
        {16, 9, 32767, 63, {"ly10", "", "lt9", "lw32767"}},
        {15, 10, -1, 1, {"lyf", "", "lt10", "lw-1"}},
        {0, 0, 0, 0, {"ly0", "", "lt0", "lw0"}},
        {1, 100, 10000, 64, {"ly1", "", "lt100", "lw10000"}},
    };
    WriterState w = writer_state(kCircle, kNo, kNo);
    for (const auto& row : rows) {
        const std::string colour(row.colour, '9');
        Cur_Elem_Rec c = kCircle;
        c.Ly = row.ly;
        c.Ty = row.ty;
        c.lw = row.lw;
        c.Color = colour;
        Text expected = row.lines;
        expected[1] = "lc" + colour;
        expected.push_back("ci 100 50 10");
        // Both writers begin with the same four attribute lines but go on with different records,
        // so only those four are compared here. The full output is checked below for En_Save
        // alone.
        for (FigureWriter writer : {En_Save, Zyuzi_Save}) {
            const Text alone = write({"", writer, c, kNo, kNo, {}});
            // Stops the test before the iterators below could run past the end of a shorter
            // output.
            ASSERT_GE(alone.size(), 4u);
            EXPECT_EQ(Text(alone.begin(), alone.begin() + 4),
                      Text(expected.begin(), expected.begin() + 4))
                << row.colour;
            w.rs.Out_Text.clear();
            w.cs.Cur_Elem = c;
            writer(w.rs, w.cc, w.cs);
            EXPECT_EQ(Lines(w.rs.Out_Text), alone) << row.colour;
        }
        EXPECT_EQ(write({"", En_Save, c, kNo, kNo, {}}), expected) << row.colour;
    }
}

TEST(CurveWriters, LayersAreLowerCaseHexadecimal) {
    const struct {
        std::uint8_t layer;
        const char* line;
    } rows[] = {{0, "ly0"}, {10, "lya"}, {12, "lyc"}, {255, "lyff"}};
    for (const auto& row : rows) {
        Cur_Elem_Rec c = kCircle;
        c.Ly = row.layer;
        for (auto writer : {En_Save, Enko_Save, Daen_Save, Daen_ko_Save, Point_Save, Solid_Save,
                            Zyuzi_Save, Cross_Save}) {
            Text lines = write({"", writer, c, kNo, kNo, {}});
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], row.line);
        }
    }
}

// The spacing is the radius divided by the rounded count, and rings appear only if it is at least
// 0.1. For 0.4 a count of 4 gives exactly 0.1 and three rings, a count of 5 gives 0.08 and
// nothing. A count of 1 passes the check but has no inner ring, so the colour line stands alone. A
// negative radius gives a negative spacing and therefore nothing.
TEST(Rings, SpacingCountAndTheLineColourLine) {
    const Text main = {"ly0", "lc1", "lt1", "lw0"};
    const struct {
        double hankei;
        const char* count;
        Text after_main;  // what follows the main record
    } rows[] = {
        {0.4, "5", {}},                                                 // spacing 0.08
        {0.4, "4", {"lc1", "ci 0 0 0.1", "ci 0 0 0.2", "ci 0 0 0.3"}},  // spacing exactly 0.1
        {0.3, "3", {}},  // 0.3 / 3 lies just below 0.1 in double precision
        {10, "1", {"lc1"}},
        {10, "2.5", {"lc1", "ci 0 0 5"}},  // the count is rounded half to even
        {10, "0", {}},                     // no division by zero
        {10, "-3", {}},
        {10, "40000", {}},  // beyond 16 bits
        {-10, "2", {}},
    };
    for (const auto& row : rows) {
        Cur_Elem_Rec c = kCircle;
        c.x1 = c.y1 = 0;
        c.Hankei = row.hankei;
        Text lines = write({"", En_Save, c, kNo, row.count, {}});
        // The first five lines are the four attributes and the main record; without them the
        // iterator below would be past the end.
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(Text(lines.begin() + 5, lines.end()), row.after_main)
            << row.hankei << " / " << row.count;
    }
}

// Calls the ring functions directly, so no main record comes first and the colour line is the
// first output. Its colour comes from Cur_Elem, the geometry from the arguments.
TEST(Rings, ArcRingsCarryTheirOwnArguments) {
    WriterState w = writer_state(kCircle, kNo, kNo);
    RunState& rs = w.rs;
    w.cs.Cur_Elem.Color = "7";
    // Radius 3 with a count of 3 gives a spacing of 1 and rings at 1 and 2. The outer radius
    // itself is not written.
    Tazyu_Enko_Draw(rs, w.cs, 1, 2, 3, 3, 10, 20, 0.5, 45);
    EXPECT_EQ(Lines(rs.Out_Text), (Text{"lc7", "ci 1 2 1 10 20 0.5 45", "ci 1 2 2 10 20 0.5 45"}));
    // Long arguments, and more rings than are put together at once.
    rs.Out_Text.clear();
    Tazyu_Enko_Draw(rs, w.cs, -1234.56789012345, 2, 3, 3, 10.1234567890123, 20.1234567890123,
                    0.123456789012345, 45.1234567890123);
    EXPECT_EQ(Lines(rs.Out_Text),
              (Text{"lc7",
                    "ci -1234.56789012345 2 1 10.1234567890123 20.1234567890123 "
                    "0.123456789012345 45.1234567890123",
                    "ci -1234.56789012345 2 2 10.1234567890123 20.1234567890123 "
                    "0.123456789012345 45.1234567890123"}));
    rs.Out_Text.clear();
    // A radius of 3000 with a count of 300 gives a spacing of 10, so 299 rings from 10 to 2990.
    Tazyu_En_Draw(rs, w.cs, -1234.56789012345, 98765.4321, 3000, 300);
    Text expected = {"lc7"};
    // Stops before 300, as that ring would have the radius of the figure itself.
    for (int i = 1; i < 300; ++i)
        expected.push_back("ci -1234.56789012345 98765.4321 " + Num_Str(i * 10.0));
    EXPECT_EQ(Lines(rs.Out_Text), expected);
    rs.Out_Text.clear();
    // With a count of 0 both functions leave the output empty, without even the colour line.
    Tazyu_Enko_Draw(rs, w.cs, 1, 2, 3, 0, 10, 20, 0.5, 45);
    Tazyu_En_Draw(rs, w.cs, 1, 2, 3, 0);
    EXPECT_EQ(rs.Out_Text, "");
}

// A start beyond 180 is brought down by a full turn, so 200 becomes -160 while 180 stays. The
// sweep is end minus start brought above 0 and up to 360: 30 to 780 is 750 and ends as 30, -30 to
// -60 is -30 and ends as 330. Equal angles give a full turn, not an empty one.
TEST(SolidAngles, StartAngleAndTheSweepFromStartToEnd) {
    const struct {
        double skaku, ekaku, start, sweep;
    } rows[] = {
        {350, 20, -10, 30},   {200, 100, -160, 260}, {90, 300, 90, 210}, {180, 270, 180, 90},
        {300, 60, -60, 120},  {0, 360, 0, 360},      {45, 45, 45, 360},  {30, 780, 30, 30},
        {-30, -60, -30, 330}, {0, -720, 0, 360},
    };
    ConversionState cs;
    for (const auto& row : rows) {
        // The results are left in the state rather than returned. Whole degrees are exact in a
        // double, so plain equality is good enough here.
        Enko_Sc_Kakudo(cs, row.skaku, row.ekaku);
        EXPECT_EQ(cs.Sc_Skaku, row.start) << row.skaku << " " << row.ekaku;
        EXPECT_EQ(cs.Sc_Enkokaku, row.sweep) << row.skaku << " " << row.ekaku;
    }
    // Angles far out of range end within one turn instead of looping for ever.
    for (double far : {1e300, -1e300, 1e20}) {
        // At 1e20 neighbouring doubles are 16384 apart, so taking away 360 would leave the value
        // unchanged and a loop doing so would not end. Only the range is checked, as the remainder
        // of such a number has no useful meaning.
        Enko_Sc_Kakudo(cs, 0, far);
        EXPECT_GT(cs.Sc_Enkokaku, 0);
        EXPECT_LE(cs.Sc_Enkokaku, 360);
    }
}

// The angles of a solid go to the host in radians, as Num_Str writes them.
TEST(SolidAngles, DegreesToRadians) {
    RunState rs;
    struct Row {
        double degrees;
        const char* radians;
    };
    // Negative angles and those beyond a full turn are converted as they are: 450 gives 7.854, not
    // the 1.571 of 90 degrees. The text for -90 is one digit shorter because its fifteenth digit
    // is a zero, which is dropped.
    const Row rows[] = {{0, "0"},
                        {30, "0.523598775598299"},
                        {-90, "-1.5707963267949"},
                        {180, "3.14159265358979"},
                        {360, "6.28318530717959"},
                        {450, "7.85398163397448"}};
    for (const Row& row : rows) EXPECT_EQ(Num_Str(Do_to_Radian(rs, row.degrees)), row.radians);
}

// Covers the writers that have no rings. Most cases still set a solid colour and a count, to show
// that the point and the line figures take no notice of them.
TEST(OtherWriters, PointSolidCrossAndXLines) {
    const Cur_Elem_Rec point{.Ly = 2, .Color = "5", .x1 = 3, .y1 = 4, .Bairitu = 1};
    // At scale 1.5 the radius of 5 is written as 7.5: Solid_Save applies the scale, unlike the
    // solid that En_Save adds to a circle. Without a solid colour only the layer line is left.
    const Cur_Elem_Rec solid{.Ly = 0, .Color = "", .x1 = 0, .y1 = 0, .Hankei = 5, .Bairitu = 1.5};
    // The arms reach 10 to each side of (100, 50), from 90 to 110 and from 40 to 60, in spite of
    // the scale of 2.
    const Cur_Elem_Rec cross{
        .Ly = 10, .Ty = 2, .lw = 1, .Color = "3", .x1 = 100, .y1 = 50, .Hankei = 10, .Bairitu = 2};
    // Each end lies 7 * cos 45 = 4.9497 from the centre along both axes, again without the scale
    // of 2.
    const Cur_Elem_Rec x{
        .Ly = 0, .Ty = 1, .lw = 0, .Color = "1", .x1 = 100, .y1 = 100, .Hankei = 7, .Bairitu = 2};
    // Centred on the origin so that each line starts with or contains a negative coordinate next
    // to a bare 0.
    const Cur_Elem_Rec unit{
        .Ly = 0, .Ty = 1, .lw = 0, .Color = "1", .x1 = 0, .y1 = 0, .Hankei = 1, .Bairitu = 1};
    const WriterCase cases[] = {
        {"point", Point_Save, point, "255", "3", {"ly2", "pn5", "pt 3 4"}},
        {"solid without colour", Solid_Save, solid, kNo, kNo, {"ly0"}},
        {"scaled solid",
         Solid_Save,
         solid,
         "255",
         "3",
         {"ly0", "lc10 255", "sc 0 0 7.5 1 0 0 6.28318530717959 100"}},
        {"cross lines, scale ignored",
         Zyuzi_Save,
         cross,
         "255",
         "3",
         {"lya", "lc3", "lt2", "lw1", "90 50 110 50", "100 40 100 60"}},
        {"X lines, scale ignored",
         Cross_Save,
         x,
         "255",
         "3",
         {"ly0", "lc1", "lt1", "lw0",
          "95.0502525316942 95.0502525316942 104.949747468306 104.949747468306",
          "95.0502525316942 104.949747468306 104.949747468306 95.0502525316942"}},
        {"cross lines begin with the minus sign",
         Zyuzi_Save,
         unit,
         kNo,
         kNo,
         {"ly0", "lc1", "lt1", "lw0", "-1 0 1 0", "0 -1 0 1"}},
    };
    for (const WriterCase& c : cases) EXPECT_EQ(write(c), c.lines) << c.name;

    // The suffix brings its own line end and goes between the pen line and the point record. This
    // relies on the point staying the first entry of the table.
    EXPECT_EQ(write(cases[0], "z3\r\n"), (Text{"ly2", "pn5", "z3", "pt 3 4"}));
}

}  // namespace
}  // namespace orv
