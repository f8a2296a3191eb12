// Records of the circle-like elements, the lists that hold them, and their append operations.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/files.h"

namespace orv {

// Kind codes: they index Check10 and Check12 and are Trance's Youso.
enum class Kind : std::uint8_t {
    En = 0,      // circle
    Enko = 1,    // arc
    Daen = 2,    // ellipse
    Daenko = 3,  // elliptical arc
    Ten = 4,     // point
    Sc = 5,      // solid circle
    Zyuzi = 6,   // cross lines, output only
    Cross = 7,   // X lines, output only
};

inline constexpr std::uint8_t kConverted = 255;

struct En_Rec {
    std::uint8_t Lg = 0;
    std::uint8_t Ly = 0;
    std::uint8_t Ty = 0;
    std::string Color;
    double x1 = 0;
    double y1 = 0;
    double Hankei = 0;
    std::int16_t lw = 0;
    std::uint8_t Conv_Mark = 0;
    // Where the run keeps the text of the centre "x y" as the record spelled it, when that is
    // how Num_Str writes x1 and y1 (see RunState::Centre_Texts); a length of 0 where it is not
    // kept. Converting the circle then need not format its centre anew.
    std::uint8_t Centre_Length = 0;
    std::uint32_t Centre_At = 0;
};

// Arcs, ellipses and elliptical arcs alike.
struct Enko_Rec {
    std::uint8_t Lg = 0;
    std::uint8_t Ly = 0;
    std::uint8_t Ty = 0;
    std::string Color;
    double x1 = 0;
    double y1 = 0;
    double Hankei = 0;
    double S_kaku = 0;  // degrees
    double E_kaku = 0;  // degrees
    double Henpei = 0;
    double Katamuki = 0;  // degrees
    std::int16_t lw = 0;
    std::uint8_t Conv_Mark = 0;
};

struct Ten_Rec {
    std::uint8_t Lg = 0;
    std::uint8_t Ly = 0;
    std::string Color;  // the point kind in force when read, as decimal text
    double x1 = 0;
    double y1 = 0;
    std::uint8_t Conv_Mark = 0;
};

struct Sc_Rec {
    std::uint8_t Lg = 0;
    std::uint8_t Ly = 0;
    std::string Color;
    double x1 = 0;
    double y1 = 0;
    double Hankei = 0;
    double Henpei = 0;
    double Katamuki = 0;  // radians
    double S_kaku = 0;    // radians
    double EnkoKaku = 0;  // radians
    std::int16_t Flag = 0;
    std::uint8_t Conv_Mark = 0;
};

// A list used from index 1: slot 0 always exists and never holds an element, so that passes
// run from 1 to n as the element numbers of the interface file do.
template <typename Rec>
class ElementList {
public:
    ElementList() : slots_(1) {}

    // Highest index n; 0 for an empty list.
    std::int32_t n() const { return static_cast<std::int32_t>(slots_.size() - 1); }
    Rec& operator[](std::int32_t i) { return slots_[static_cast<std::size_t>(i)]; }
    const Rec& operator[](std::int32_t i) const { return slots_[static_cast<std::size_t>(i)]; }
    void clear() { slots_.assign(1, Rec{}); }
    void reserve(std::size_t elements) {
        slots_.reserve(elements + 1);
        Prefer_large_pages(slots_.data(), slots_.capacity() * sizeof(Rec));
    }
    // Appends a record of default values (Conv_Mark 0) for the caller to fill in: a record
    // built in its slot, whose texts are copied once.
    Rec& append_new() { return slots_.emplace_back(); }

    // Moves every element of other behind this list's elements, as if they had been appended
    // one by one; other is left empty, its memory given back. Returns the new highest index.
    std::int32_t append_all(ElementList&& other) {
        slots_.insert(slots_.end(), std::make_move_iterator(other.slots_.begin() + 1),
                      std::make_move_iterator(other.slots_.end()));
        std::vector<Rec>(1).swap(other.slots_);
        return n();
    }

private:
    std::vector<Rec> slots_;
};

// The six lists and their counts.
struct ElementStore {
    ElementList<En_Rec> En_List;
    ElementList<Enko_Rec> Enko_List;
    ElementList<Enko_Rec> Daen_List;
    ElementList<Enko_Rec> Daenko_List;
    ElementList<Ten_Rec> Ten_List;
    ElementList<Sc_Rec> Sc_List;
    std::int32_t En_Count = 0;
    std::int32_t Enko_Count = 0;
    std::int32_t Daen_Count = 0;
    std::int32_t Daenko_Count = 0;
    std::int32_t Ten_Count = 0;
    std::int32_t Sc_Count = 0;

    // Start-up: every list down to its slot 0, in the order of the run's start-up; the counts
    // are not touched.
    void empty_lists();
    // Moves the elements of every list of other behind those of this store, as if they had
    // been read after them; other is left empty.
    void append_store(ElementStore&& other);

    void Get_En(std::uint8_t En_Lg, std::uint8_t En_Ly, std::uint8_t En_Ty,
                const std::string& En_Color, double En_x1, double En_y1, double En_Hankei,
                std::int16_t En_lw);
    void Get_Ten(std::uint8_t Ten_Lg, std::uint8_t Ten_Ly, const std::string& Ten_Color,
                 double Ten_x1, double Ten_y1);
    void Get_Enko(std::uint8_t Enko_Lg, std::uint8_t Enko_Ly, std::uint8_t Enko_Ty,
                  const std::string& Enko_Color, double Enko_x1, double Enko_y1, double Enko_Hankei,
                  double Enko_S_kaku, double Enko_E_kaku, double Enko_Henpei,
                  double Enko_Katamuki, std::int16_t Enko_lw);
    void Get_Daen(std::uint8_t Daen_Lg, std::uint8_t Daen_Ly, std::uint8_t Daen_Ty,
                  const std::string& Daen_Color, double Daen_x1, double Daen_y1, double Daen_Hankei,
                  double Daen_S_kaku, double Daen_E_kaku, double Daen_Henpei,
                  double Daen_Katamuki, std::int16_t Daen_lw);
    void Get_Daenko(std::uint8_t Daenko_Lg, std::uint8_t Daenko_Ly, std::uint8_t Daenko_Ty,
                    const std::string& Daenko_Color, double Daenko_x1, double Daenko_y1,
                    double Daenko_Hankei, double Daenko_S_kaku, double Daenko_E_kaku,
                    double Daenko_Henpei, double Daenko_Katamuki, std::int16_t Daenko_lw);
    void Get_Sc(std::uint8_t Sc_Lg, std::uint8_t Sc_Ly, const std::string& Sc_Color, double Sc_x1,
                double Sc_y1, double Sc_Hankei, double Sc_Henpei, double Sc_Katamuki,
                double Sc_S_kaku, double Sc_EnkoKaku, std::int16_t Sc_Flag);
};

}  // namespace orv
