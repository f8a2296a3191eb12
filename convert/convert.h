// The conversion engine: selection, per-element conversion, the output figure writers and the
// multiple-circle reduction, with the conditions it takes as values and its own working state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace orv {

inline constexpr const char* kNo = "no";  // the text of a condition that is off

// Thrown where a figure would get a number that is not finite: a coordinate, radius or angle
// computed beyond the range of a double (a base point fixed far out, a scale on a huge radius).
// The run stops and writes nothing. record is the element's record, as the result would give
// it back, without its line end.
struct NonFiniteFigure {
    std::string record;
};

// Everything the engine needs to know of the dialog, as plain values. The dialog layer makes
// it from the dialog's state (Conversion_conditions); tests and tools may fill it directly.
struct ConversionConditions {
    // The selection conditions as texts, "no" where a condition is off: line colour, line
    // type, radius, the lower and the upper end of the radius range, line width, solid colour.
    std::array<std::string, 7> Search_Cond = All_off<7>();
    // The output conditions as texts, "no" where a condition is off: line colour, line type,
    // radius, start angle, line width, solid colour, end angle, flatness, tilt, multiple count,
    // and "*" for the scale (whose value is scale_text).
    std::array<std::string, 11> Output_Cond = All_off<11>();
    // The output kinds ticked, by kind code 0 to 7; every ticked one writes a figure.
    std::array<bool, 8> output_kinds{};
    // Base-point fixing ("基点固定"), and which of the nine points stays (0 to 8, bottom row
    // first, left to right).
    bool base_point_fixing = false;
    std::int16_t Base_Point = 0;
    // Whether the output radius and the scale are ticked, and the text of the scale field.
    bool radius_on = false;
    bool scale_on = false;
    std::string scale_text;
    // Written before every point record: "z3" and CR LF for the dimension attribute, or empty.
    std::string Dim_Suffix;

    template <std::size_t N>
    static std::array<std::string, N> All_off() {
        std::array<std::string, N> texts;
        texts.fill(kNo);
        return texts;
    }
};

// The one record through which every selected element reaches the output writers. It is never
// cleared: fields that an element's kind does not carry keep the previous element's values.
struct Cur_Elem_Rec {
    std::uint8_t Ly = 0;
    std::uint8_t Ty = 0;
    std::int16_t lw = 0;
    ColourText Color;
    double x1 = 0;
    double y1 = 0;
    double Hankei = 0;
    double Henpei = 0;
    double S_kaku = 0;    // degrees
    double E_kaku = 0;    // degrees
    double Katamuki = 0;  // degrees
    double Bairitu = 0;
};

// The centre "x y" of the element in Cur_Elem as its record spelled it, where that is how
// Num_Str writes x and y; empty where the record did not give it so.
struct CentreTextRec {
    std::string_view text;
    double x = 0;
    double y = 0;
};

// The engine's own working state: the element being converted and what the engine remembers
// from one element to the next. A part of a list converted on a thread of its own starts from a
// copy of the whole struct, and the run goes on from the copy of the last part that converted
// anything.
struct ConversionState {
    Cur_Elem_Rec Cur_Elem;
    CentreTextRec Cur_Centre;  // only the figure writers use it
    double Sc_Skaku = 0;
    double Sc_Enkokaku = 0;

    // Output condition texts read as numbers, each kept with the text it was read from: the
    // conditions are the same for every element of a run, and reading them anew for each
    // element would be a good part of converting it. Index as Output_Cond; entry 10 holds the
    // scale read from its field.
    struct ReadCondition {
        std::string text;
        double value = 0;
        bool valid = false;
    };
    std::array<ReadCondition, 11> Output_Cond_Read;
    // The output conditions as a pass over a list reads them for every element, made once when
    // the pass begins and used while it runs (valid); elsewhere they are read from Output_Cond
    // itself.
    // "lc10 ", the solid colour, CR LF and "sc ", which begin every solid: length 0 where the
    // solid colour is off or too long for the text.
    struct SolidStart {
        char text[64];
        std::uint8_t length = 0;
    };
    struct PassConditions {
        bool valid = false;
        std::array<bool, 11> on{};          // by entry of Output_Cond
        std::array<double, 11> value{};     // the entries read as numbers
        std::optional<std::uint8_t> ty;     // entry 1 as a line type
        std::optional<std::int16_t> lw;     // entry 4 as a width
        std::optional<std::int16_t> rings;  // entry 9 as a count
        double bairitu = 1;                 // the scale of the main figure
        double scale = 1;                   // the scale the base point takes
        SolidStart solid_start;
        ColourText colour;  // entry 0, where it is on
        // The writers of the figure kinds that are on, in their order.
        std::array<void (*)(RunState&, const ConversionConditions&, ConversionState&), 8> writers{};
        std::size_t writer_count = 0;
    };
    PassConditions Pass_Cond;
    // The ends of the curve figures' records that follow the radius, as text with the numbers
    // they were made from, one for each record a writer ends so (figures.cpp names them): the
    // angles, flatness and tilt that the output conditions give, and the solids' angles in
    // radians made from them, are the same for every element of a pass, and formatting a
    // number is the costly part of a figure.
    struct TailText {
        std::array<std::uint64_t, 4> bits{};  // of the numbers in the text
        std::uint8_t length = 0;              // 0: empty
        char text[4 * (1 + 32) + 8];          // the fields, the fixed ones among them, CR LF
    };
    std::array<TailText, 7> Tail_Texts{};
    // The texts of the last rings' radii, for as long as the rings repeat (with a radius
    // condition every converted element has the same rings).
    struct RingRadius {
        char text[32];  // Num_Str of the radius, and capacity past it: copied as one block
        std::uint8_t length;
    };
    struct RingRadii {
        double step = 0;
        std::int16_t kaisu = 0;
        std::vector<RingRadius> texts;
    };
    RingRadii Ring_Radii;
    // The attribute lines that the figure writers wrote last, with the attributes they were
    // made from, and the text of the last main radius: one after another the figures of a run
    // mostly repeat both.
    struct FigureAttributes {
        std::uint8_t ly = 0;
        std::uint8_t ty = 0;
        std::int16_t lw = 0;
        ColourText colour;
        std::string text;  // where the colour is long
        // The text where the colour is short, to be copied as a block of a known size; length
        // 0 where the text is kept in `text` instead.
        char block[96];
        std::uint8_t block_length = 0;
        bool valid = false;
    };
    FigureAttributes Last_Attributes;
    struct RadiusText {
        std::uint64_t bits = 0;
        char text[32] = {};
        std::uint8_t length = 0;
    };
    RadiusText Last_Radius;
};

// The engine's functions below read the lists of rs and append to its Out_Text; cc holds the
// conditions, cs the engine's working state.

// Selection: the pass of kind 0..5 (En_works_1 .. Solid_works_1). Each element that meets the
// selection conditions is converted and marked.
void En_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void En_ko_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Daen_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Daen_ko_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Point_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Solid_works_1(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Selection_pass(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    std::uint8_t kind);

// Per-element conversion.
void Trance(RunState& rs, const ConversionConditions& cc, ConversionState& cs, std::int32_t Target,
            std::uint8_t Youso);
// Trance of an element given by its record: Cur_Elem loaded from it, the conditions applied,
// the base point fixed for a circle, and the output figures written.
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const En_Rec& e);
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const Enko_Rec& e);
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const Ten_Rec& e);
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const Sc_Rec& e);
void Trance_1(const ConversionConditions& cc, ConversionState& cs);
void Kiten_Kotei(const ConversionConditions& cc, ConversionState& cs, double& x, double& y,
                 double r0);
void Branch_works(RunState& rs, const ConversionConditions& cc, ConversionState& cs);

// Output figures: each appends one figure built from Cur_Elem to Out_Text.
using FigureWriter = void (*)(RunState&, const ConversionConditions&, ConversionState&);
void En_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Enko_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Daen_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Daen_ko_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Point_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Solid_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Zyuzi_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Cross_Save(RunState& rs, const ConversionConditions& cc, ConversionState& cs);
void Tazyu_En_Draw(RunState& rs, ConversionState& cs, double T_x1, double T_y1, double hankei,
                   std::int16_t kaisu);
void Tazyu_Enko_Draw(RunState& rs, ConversionState& cs, double T_x1, double T_y1, double hankei,
                     std::int16_t kaisu, double S_kaku, double E_kaku, double Henpei,
                     double Katamuki);
void Enko_Sc_Kakudo(ConversionState& cs, double Skaku, double Ekaku);
double Do_to_Radian(const RunState& rs, double Input_Kakudo);

// Whether a condition is on: its entry holds anything but "no". Asked once per entry and
// element, so the comparison looks at the length before the characters.
inline bool Condition_on(const std::string& entry) {
    return std::string_view(entry) != std::string_view(kNo);
}

// Val_Text of a condition text, read once for as long as the text of that entry stays the same
// (entries of Output_Cond; 10 for the scale field).
double Condition_value(ConversionState& cs, std::size_t entry, const std::string& text);

// Pass_Cond made from the output conditions, for a pass over a list; the pass sets Pass_Cond
// back to its empty value when it ends.
void Read_pass_conditions(const ConversionConditions& cc, ConversionState& cs);

// How the multiple-circle reduction reports its progress. All calls come from the thread that
// called Tazyu_Del.
class ReductionProgress {
  public:
    virtual ~ReductionProgress() = default;
    // The reduction starts on this many circles (0 or more).
    virtual void started(std::int32_t circles) = 0;
    // Circles 1 to `circle` have been looked at; called at a bounded rate, and for the last one.
    virtual void at_circle(std::int32_t circle) = 0;
    // Every circle has been looked at; what remains is writing the groups.
    virtual void grouped() = 0;
};

// A progress that nobody watches.
class NoReductionProgress : public ReductionProgress {
  public:
    void started(std::int32_t) override {}
    void at_circle(std::int32_t) override {}
    void grouped() override {}
};

// The multiple-circle reduction: every group of circles with equal layer, line type, colour
// text, line width and centre becomes its largest circle, appended to Out_Text.
void Tazyu_Del(RunState& rs, ReductionProgress& progress);

}  // namespace orv
