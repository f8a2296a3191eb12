// Input_Check: each step in its order with its message and focus, the combinations of output
// and selection kind with their corrections, and the message table.
#include "dialog/validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/run_state.h"
#include "dialog/model.h"
#include "support/test_support.h"

namespace orv {
namespace {

using test::RecordingView;

struct Dialog {
    RecordingView view;
    DialogModel model{view};
    RunState rs;
    const DialogState& s() const { return model.state(); }

    void tick(Ctl box, int index) { model.set_check(box, index, 1); }
    void untick(Ctl box, int index) { model.set_check(box, index, 0); }
    void type(Ctl field, int index, const std::string& text) { model.set_text(field, index, text); }
    // Runs the check; returns the message index and the focus, or {-1, ""} when accepted.
    std::pair<int, std::string> check() {
        view.clear();
        Input_Check(model, rs);
        if (rs.Input_OK) {
            EXPECT_TRUE(view.calls.empty());
            return {-1, ""};
        }
        EXPECT_EQ(view.calls.size(), 1u);
        std::string focus = view.calls.empty() ? "" : view.calls.back();
        return {rs.Err_No, focus};
    }
};

using Setup = std::function<void(Dialog&)>;

struct StepRow {
    const char* name;
    Setup setup;
    int message;  // -1: accepted
    const char* focus;
};

// Circles selected; the row adds the rest.
void Circles(Dialog& d) {
    d.tick(Ctl::Check10, 0);
}
// Arcs selected and arcs as output: every output condition is usable and no combination test
// applies, so each row meets only the step it is about.
void ArcsToArcs(Dialog& d) {
    d.tick(Ctl::Check10, 1);
    d.tick(Ctl::Check12, 1);
}

TEST(InputCheck, StepsRefuseInOrderWithTheirMessageAndFocus) {
    const StepRow rows[] = {
        {"no selection kind", [](Dialog& d) { d.tick(Ctl::Check12, 0); }, 11, "focus Check10(0)"},
        {"no kind, whatever else",
         [](Dialog& d) {
             d.tick(Ctl::Check12, 1);
             d.tick(Ctl::Check13, 0);
         },
         11, "focus Check10(0)"},
        {"kinds only", Circles, -1, ""},
        {"selection colour",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 0);
             d.tick(Ctl::Check12, 1);
             d.tick(Ctl::Check13, 0);  // refused too, but later
         },
         0, "focus Combo11(0)"},
        {"selection type",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 1);
         },
         1, "focus Combo11(1)"},
        {"selection radius empty",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 2);
         },
         2, "focus Text10(0)"},
        {"range lower empty",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 3);
             d.type(Ctl::Text10, 2, "10");
         },
         2, "focus Text10(1)"},
        {"range upper empty",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 3);
             d.type(Ctl::Text10, 1, "10");
         },
         2, "focus Text10(2)"},
        {"range equal values",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 3);
             d.type(Ctl::Text10, 1, "10");
             d.type(Ctl::Text10, 2, "10");
         },
         2, "focus Text10(2)"},
        {"range upper above lower",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 3);
             d.type(Ctl::Text10, 1, "10");
             d.type(Ctl::Text10, 2, "10.5");
         },
         -1, ""},
        {"selection width empty",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 4);
         },
         7, "focus Text10(3)"},
        {"selection width beyond an integer",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 4);
             d.type(Ctl::Text10, 3, "32768");
         },
         7, "focus Text10(3)"},
        {"selection width",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check11, 4);
             d.type(Ctl::Text10, 3, "32767");
         },
         -1, ""},
        {"output colour",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 0);
             d.tick(Ctl::Check13, 1);
         },
         0, "focus Combo12(0)"},
        {"output type",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 1);
         },
         1, "focus Combo12(1)"},
        {"output radius 0",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 2);
             d.type(Ctl::Text11, 0, "0.0");
             d.tick(Ctl::Check13, 3);  // refused too, but later
         },
         2, "focus Text11(0)"},
        {"start angle empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 3);
             d.type(Ctl::Text11, 2, "20");
         },
         9, "focus Text11(1)"},
        {"start angle 360",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 3);
             d.untick(Ctl::Check13, 6);
             d.type(Ctl::Text11, 1, "360");
         },
         -1, ""},
        {"start angle 360.5",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 3);
             d.untick(Ctl::Check13, 6);
             d.type(Ctl::Text11, 1, "360.5");
         },
         8, "focus Text11(1)"},
        {"start angle -30",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 3);
             d.type(Ctl::Text11, 1, "-30");
             d.type(Ctl::Text11, 2, "0");
         },
         -1, ""},
        {"output width empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 4);
             d.tick(Ctl::Check13, 8);  // refused too, but later
         },
         7, "focus Text11(3)"},
        {"output width beyond an integer",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 4);
             d.type(Ctl::Text11, 3, "99999");
         },
         7, "focus Text11(3)"},
        {"end angle empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 6);
             d.untick(Ctl::Check13, 3);
         },
         9, "focus Text11(2)"},
        {"end angle above 360",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 6);
             d.type(Ctl::Text11, 1, "10");
             d.type(Ctl::Text11, 2, "361");
         },
         8, "focus Text11(2)"},
        {"end angle 0 against an unticked, empty start",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 6);
             d.untick(Ctl::Check13, 3);
             d.type(Ctl::Text11, 2, "0");
         },
         6, "focus Text11(2)"},
        {"end angle equal to start",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 3);
             d.type(Ctl::Text11, 1, "30");
             d.type(Ctl::Text11, 2, "30");
         },
         6, "focus Text11(2)"},
        {"flatness empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 7);
         },
         3, "focus Text11(4)"},
        {"flatness 0",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 7);
             d.type(Ctl::Text11, 4, "0");
         },
         3, "focus Text11(4)"},
        {"flatness 1.01",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 7);
             d.type(Ctl::Text11, 4, "1.01");
         },
         5, "focus Text11(4)"},
        {"flatness 1",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 7);
             d.type(Ctl::Text11, 4, "1");
         },
         -1, ""},
        {"tilt empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 8);
         },
         9, "focus Text11(5)"},
        {"tilt above 360",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 8);
             d.type(Ctl::Text11, 5, "361");
         },
         8, "focus Text11(5)"},
        {"tilt negative",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 8);
             d.type(Ctl::Text11, 5, "-400");
         },
         -1, ""},
        {"multiple count empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 9);
         },
         12, "focus Text11(6)"},
        {"multiple count 0",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 9);
             d.type(Ctl::Text11, 6, "0.4");
         },
         12, "focus Text11(6)"},
        {"multiple count beyond an integer",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 9);
             d.type(Ctl::Text11, 6, "40000");
         },
         12, "focus Text11(6)"},
        {"multiple count",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 9);
             d.type(Ctl::Text11, 6, "3");
         },
         -1, ""},
        {"scale empty",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 10);
         },
         4, "focus Text11(7)"},
        {"scale 0",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 10);
             d.type(Ctl::Text11, 7, "0");
         },
         4, "focus Text11(7)"},
        {"scale -2",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 10);
             d.type(Ctl::Text11, 7, "-2");
         },
         4, "focus Text11(7)"},
        {"scale 0.5",
         [](Dialog& d) {
             ArcsToArcs(d);
             d.tick(Ctl::Check13, 10);
             d.type(Ctl::Text11, 7, "0.5");
         },
         -1, ""},
        {"only cross lines as output",
         [](Dialog& d) {
             Circles(d);
             d.tick(Ctl::Check12, 6);
         },
         -1, ""},
    };
    for (const StepRow& row : rows) {
        Dialog d;
        row.setup(d);
        auto [message, focus] = d.check();
        EXPECT_EQ(message, row.message) << row.name;
        EXPECT_EQ(focus, row.focus) << row.name;
        EXPECT_EQ(d.rs.Input_OK, row.message == -1) << row.name;
    }
}

TEST(InputCheck, MultipleCountOnPointsTicksTheRadius) {
    Dialog d;
    d.tick(Ctl::Check10, 4);
    d.tick(Ctl::Check12, 0);
    d.tick(Ctl::Check13, 9);  // ticks the radius, points being selected
    d.type(Ctl::Text11, 6, "3");
    d.tick(Ctl::Check13, 10);  // unticks the radius again
    d.type(Ctl::Text11, 7, "2");
    ASSERT_EQ(d.s().Check13[2].value, 0);

    EXPECT_EQ(d.check(), std::make_pair(2, std::string("focus Text11(0)")));
    EXPECT_EQ(d.s().Check13[2].value, 1);
    EXPECT_TRUE(d.s().Text11[0].enabled);
    EXPECT_EQ(d.s().Check13[10].value, 0);
    EXPECT_EQ(d.s().Text11[7].text, "");
}

// Step 5: presses "実行" again and again, typing a valid value into each field that takes the
// focus, and records every refusal until the conditions pass.
TEST(InputCheck, CombinationsNeedTheirConditionsInOrder) {
    using Refusal = std::pair<int, std::string>;
    struct Row {
        int output;
        int selection;
        std::vector<Refusal> refusals;
    };
    const Refusal radius{2, "focus Text11(0)"};
    const Refusal start{6, "focus Text11(1)"};
    const Refusal end_empty{9, "focus Text11(2)"};  // step 4 sees the end angle ticked with it
    const Refusal flat_one{13, "focus Text11(4)"};
    const Refusal flat_range{3, "focus Text11(4)"};
    const Row rows[] = {
        {0, 4, {radius}},
        {1, 0, {start, end_empty}},
        {1, 3, {flat_one}},
        {1, 4, {radius, start, end_empty, flat_one}},
        {1, 5, {start, end_empty}},
        {2, 0, {flat_range}},
        {2, 1, {flat_range}},
        {2, 4, {start, end_empty, radius, flat_range}},
        {2, 5, {flat_range}},
        {3, 0, {start, end_empty, flat_range}},
        {3, 1, {flat_range}},
        {3, 2, {start, end_empty}},
        {3, 4, {start, end_empty, radius}},
        {3, 5, {start, end_empty, flat_range}},
        // Pairs without tests.
        {0, 0, {}},
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {}},
        {4, 0, {}},
        {5, 4, {}},
    };
    const std::pair<std::string, std::pair<int, const char*>> fixes[] = {
        {"focus Text11(0)", {0, "5"}},
        {"focus Text11(1)", {1, "10"}},
        {"focus Text11(2)", {2, "20"}},
        {"focus Text11(4)", {4, "0.5"}},
    };
    for (const Row& row : rows) {
        Dialog d;
        d.tick(Ctl::Check10, row.selection);
        d.tick(Ctl::Check12, row.output);
        std::vector<Refusal> seen;
        for (int press = 0; press < 8; ++press) {
            Refusal r = d.check();
            if (r.first == -1) break;
            seen.push_back(r);
            if (r.first == 13) continue;  // corrected by the check itself
            for (const auto& [focus, fix] : fixes) {
                if (focus == r.second) d.type(Ctl::Text11, fix.first, fix.second);
            }
        }
        EXPECT_EQ(seen, row.refusals) << row.output << " from " << row.selection;
        EXPECT_TRUE(d.rs.Input_OK) << row.output << " from " << row.selection;
    }
}

TEST(InputCheck, FlatnessOfAnArcIsCorrectedToOne) {
    Dialog d;
    d.tick(Ctl::Check10, 3);
    d.tick(Ctl::Check12, 1);
    EXPECT_EQ(d.check(), std::make_pair(13, std::string("focus Text11(4)")));
    EXPECT_EQ(d.s().Check13[7].value, 1);
    EXPECT_TRUE(d.s().Text11[4].enabled);
    EXPECT_EQ(d.s().Text11[4].text, "1");
    EXPECT_EQ(d.check().first, -1);

    Dialog other;
    other.tick(Ctl::Check10, 3);
    other.tick(Ctl::Check12, 1);
    other.tick(Ctl::Check13, 7);
    other.type(Ctl::Text11, 4, "1.0");
    EXPECT_EQ(other.check().first, -1);
    other.type(Ctl::Text11, 4, "0.5");
    EXPECT_EQ(other.check().first, 13);
    EXPECT_EQ(other.s().Text11[4].text, "1");
}

TEST(InputCheck, MissingEndAngleIsTickedWithTheStartAngleKept) {
    for (int output : {1, 3}) {
        Dialog d;
        d.tick(Ctl::Check10, 0);
        d.tick(Ctl::Check12, output);
        d.tick(Ctl::Check13, 3);
        d.type(Ctl::Text11, 1, "0");
        d.untick(Ctl::Check13, 6);
        EXPECT_EQ(d.check(), std::make_pair(6, std::string("focus Text11(2)"))) << output;
        EXPECT_EQ(d.s().Check13[6].value, 1);
        EXPECT_TRUE(d.s().Text11[2].enabled);
        EXPECT_EQ(d.s().Text11[1].text, "0");
    }
}

TEST(InputCheck, PointsToCirclesTickTheRadiusThoughItWasOff) {
    Dialog d;
    d.tick(Ctl::Check10, 4);
    d.tick(Ctl::Check12, 0);
    EXPECT_EQ(d.check(), std::make_pair(2, std::string("focus Text11(0)")));
    EXPECT_EQ(d.s().Check13[2].value, 1);
    EXPECT_TRUE(d.s().Text11[0].enabled);
}

TEST(InputCheck, MessageTableIsRewrittenOnEveryCall) {
    Dialog d;
    d.rs.Err_Mes[3] = "stale";
    d.rs.Err_Mes[16] = "kept";
    Input_Check(d.model, d.rs);
    const std::pair<std::size_t, const char*> entries[] = {
        {0, "線色が選択されていません。"},
        {3, "値の指定が不正です。"},
        {5, "扁平率は≦１です。"},
        {8, "角度の値は、0≦\u3000≦360です。"},
        {10, "角度の値は、-180≦\u3000≦180です。"},
        {11, "条件が選択されていません。"},
        {13, "値を修正しました。"},
        {14, ""},
        {15, "想定外のエラーです。"},
        {16, "kept"},
    };
    for (const auto& [index, text] : entries) EXPECT_EQ(d.rs.Err_Mes[index], text) << index;
}

}  // namespace
}  // namespace orv
