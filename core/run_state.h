// The shared run state: everything that lives for the one run and more than one step uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffers.h"
#include "core/elements.h"

namespace orv {

// The one record through which every selected element reaches the output writers. It is never
// cleared: fields that an element's kind does not carry keep the previous element's values.
struct Cur_Elem_Rec {
    std::uint8_t Ly = 0;
    std::uint8_t Ty = 0;
    std::int16_t lw = 0;
    std::string Color;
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

// The reader's current attributes and phase.
struct ReaderState {
    bool Body_Flag = false;
    std::uint8_t Now_Lg = 0;
    std::uint8_t Now_Ly = 0;
    std::string Now_Lc;
    std::uint8_t Now_Lt = 0;
    std::int16_t Now_Lw = 0;
    std::uint8_t Now_Pn = 0;
};

// How much of a run's work may be shared among processors: the reading, the conversion and
// the writing of a huge drawing are done in parts in parallel, each at least as large as
// is worth a thread. One processor unless the run sequence allows more.
struct Sharing {
    unsigned workers = 1;
    std::size_t min_part_bytes = std::size_t{4} << 20;  // of the interface file
    std::size_t min_part_elements = 32768;              // of a list converted or written

    // The parts that n things cut into, each at least min of them: 1 to workers.
    std::size_t parts_for(std::size_t n, std::size_t min) const {
        if (workers <= 1 || min == 0) return 1;
        const std::size_t parts = n / min;
        return parts < 1 ? 1 : parts > workers ? workers : parts;
    }
};

inline constexpr const char* kNo = "no";  // the text of a condition that is off
inline constexpr const char* kCaption = "Orvalinder ver2.1.0.4";

struct RunState : ElementStore {
    std::string Work_Path;
    double Pi_Value = 0;
    Sharing Share;

    ReaderState reader;
    std::string Other_Text;  // passed records with their attribute lines, CR LF after each
    std::string Out_Text;    // generated figures, CR LF after each line
    // Kinds (by Kind, 0 to 5) that go back to the host exactly as they were read: no pass
    // converts them, and the result writes them back all. The reader writes their elements
    // into Kept_Text at once rather than storing them, buffers of text for each part of the
    // file it read, and the writer puts each kind's buffers where its list would have been
    // written.
    std::array<bool, 6> Keep_As_Read{};
    std::array<std::vector<std::string>, 6> Kept_Text;
    // Whether the reader keeps the centre texts of the circles it stores (when a pass will
    // convert them). The texts are those of the records themselves: Centre_Texts is the
    // interface file as read, En_Rec::Centre_At an offset into it, and Centre_Texts_Owner
    // keeps its bytes for as long as the texts are wanted. A state that converts a part of a
    // list in parallel with the run's own shares the view.
    bool Keep_Centre_Text = false;
    std::string_view Centre_Texts;
    std::shared_ptr<const void> Centre_Texts_Owner;
    // Takes Other_Text and then Out_Text while they grow, where the result is written as the run
    // goes; without it both keep everything (tests, fuzzing).
    ResultSink* Sink = nullptr;
    void Flush_if_full(std::string& text) {
        if (Sink && text.size() >= kBufferSize) Sink->take(text);
    }

    std::array<std::string, 7> Search_Cond;
    std::array<std::string, 11> Output_Cond;
    Cur_Elem_Rec Cur_Elem;
    CentreTextRec Cur_Centre;  // only the figure writers use it
    std::string Dim_Suffix;
    std::int16_t Base_Point = 0;
    double Sc_Skaku = 0;
    double Sc_Enkokaku = 0;

    // Output condition texts read as numbers, each kept with the text it was read from: the
    // conditions are the same for every element of a run, and reading them anew for each
    // element would be a good part of converting it. Index as Output_Cond; entry 10 holds the
    // scale read from its field. Only the conversion uses them.
    struct ReadCondition {
        std::string text;
        double value = 0;
        bool valid = false;
    };
    std::array<ReadCondition, 11> Output_Cond_Read;
    // The output conditions as a pass over a list reads them for every element, made once when
    // the pass begins and used while it runs (valid); elsewhere they are read from Output_Cond
    // itself. Only the conversion uses them.
    struct PassConditions {
        bool valid = false;
        std::array<bool, 11> on{};          // by entry of Output_Cond
        std::array<double, 11> value{};     // the entries read as numbers
        std::optional<std::uint8_t> ty;     // entry 1 as a line type
        std::optional<std::int16_t> lw;     // entry 4 as a width
        std::optional<std::int16_t> rings;  // entry 9 as a count
        double bairitu = 1;                 // the scale of the main figure
        double scale = 1;                   // the scale the base point takes
    };
    PassConditions Pass_Cond;
    // The texts of the last rings' radii, for as long as the rings repeat (with a radius
    // condition every converted element has the same rings). Only the ring writers use them.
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
    // mostly repeat both. Only the figure writers use them.
    struct FigureAttributes {
        std::uint8_t ly = 0;
        std::uint8_t ty = 0;
        std::int16_t lw = 0;
        std::string colour;
        std::string text;
        bool valid = false;
    };
    FigureAttributes Last_Attributes;
    struct RadiusText {
        std::uint64_t bits = 0;
        char text[32] = {};
        std::uint8_t length = 0;
    };
    RadiusText Last_Radius;

    std::array<std::string, 17> Err_Mes;
    std::int16_t Err_No = 0;
    bool Input_OK = false;
};

}  // namespace orv
