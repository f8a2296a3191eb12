// Per-element conversion: the output conditions, Cur_Elem from element to element, the fixed base
// point, the writers' order, and whole headless runs from dialog values to "temp.txt".
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "dialog/conditions.h"
#include "dialog/model.h"
#include "run/run.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::Crlf;
using test::Lines;
using test::RecordingView;
using test::WorkingFolder;
using Text = std::vector<std::string>;

// A run state, dialog values and the engine's state, as the run hands them to the conversion.
struct Conversion {
    RunState rs;
    DialogState dlg;
    std::int16_t base = 0;  // the base point the run took
    ConversionConditions cc;
    ConversionState cs;

    // Makes the conditions from the dialog, as the run does before the first pass.
    void start() { cc = Conversion_conditions(dlg, base); }
};

TEST(OutputConditions, TextsOfEveryConditionOrNo) {
    Conversion c;
    c.start();
    for (const std::string& entry : c.cc.Output_Cond) EXPECT_EQ(entry, "no");

    for (CheckBox& box : c.dlg.Check13) box.value = 1;
    c.dlg.Combo12[0].selected = 4;
    c.dlg.Combo12[1].selected = 8;
    const char* texts[] = {"12.5", "30", "60", "2", "0.5", "45", "3", "1.5"};
    for (std::size_t i = 0; i < 8; ++i) c.dlg.Text11[i].text = texts[i];
    c.dlg.Shape2.colour = 65280;
    c.start();
    EXPECT_EQ(std::vector<std::string>(c.cc.Output_Cond.begin(), c.cc.Output_Cond.end()),
              (Text{"5", "9", "12.5", "30", "2", "65280", "60", "0.5", "45", "3", "*"}));

    // A box counts as ticked only with the value 1.
    c.dlg.Check13[2].value = 2;
    c.start();
    EXPECT_EQ(c.cc.Output_Cond[2], "no");
}

// The values the engine reads besides the condition texts, each from its box; only the value 1
// ticks a box, but the dimension attribute counts with any value other than 0.
TEST(OutputConditions, TheFlagsOfTheConversion) {
    const struct {
        const char* name;
        Ctl box;
        int index;
        int value;
        std::function<bool(const ConversionConditions&)> read;
        bool expected;
    } rows[] = {
        {"output kind", Ctl::Check12, 3, 1, [](const auto& cc) { return cc.output_kinds[3]; },
         true},
        {"output kind greyed", Ctl::Check12, 3, 2,
         [](const auto& cc) { return cc.output_kinds[3]; }, false},
        {"base point fixing", Ctl::Check1, 0, 1,
         [](const auto& cc) { return cc.base_point_fixing; }, true},
        {"base point fixing greyed", Ctl::Check1, 0, 2,
         [](const auto& cc) { return cc.base_point_fixing; }, false},
        {"radius", Ctl::Check13, 2, 1, [](const auto& cc) { return cc.radius_on; }, true},
        {"radius greyed", Ctl::Check13, 2, 2, [](const auto& cc) { return cc.radius_on; }, false},
        {"scale", Ctl::Check13, 10, 1, [](const auto& cc) { return cc.scale_on; }, true},
        {"scale greyed", Ctl::Check13, 10, 2, [](const auto& cc) { return cc.scale_on; }, false},
        {"dimension attribute", Ctl::Check13, 11, 1,
         [](const auto& cc) { return cc.Dim_Suffix == "z3\r\n"; }, true},
        {"dimension attribute greyed", Ctl::Check13, 11, 2,
         [](const auto& cc) { return cc.Dim_Suffix == "z3\r\n"; }, true},
        {"dimension attribute off", Ctl::Check13, 11, 0,
         [](const auto& cc) { return cc.Dim_Suffix.empty(); }, true},
    };
    for (const auto& row : rows) {
        DialogState dlg;
        dlg.check_box(row.box, row.index)->value = row.value;
        EXPECT_EQ(row.read(Conversion_conditions(dlg, 0)), row.expected) << row.name;
    }
    DialogState dlg;
    dlg.Text11[7].text = "2.5";  // the scale is read from its field, ticked or not
    EXPECT_EQ(Conversion_conditions(dlg, 7).scale_text, "2.5");
    EXPECT_EQ(Conversion_conditions(dlg, 7).Base_Point, 7);
}

// The base point a press of "実行" takes: the first selected option while "基点固定" is ticked;
// otherwise, and with no option selected, the one taken before.
TEST(OutputConditions, TheBasePointOfAPress) {
    DialogState dlg;  // Option1(4), the centre, selected
    EXPECT_EQ(Base_point(dlg, 3), 3);
    dlg.Check1.value = 1;
    EXPECT_EQ(Base_point(dlg, 3), 4);
    dlg.Option1 = {false, false, false, false, false, false, false, false, true};
    EXPECT_EQ(Base_point(dlg, 3), 8);
    dlg.Option1 = {};
    EXPECT_EQ(Base_point(dlg, 3), 3);
    dlg.Option1[0] = true;
    dlg.Check1.value = 2;
    EXPECT_EQ(Base_point(dlg, 3), 3);
}

TEST(Trance, AnEllipseWithoutConditionsIsCopiedWithScaleOne) {
    Conversion c;
    c.rs.Get_Daen(1, 7, 2, "03", 1.5, -2.5, 8, 0, 0, 0.25, 33, 4);
    c.start();
    Trance(c.rs, c.cc, c.cs, 1, 2);
    const Cur_Elem_Rec& e = c.cs.Cur_Elem;
    EXPECT_EQ(e.Ly, 7);
    EXPECT_EQ(e.Ty, 2);
    EXPECT_EQ(e.lw, 4);
    EXPECT_EQ(e.Color, "03");
    EXPECT_EQ(e.x1, 1.5);
    EXPECT_EQ(e.y1, -2.5);
    EXPECT_EQ(e.Hankei, 8);
    EXPECT_EQ(e.S_kaku, 0);
    EXPECT_EQ(e.E_kaku, 0);
    EXPECT_EQ(e.Henpei, 0.25);
    EXPECT_EQ(e.Katamuki, 33);
    EXPECT_EQ(e.Bairitu, 1);
    EXPECT_EQ(c.rs.Out_Text, "");               // no output kind ticked: no figure
    EXPECT_EQ(c.rs.Daen_List[1].Conv_Mark, 0);  // Trance itself does not mark
}

TEST(Trance, ConditionsOverwriteTheirFields) {
    Conversion c;
    c.rs.Get_Enko(0, 1, 1, "2", 0, 0, 10, 10, 20, 1, 0, 1);
    c.rs.Get_Enko(0, 1, 1, "2", 0, 0, 10, 10, 20, 1, 0, 1);
    for (int k : {0, 1, 2, 3, 6, 7, 8, 10}) c.dlg.Check13[static_cast<std::size_t>(k)].value = 1;
    c.dlg.Combo12[0].selected = 4;  // "線　色　５"
    c.dlg.Combo12[1].selected = 2;
    c.dlg.Text11[0].text = "7";
    c.dlg.Text11[1].text = "15";
    c.dlg.Text11[2].text = "75";
    c.dlg.Text11[4].text = "0.5";
    c.dlg.Text11[5].text = "-30";
    c.dlg.Text11[7].text = "1.5";
    c.start();
    // Read for each element, and read once as a pass over a list reads them.
    for (bool pass : {false, true}) {
        if (pass) Read_pass_conditions(c.cc, c.cs);
        for (std::int32_t t : {1, 2}) {
            c.cs.Cur_Elem = {};
            Trance(c.rs, c.cc, c.cs, t, 1);
            const Cur_Elem_Rec& e = c.cs.Cur_Elem;
            EXPECT_EQ(e.Color, "5") << pass;
            EXPECT_EQ(e.Ty, 3) << pass;
            EXPECT_EQ(e.Hankei, 7) << pass;
            EXPECT_EQ(e.S_kaku, 15) << pass;
            EXPECT_EQ(e.E_kaku, 75) << pass;
            EXPECT_EQ(e.Henpei, 0.5) << pass;
            EXPECT_EQ(e.Katamuki, -30) << pass;
            EXPECT_EQ(e.Bairitu, 1.5) << pass;
        }
    }
}

TEST(Trance, LineWidthIsRoundedHalfToEven) {
    const struct {
        const char* text;
        std::int16_t lw;
    } rows[] = {{"2.5", 2},
                {"3.5", 4},
                {"0.5", 0},
                {"7", 7},
                {"40000", 9}};  // beyond 16 bits: the element's own width stays
    for (const auto& row : rows) {
        for (bool pass : {false, true}) {
            Conversion c;
            c.rs.Get_En(0, 0, 1, "1", 0, 0, 5, 9);
            c.dlg.Check13[4].value = 1;
            c.dlg.Text11[3].text = row.text;
            c.start();
            if (pass) Read_pass_conditions(c.cc, c.cs);
            Trance(c.rs, c.cc, c.cs, 1, 0);
            EXPECT_EQ(c.cs.Cur_Elem.lw, row.lw) << row.text << (pass ? " in a pass" : "");
        }
    }
}

// Cur_Elem is never cleared: what a kind does not carry comes from the element before it.
TEST(Trance, FieldsAKindDoesNotCarryKeepThePreviousElementsValues) {
    Conversion c;
    c.rs.Get_Enko(0, 1, 3, "6", 10, 10, 4, 30, 60, 1, 0, 2);  // arc: line type 3, width 2
    c.rs.Get_Ten(0, 2, "1", 5, 6);
    c.rs.Get_Sc(0, 3, "10 255", 7, 8, 4, 1, 0, 0, 6.28318530717959, 100);
    c.dlg.Check12[0].value = 1;
    c.dlg.Check13[2].value = 1;  // a radius for the point made into a circle
    c.dlg.Text11[0].text = "2";
    c.start();
    Trance(c.rs, c.cc, c.cs, 1, 1);
    Trance(c.rs, c.cc, c.cs, 1, 4);
    EXPECT_EQ(Lines(c.rs.Out_Text), (Text{"ly1", "lc6", "lt3", "lw2", "ci 10 10 2",   // the arc
                                          "ly2", "lc1", "lt3", "lw2", "ci 5 6 2"}));  // the point

    // A solid circle made into an ellipse: its angles are the arc's, flatness and tilt the
    // conditions', the radius its own.
    c.dlg.Check13[2].value = 0;
    c.dlg.Check13[7].value = 1;
    c.dlg.Check13[8].value = 1;
    c.dlg.Text11[4].text = "0.5";
    c.dlg.Text11[5].text = "30";
    c.start();
    Trance(c.rs, c.cc, c.cs, 1, 5);
    const Cur_Elem_Rec& e = c.cs.Cur_Elem;
    EXPECT_EQ(e.Henpei, 0.5);
    EXPECT_EQ(e.Katamuki, 30);
    EXPECT_EQ(e.Hankei, 4);
    EXPECT_EQ(e.S_kaku, 30);
    EXPECT_EQ(e.E_kaku, 60);
    EXPECT_EQ(e.Ty, 3);
    EXPECT_EQ(e.Color, "10 255");

    // The first element of a run finds the start values.
    Conversion first;
    first.rs.Get_Sc(0, 3, "2", 7, 8, 4, 1, 0, 0, 6.28318530717959, 100);
    first.dlg.Check13[7].value = 1;
    first.dlg.Text11[4].text = "0.5";
    first.start();
    Trance(first.rs, first.cc, first.cs, 1, 5);
    EXPECT_EQ(first.cs.Cur_Elem.S_kaku, 0);
    EXPECT_EQ(first.cs.Cur_Elem.E_kaku, 0);
    EXPECT_EQ(first.cs.Cur_Elem.Ty, 0);
}

TEST(BasePoint, TheChosenPointOfTheBoundingSquareStays) {
    const struct {
        const char* name;
        bool check1;
        const char* radius;  // nullptr: the radius condition is off
        const char* scale;   // nullptr: the scale condition is off
        std::int16_t base;
        double x, y, bairitu;
    } rows[] = {
        {"bottom left", true, "5", nullptr, 0, -5, -5, 1},
        {"bottom middle", true, "5", nullptr, 1, 0, -5, 1},
        {"bottom right", true, "5", nullptr, 2, 5, -5, 1},
        {"left", true, "5", nullptr, 3, -5, 0, 1},
        {"centre", true, "5", nullptr, 4, 0, 0, 1},
        {"right", true, "5", nullptr, 5, 5, 0, 1},
        {"top left", true, "5", nullptr, 6, -5, 5, 1},
        {"top middle", true, "5", nullptr, 7, 0, 5, 1},
        {"top right", true, "5", nullptr, 8, 5, 5, 1},
        {"top left, growing by the scale", true, nullptr, "2", 6, 10, -10, 2},
        {"no such base point", true, "5", nullptr, 9, 0, 0, 1},
        {"base point not fixed", false, "5", nullptr, 0, 0, 0, 1},
        {"neither radius nor scale", true, nullptr, nullptr, 0, 0, 0, 1},
    };
    for (const auto& row : rows) {
        Conversion c;
        c.rs.Get_En(0, 0, 1, "1", 0, 0, 10, 0);
        c.dlg.Check1.value = row.check1 ? 1 : 0;
        if (row.radius) {
            c.dlg.Check13[2].value = 1;
            c.dlg.Text11[0].text = row.radius;
        }
        if (row.scale) {
            c.dlg.Check13[10].value = 1;
            c.dlg.Text11[7].text = row.scale;
        }
        c.base = row.base;
        c.start();
        Trance(c.rs, c.cc, c.cs, 1, 0);
        EXPECT_EQ(c.cs.Cur_Elem.x1, row.x) << row.name;
        EXPECT_EQ(c.cs.Cur_Elem.y1, row.y) << row.name;
        EXPECT_EQ(c.cs.Cur_Elem.Bairitu, row.bairitu) << row.name;
        EXPECT_EQ(c.rs.En_List[1].x1, 0) << row.name;  // the element itself is not changed
    }
}

TEST(BasePoint, OnlyCirclesMoveAndEveryFigureOfTheCircleUsesTheMovedCentre) {
    Conversion c;
    c.rs.Get_En(0, 0, 1, "1", 0, 0, 10, 0);
    c.rs.Get_Enko(0, 0, 1, "1", 0, 0, 10, 0, 90, 1, 0, 0);
    c.dlg.Check1.value = 1;
    c.dlg.Check13[2].value = 1;
    c.dlg.Text11[0].text = "5";
    c.dlg.Check12[0].value = 1;
    c.dlg.Check12[4].value = 1;  // several ticked kinds: written in kind order
    c.base = 0;
    c.start();
    Trance(c.rs, c.cc, c.cs, 1, 0);
    Trance(c.rs, c.cc, c.cs, 1, 1);
    EXPECT_EQ(Lines(c.rs.Out_Text),
              (Text{"ly0", "lc1", "lt1", "lw0", "ci -5 -5 5", "ly0", "pn1", "pt -5 -5",  // circle
                    "ly0", "lc1", "lt1", "lw0", "ci 0 0 5", "ly0", "pn1", "pt 0 0"}));   // arc
}

// A pass over a list takes the ticked kinds once; it writes each element's figures as they are
// written outside a pass, every ticked kind in kind order.
TEST(Trance, APassWritesTheTickedKindsAsTheyAreWrittenOutsideOne) {
    const std::vector<std::vector<std::size_t>> ticked = {
        {}, {0}, {7}, {0, 4}, {4, 0}, {1, 2, 3}, {5, 6}, {0, 1, 2, 3, 4, 5, 6, 7}};
    for (const std::vector<std::size_t>& kinds : ticked) {
        std::string written[2];
        for (bool pass : {false, true}) {
            Conversion c;
            c.rs.Get_En(0, 0, 1, "1", 3, 4, 10, 0);
            c.rs.Get_Enko(0, 0, 1, "2", 5, 6, 7, 0, 90, 1, 0, 0);
            for (std::size_t kind : kinds) c.dlg.Check12[kind].value = 1;
            c.dlg.Shape2.colour = 255;  // the solid colour, for the solid kinds
            c.dlg.Check13[5].value = 1;
            c.start();
            if (pass) Read_pass_conditions(c.cc, c.cs);
            Trance(c.rs, c.cc, c.cs, 1, 0);
            Trance(c.rs, c.cc, c.cs, 1, 1);
            written[pass] = c.rs.Out_Text;
        }
        std::string names;
        for (std::size_t kind : kinds) names += std::to_string(kind) + " ";
        EXPECT_EQ(written[1], written[0]) << names;
        EXPECT_EQ(written[0].empty(), kinds.empty()) << names;
    }
}

// A circle's figures start from the text of its centre that the reader kept, where the centre
// is still the element's; the text is taken whole also from the very end of its chunk of the
// store, and from each length up to the longest a kept centre can have. (The text here is not
// Num_Str's spelling, which the reader would have kept, to show that it is the kept one.)
TEST(Trance, ACircleStartsFromTheCentreTextTheReaderKept) {
    for (std::size_t padding = 0; padding <= 60; padding += 6) {
        for (bool at_the_end : {false, true}) {
            Conversion c;
            c.rs.Get_En(0, 0, 1, "1", 12.5, -3, 10, 0);
            c.rs.Centre_Texts = CentreTexts(1);
            char* chunk = c.rs.Centre_Texts.make_chunk(0);
            const std::string text = "12.50" + std::string(padding, '0') + " -3.0";
            const std::size_t at = at_the_end ? CentreTexts::kChunkBytes - text.size() : 100;
            std::memcpy(chunk + at, text.data(), text.size());
            c.rs.En_List[1].Centre_At = static_cast<std::uint32_t>(at);
            c.rs.En_List[1].Centre_Length = static_cast<std::uint8_t>(text.size());
            c.dlg.Check12[0].value = 1;
            c.start();
            for (bool pass : {false, true}) {
                c.rs.Out_Text.clear();
                if (pass) Read_pass_conditions(c.cc, c.cs);
                Trance(c.rs, c.cc, c.cs, 1, 0);
                // A centre text longer than the figure's room for one is made from the numbers.
                const std::string centre = text.size() <= 65 ? text : "12.5 -3";
                EXPECT_EQ(Lines(c.rs.Out_Text),
                          (Text{"ly0", "lc1", "lt1", "lw0", "ci " + centre + " 10"}))
                    << text << (at_the_end ? " at the end" : "") << (pass ? " in a pass" : "");
            }
        }
    }
}

// ---- whole runs -----------------------------------------------------------------------------

// One element of each selected kind, a passed line segment, and the attributes in force.
const std::string kInterface =
    Crlf({"hq", "lg1", "ly2", "lc3", "lt2", "lw1", "#", " 0 0 10 10", "ci 10 20 5",
          "ci 0 0 8 30 120 1 0", "ci 5 5 6 0 0 0.5 45", "ci -5 -5 4 90 180 0.5 0", "pn7", "pt 3 4",
          "lc10 255", "sc 1 2 5 1 0 0 6.28318530717959 100"});

// What the result file gives back of each stored element when it stays.
const Text kCircleBack = {"ly2", "lt2", "lc3", "lw1", "ci 10 20 5"};
const Text kArcBack = {"ly2", "lt2", "lc3", "lw1", "ci 0 0 8 30 120 1 0"};
const Text kEllipseBack = {"ly2", "lt2", "lc3", "lw1", "ci 5 5 6 0 0 0.5 45"};
const Text kEllipticalArcBack = {"ly2", "lt2", "lc3", "lw1", "ci -5 -5 4 90 180 0.5 0"};
const Text kPointBack = {"ly2", "pn7", "pt 3 4"};
const Text kSolidBack = {"ly2", "lc10 255", "sc 1 2 5 1 0 0 6.28318530717959 100"};

Text join(std::initializer_list<Text> parts) {
    Text all;
    for (const Text& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct RunCase {
    const char* name;
    std::function<void(DialogModel&)> set;
    Text result;  // "temp.txt" after the header line and the passed line segment
};

TEST(HeadlessRun, EverySelectionKindIntoEveryOutputKind) {
    const RunCase cases[] = {
        {"circle and solid circle to circles with a solid and rings",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 0, 1);
             d.set_check(Ctl::Check10, 5, 1);
             d.set_check(Ctl::Check12, 0, 1);
             d.set_check(Ctl::Check13, 5, 1);
             d.set_swatch(Ctl::Shape2, 65280);
             d.set_check(Ctl::Check13, 9, 1);
             d.set_text(Ctl::Text11, 6, "2");
         },
         join({{"ly2", "lc3", "lt2", "lw1", "ci 10 20 5", "lc10 65280",
                "sc 10 20 5 1 0 0 6.28318530717959 100", "lc3", "ci 10 20 2.5"},
               // the solid circle: line type and width are the circle's
               {"ly2", "lc10 255", "lt2", "lw1", "ci 1 2 5", "lc10 65280",
                "sc 1 2 5 1 0 0 6.28318530717959 100", "lc10 255", "ci 1 2 2.5"},
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack})},
        {"circle to a smaller circle that keeps its lower left corner",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 0, 1);
             d.set_check(Ctl::Check12, 0, 1);
             d.set_check(Ctl::Check13, 2, 1);
             d.set_text(Ctl::Text11, 0, "2");
             d.set_check(Ctl::Check1, 0, 1);
             d.set_option(0, true);
         },
         join({{"ly2", "lc3", "lt2", "lw1", "ci 7 17 2"},
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack,
               kSolidBack})},
        {"arc to arc of line type 3, sources kept",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 1, 1);
             d.set_check(Ctl::Check12, 1, 1);
             d.set_check(Ctl::Check13, 1, 1);
             d.set_combo(Ctl::Combo12, 1, 2);
             d.set_check(Ctl::Check18, 0, 1);
         },
         join({{"ly2", "lc3", "lt3", "lw1", "ci 0 0 8 30 120 1 0"},
               kCircleBack,
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack,
               kSolidBack})},
        {"ellipse to ellipse tilted by 30",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 2, 1);
             d.set_check(Ctl::Check12, 2, 1);
             d.set_check(Ctl::Check13, 8, 1);
             d.set_text(Ctl::Text11, 5, "30");
         },
         join({{"ly2", "lc3", "lt2", "lw1", "ci 5 5 6 0 0 0.5 30"},
               kCircleBack,
               kArcBack,
               kEllipticalArcBack,
               kPointBack,
               kSolidBack})},
        {"elliptical arc to elliptical arc at scale 2",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 3, 1);
             d.set_check(Ctl::Check12, 3, 1);
             d.set_check(Ctl::Check13, 10, 1);
             d.set_text(Ctl::Text11, 7, "2");
         },
         join({{"ly2", "lc3", "lt2", "lw1", "ci -5 -5 8 90 180 0.5 0"},
               kCircleBack,
               kArcBack,
               kEllipseBack,
               kPointBack,
               kSolidBack})},
        {"point to point with the dimension attribute",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 4, 1);
             d.set_check(Ctl::Check12, 4, 1);
             d.set_check(Ctl::Check13, 11, 1);
         },
         join({{"ly2", "pn7", "z3", "pt 3 4"},
               kCircleBack,
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kSolidBack})},
        // A greyed box (2) only comes from a settings file; the dimension attribute counts
        // with any value but 0.
        {"point to point with the dimension attribute greyed",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 4, 1);
             d.set_check(Ctl::Check12, 4, 1);
             d.set_check(Ctl::Check13, 11, 2);
         },
         join({{"ly2", "pn7", "z3", "pt 3 4"},
               kCircleBack,
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kSolidBack})},
        // "元図形を残す" greyed keeps the converted elements too, as ticked does.
        {"arc to arc with the sources kept by a greyed box",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 1, 1);
             d.set_check(Ctl::Check12, 1, 1);
             d.set_check(Ctl::Check18, 0, 2);
         },
         join({{"ly2", "lc3", "lt2", "lw1", "ci 0 0 8 30 120 1 0"},
               kCircleBack,
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack,
               kSolidBack})},
        {"solid circle found by its solid colour to a solid circle",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 5, 1);
             d.set_check(Ctl::Check11, 5, 1);
             d.set_swatch(Ctl::Shape1, 255);
             d.set_check(Ctl::Check12, 5, 1);
             d.set_check(Ctl::Check13, 5, 1);
             d.set_swatch(Ctl::Shape2, 16711680);
         },
         join({{"ly2", "lc10 16711680", "sc 1 2 5 1 0 0 6.28318530717959 100"},
               kCircleBack,
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack})},
        {"circle to cross lines",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 0, 1);
             d.set_check(Ctl::Check12, 6, 1);
         },
         join({{"ly2", "lc3", "lt2", "lw1", "5 20 15 20", "10 15 10 25"},
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack,
               kSolidBack})},
        {"circle to X lines of colour 8",
         [](DialogModel& d) {
             d.set_check(Ctl::Check10, 0, 1);
             d.set_check(Ctl::Check12, 7, 1);
             d.set_check(Ctl::Check13, 0, 1);
             d.set_combo(Ctl::Combo12, 0, 7);
         },
         join({{"ly2", "lc8", "lt2", "lw1",
                "6.46446609406726 16.4644660940673 13.5355339059327 23.5355339059327",
                "6.46446609406726 23.5355339059327 13.5355339059327 16.4644660940673"},
               kArcBack,
               kEllipseBack,
               kEllipticalArcBack,
               kPointBack,
               kSolidBack})},
    };
    for (const RunCase& c : cases) {
        WorkingFolder folder;
        folder.write("jwc_temp.txt", kInterface);
        RecordingView view;
        DialogModel dialog{view};
        orv::Run run{dialog};
        run.Start_up();
        c.set(dialog);
        ASSERT_EQ(run.Execute(), RunOutcome::Completed)
            << c.name << ": " << (view.messages.empty() ? "" : view.messages[0].text);
        EXPECT_EQ(Lines(folder.read("temp.txt")),
                  join({{"hd", "ly2", "lt2", "lc3", " 0 0 10 10"}, c.result}))
            << c.name;
    }
}

}  // namespace
}  // namespace orv
