// Input_Check: the checks of the conditions before a run, in their fixed order, with the
// automatic corrections and the focus on the control at fault.
#include "dialog/validation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/conversions.h"
#include "dialog/captions.h"
#include "dialog/model.h"

namespace orv {
namespace {

// The tests of one pair of output kind and selection kind in step 5.
enum class Test { Radius, Start, End, FlatnessOne, FlatnessRange };

// One row says which tests a pair must pass and in what order. Slots that a row leaves out are
// zero-initialised, which is Test::Radius, so a loop must stop at count and not at the size of the
// array.
struct Combination {
    // Index into Check12; selection_kind is an index into Check10.
    int output_kind;
    int selection_kind;
    std::size_t count;  // the tests in use, from the first
    std::array<Test, 4> tests;
};

// The pairs that need particular conditions; every other pair has no tests.
const Combination kCombinations[] = {
    {0, 4, 1, {Test::Radius}},
    {1, 0, 2, {Test::Start, Test::End}},
    {1, 3, 1, {Test::FlatnessOne}},
    {1, 4, 4, {Test::Radius, Test::Start, Test::End, Test::FlatnessOne}},
    {1, 5, 2, {Test::Start, Test::End}},
    {2, 0, 1, {Test::FlatnessRange}},
    {2, 1, 1, {Test::FlatnessRange}},
    {2, 4, 4, {Test::Start, Test::End, Test::Radius, Test::FlatnessRange}},
    {2, 5, 1, {Test::FlatnessRange}},
    {3, 0, 3, {Test::Start, Test::End, Test::FlatnessRange}},
    {3, 1, 1, {Test::FlatnessRange}},
    {3, 2, 2, {Test::Start, Test::End}},
    {3, 4, 3, {Test::Start, Test::End, Test::Radius}},
    {3, 5, 3, {Test::Start, Test::End, Test::FlatnessRange}},
};

// The checks over one dialog; each returns true when it refused (the refusal kept in refusal()).
class Checker {
  public:
    explicit Checker(DialogModel& dialog) : dialog_(dialog) {}

    bool selection_kinds();
    bool selection_conditions();
    bool output_conditions();
    bool combinations();
    // Meaningful only after a check has returned true. Before that it holds Err_No 0, which is
    // also the number of a real message.
    const Refusal& refusal() const { return refusal_; }

  private:
    const DialogState& dlg() const { return dialog_.state(); }
    bool ticked(Ctl box, int index) const;
    const std::string& text(Ctl field, int index) const;
    bool empty(Ctl field, int index) const { return text(field, index).empty(); }
    double value(Ctl field, int index) const { return Val_Text(text(field, index)); }
    // A field read as a 16-bit integer by the conversion: the reading must not overflow.
    bool not_an_int(Ctl field, int index) const { return !To_Int(value(field, index)); }
    bool refuse(int message, ControlId focus);
    bool run_test(Test test);

    DialogModel& dialog_;
    Refusal refusal_;
};

// Covers the four arrays the checks ask about; any other control reads as unticked. The index is
// used as given, so the caller keeps it within the array.
bool Checker::ticked(Ctl box, int index) const {
    auto i = static_cast<std::size_t>(index);
    switch (box) {
        case Ctl::Check10:
            return dlg().Check10[i].ticked();
        case Ctl::Check11:
            return dlg().Check11[i].ticked();
        case Ctl::Check12:
            return dlg().Check12[i].ticked();
        case Ctl::Check13:
            return dlg().Check13[i].ticked();
        default:
            return false;
    }
}

// Every field other than Text10 is looked up in Text11, so pass only these two.
const std::string& Checker::text(Ctl field, int index) const {
    auto i = static_cast<std::size_t>(index);
    return field == Ctl::Text10 ? dlg().Text10[i].text : dlg().Text11[i].text;
}

// Returns true in every case, so that a check can store the refusal and stop in one return
// statement.
bool Checker::refuse(int message, ControlId focus) {
    refusal_ = {static_cast<std::int16_t>(message), focus};
    return true;
}

// Joins the values of the boxes into one string, so six zeros mean that no kind is chosen. It
// compares the stored values and does not go through ticked().
bool Checker::selection_kinds() {
    std::string kinds;
    for (const CheckBox& kind : dlg().Check10) kinds += Num_Str(kind.value);
    if (kinds == "000000") return refuse(11, {Ctl::Check10, 0});
    return false;
}

// A field is looked at only while its box is ticked. Box and field numbers drift apart: box 2 uses
// Text10 0, box 3 uses Text10 1 and 2, box 4 uses Text10 3.
bool Checker::selection_conditions() {
    const DialogState& d = dlg();
    if (ticked(Ctl::Check11, 0) && d.Combo11[0].selected == -1) {
        return refuse(0, {Ctl::Combo11, 0});
    }
    if (ticked(Ctl::Check11, 1) && d.Combo11[1].selected == -1) {
        return refuse(1, {Ctl::Combo11, 1});
    }
    if (ticked(Ctl::Check11, 2) && empty(Ctl::Text10, 0)) return refuse(2, {Ctl::Text10, 0});
    // No message names the radius range; the radius message is the nearest.
    if (ticked(Ctl::Check11, 3)) {
        if (empty(Ctl::Text10, 1)) return refuse(2, {Ctl::Text10, 1});
        if (empty(Ctl::Text10, 2)) return refuse(2, {Ctl::Text10, 2});
        // The upper limit must be strictly greater: 10 to 10 is refused, 10 to 10.5 passes. The
        // focus goes to the upper field.
        if (!(value(Ctl::Text10, 2) > value(Ctl::Text10, 1))) {
            return refuse(2, {Ctl::Text10, 2});
        }
    }
    if (ticked(Ctl::Check11, 4)) {
        if (empty(Ctl::Text10, 3)) return refuse(7, {Ctl::Text10, 3});
        // A number such as 40000 does not fit in 16 bits and gets the same message as an empty
        // field.
        if (not_an_int(Ctl::Text10, 3)) return refuse(7, {Ctl::Text10, 3});
    }
    return false;
}

// Box and field numbers differ here too: boxes 2, 3, 4, 6, 7, 8, 9 and 10 use Text11 0, 1, 3, 2,
// 4, 5, 6 and 7. Box 5 has no check.
bool Checker::output_conditions() {
    const DialogState& d = dlg();
    if (ticked(Ctl::Check13, 0) && d.Combo12[0].selected == -1) {
        return refuse(0, {Ctl::Combo12, 0});
    }
    if (ticked(Ctl::Check13, 1) && d.Combo12[1].selected == -1) {
        return refuse(1, {Ctl::Combo12, 1});
    }
    if (ticked(Ctl::Check13, 2) && (empty(Ctl::Text11, 0) || value(Ctl::Text11, 0) == 0)) {
        return refuse(2, {Ctl::Text11, 0});
    }
    if (ticked(Ctl::Check13, 3)) {
        if (empty(Ctl::Text11, 1)) return refuse(9, {Ctl::Text11, 1});
        // Exactly 360 is accepted; 360.5 is refused.
        if (value(Ctl::Text11, 1) > 360) return refuse(8, {Ctl::Text11, 1});
    }
    if (ticked(Ctl::Check13, 4)) {
        if (empty(Ctl::Text11, 3)) return refuse(7, {Ctl::Text11, 3});
        if (not_an_int(Ctl::Text11, 3)) return refuse(7, {Ctl::Text11, 3});
    }
    // The end must lie strictly above the start, so 350 to 10 is refused with message 6, as is 90
    // to 90.
    if (ticked(Ctl::Check13, 6)) {
        if (empty(Ctl::Text11, 2)) return refuse(9, {Ctl::Text11, 2});
        if (value(Ctl::Text11, 2) > 360) return refuse(8, {Ctl::Text11, 2});
        // The start angle counts even when its own box is unticked: an empty field reads 0.
        if (!(value(Ctl::Text11, 2) > value(Ctl::Text11, 1))) {
            return refuse(6, {Ctl::Text11, 2});
        }
    }
    if (ticked(Ctl::Check13, 7)) {
        if (empty(Ctl::Text11, 4) || value(Ctl::Text11, 4) == 0) {
            return refuse(3, {Ctl::Text11, 4});
        }
        // Exactly 1 passes here, but FlatnessRange still refuses it for the pairs that list that
        // test.
        if (value(Ctl::Text11, 4) > 1) return refuse(5, {Ctl::Text11, 4});
    }
    if (ticked(Ctl::Check13, 8)) {
        if (empty(Ctl::Text11, 5)) return refuse(9, {Ctl::Text11, 5});
        if (value(Ctl::Text11, 5) > 360) return refuse(8, {Ctl::Text11, 5});
    }
    if (ticked(Ctl::Check13, 9)) {
        if (empty(Ctl::Text11, 6)) return refuse(12, {Ctl::Text11, 6});
        // The count is read as a 16-bit integer and must give at least one ring.
        std::optional<std::int16_t> count = To_Int(value(Ctl::Text11, 6));
        // The empty result is tested first, because an empty optional must not be dereferenced.
        if (!count || *count < 1) return refuse(12, {Ctl::Text11, 6});
        // Refuses even if the radius field is already filled. The box is now ticked, so on the
        // next call the radius step above judges the field.
        if (ticked(Ctl::Check10, 4) && d.Check13[2].value == 0) {
            dialog_.set_check(Ctl::Check13, 2, 1);
            return refuse(2, {Ctl::Text11, 0});
        }
    }
    // An empty field reads 0 and is refused by the same comparison.
    if (ticked(Ctl::Check13, 10) && value(Ctl::Text11, 7) <= 0) {
        return refuse(4, {Ctl::Text11, 7});
    }
    return false;
}

// Reads the fields whether or not their boxes are ticked, since the pair itself needs them. A
// failing test ticks the box of its field, which brings that field under output_conditions() on
// the next call.
bool Checker::run_test(Test test) {
    switch (test) {
        case Test::Radius:
            if (value(Ctl::Text11, 0) == 0) {
                dialog_.set_check(Ctl::Check13, 2, 1);
                return refuse(2, {Ctl::Text11, 0});
            }
            return false;
        // Only an empty field fails: 0 is a usable angle, whereas the radius test refuses 0.
        case Test::Start:
            if (empty(Ctl::Text11, 1)) {
                dialog_.set_check(Ctl::Check13, 3, 1);
                return refuse(6, {Ctl::Text11, 1});
            }
            return false;
        case Test::End:
            if (empty(Ctl::Text11, 2)) {
                dialog_.set_check(Ctl::Check13, 6, 1);
                return refuse(6, {Ctl::Text11, 2});
            }
            return false;
        case Test::FlatnessOne: {
            // An arc drawn from an elliptical arc must be round: the flatness is set to 1.
            std::optional<double> flatness = To_Double(text(Ctl::Text11, 4));
            // Text that does not convert counts as a wrong value. The call is refused even though
            // the field is corrected here; with "1" in place, the next call passes this test.
            if (!flatness || *flatness != 1) {
                dialog_.set_check(Ctl::Check13, 7, 1);
                dialog_.set_text(Ctl::Text11, 4, "1");
                return refuse(13, {Ctl::Text11, 4});
            }
            return false;
        }
        case Test::FlatnessRange: {
            double flatness = value(Ctl::Text11, 4);
            // With 0.5 the test passes; 0, an empty field and 1 fail. No flatness can satisfy both
            // this test and FlatnessOne, which accepts 1 alone.
            if (flatness >= 1 || flatness == 0) {
                dialog_.set_check(Ctl::Check13, 7, 1);
                return refuse(3, {Ctl::Text11, 4});
            }
            return false;
        }
    }
    return false;
}

// Visits output kinds first, then selection kinds, and stops at the first refusal. With Check12 1
// and 3 and Check10 0 ticked, both angles filled and the flatness empty, row {1, 0} passes and row
// {3, 0} refuses with message 3 at Text11 4.
bool Checker::combinations() {
    for (int j = 0; j <= 5; ++j) {
        if (!ticked(Ctl::Check12, j)) continue;
        for (int l = 0; l <= 5; ++l) {
            if (!ticked(Ctl::Check10, l)) continue;
            for (const Combination& pair : kCombinations) {
                if (pair.output_kind != j || pair.selection_kind != l) continue;
                // The order within a row decides which fault is reported first when several fields
                // are wrong.
                for (std::size_t t = 0; t < pair.count; ++t) {
                    if (run_test(pair.tests[t])) return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

// A number outside the table gives entry 15, so the table must keep at least 16 entries.
const char* Refusal::message() const {
    if (Err_No < 0 || static_cast<std::size_t>(Err_No) >= kErr_Mes.size()) return kErr_Mes[15];
    return kErr_Mes[static_cast<std::size_t>(Err_No)];
}

std::optional<Refusal> Input_Check(DialogModel& dialog) {
    Checker check(dialog);
    // The short-circuit matters: once a check refuses, the later ones do not run, so they can
    // neither replace the refusal nor tick boxes.
    if (check.selection_kinds() || check.selection_conditions() || check.output_conditions() ||
        check.combinations()) {
        return check.refusal();
    }
    return std::nullopt;
}

}  // namespace orv
