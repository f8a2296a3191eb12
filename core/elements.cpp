// The append operations of the six element lists.
#include "core/elements.h"

#include <utility>

namespace orv {

// Fills the six element lists of a store, one record at a time through the Get_ methods or from
// whole stores through append_store and append_stores, with a count kept beside each list. An
// append sets the count from what the list itself reports instead of adding to the old value, so a
// count matches its list right after that append. Arcs, ellipses and elliptical arcs share one
// record type and one helper, and differ here by the list they go into. empty_lists clears the
// lists alone: the counts keep their values until the next append to the matching list.
void ElementStore::empty_lists() {
    En_List.clear();
    Enko_List.clear();
    Sc_List.clear();
    Ten_List.clear();
    Daen_List.clear();
    Daenko_List.clear();
}

// Hands over the lists of the other store as rvalues, so the caller must not rely on their
// contents afterwards. The other store's own counts are not updated here.
void ElementStore::append_store(ElementStore&& other) {
    En_Count = En_List.append_all(std::move(other.En_List));
    Enko_Count = Enko_List.append_all(std::move(other.Enko_List));
    Daen_Count = Daen_List.append_all(std::move(other.Daen_List));
    Daenko_Count = Daenko_List.append_all(std::move(other.Daenko_List));
    Ten_Count = Ten_List.append_all(std::move(other.Ten_List));
    Sc_Count = Sc_List.append_all(std::move(other.Sc_List));
}

namespace {
// The member pointer picks the same list out of each other store. Rec must agree for both
// arguments, so mixing points with circles does not compile, but Enko_List, Daen_List and
// Daenko_List share Enko_Rec and a mix-up among them would.
template <typename Rec>
void reserve_for(ElementList<Rec>& list, const std::vector<ElementStore*>& others,
                 ElementList<Rec> ElementStore::*member) {
    // Summed as size_t, so the total is not held to the 32-bit range of one list's count. A list
    // of 10 joined by others of 3 and 5 reserves 18.
    std::size_t total = static_cast<std::size_t>(list.n());
    for (const ElementStore* other : others)
        total += static_cast<std::size_t>((other->*member).n());
    list.reserve(total);
}
}  // namespace

// Sizes each list once for everything to come, before the first store is appended; reserving later
// would miss the point, as the lists would already have grown step by step. The stores are taken
// in vector order, and each pointer is dereferenced unchecked, so none may be null. With no
// others, the counts stay as they are.
void ElementStore::append_stores(const std::vector<ElementStore*>& others) {
    reserve_for(En_List, others, &ElementStore::En_List);
    reserve_for(Enko_List, others, &ElementStore::Enko_List);
    reserve_for(Daen_List, others, &ElementStore::Daen_List);
    reserve_for(Daenko_List, others, &ElementStore::Daenko_List);
    reserve_for(Ten_List, others, &ElementStore::Ten_List);
    reserve_for(Sc_List, others, &ElementStore::Sc_List);
    for (ElementStore* other : others) append_store(std::move(*other));
}

// Each record is built in its list's new slot: its colour text is copied once, where a record
// built and moved in would copy a short text three times over.
void ElementStore::Get_En(std::uint8_t En_Lg, std::uint8_t En_Ly, std::uint8_t En_Ty,
                          const std::string& En_Color, double En_x1, double En_y1, double En_Hankei,
                          std::int16_t En_lw) {
    // The slot is in the list before Fill_En writes to it, and the count is read after that.
    Fill_En(En_List.append_new(), En_Lg, En_Ly, En_Ty, En_Color, En_x1, En_y1, En_Hankei, En_lw);
    En_Count = En_List.n();
}

void ElementStore::Get_Ten(std::uint8_t Ten_Lg, std::uint8_t Ten_Ly, const std::string& Ten_Color,
                           double Ten_x1, double Ten_y1) {
    Ten_Rec& e = Ten_List.append_new();
    e.Lg = Ten_Lg;
    e.Ly = Ten_Ly;
    e.Color = Ten_Color;
    e.x1 = Ten_x1;
    e.y1 = Ten_y1;
    Ten_Count = Ten_List.n();
}

namespace {
// Arcs, ellipses and elliptical arcs alike; returns the new highest index.
std::int32_t append_enko(ElementList<Enko_Rec>& list, std::uint8_t Lg, std::uint8_t Ly,
                         std::uint8_t Ty, const std::string& Color, double x1, double y1,
                         double Hankei, double S_kaku, double E_kaku, double Henpei,
                         double Katamuki, std::int16_t lw) {
    // The reference is used up before anything else is appended to this list.
    Enko_Rec& e = list.append_new();
    e.Lg = Lg;
    e.Ly = Ly;
    e.Ty = Ty;
    e.Color = Color;
    e.x1 = x1;
    e.y1 = y1;
    e.Hankei = Hankei;
    e.S_kaku = S_kaku;
    e.E_kaku = E_kaku;
    e.Henpei = Henpei;
    e.Katamuki = Katamuki;
    e.lw = lw;
    return list.n();
}
}  // namespace

void ElementStore::Get_Enko(std::uint8_t Enko_Lg, std::uint8_t Enko_Ly, std::uint8_t Enko_Ty,
                            const std::string& Enko_Color, double Enko_x1, double Enko_y1,
                            double Enko_Hankei, double Enko_S_kaku, double Enko_E_kaku,
                            double Enko_Henpei, double Enko_Katamuki, std::int16_t Enko_lw) {
    Enko_Count =
        append_enko(Enko_List, Enko_Lg, Enko_Ly, Enko_Ty, Enko_Color, Enko_x1, Enko_y1, Enko_Hankei,
                    Enko_S_kaku, Enko_E_kaku, Enko_Henpei, Enko_Katamuki, Enko_lw);
}

void ElementStore::Get_Daen(std::uint8_t Daen_Lg, std::uint8_t Daen_Ly, std::uint8_t Daen_Ty,
                            const std::string& Daen_Color, double Daen_x1, double Daen_y1,
                            double Daen_Hankei, double Daen_S_kaku, double Daen_E_kaku,
                            double Daen_Henpei, double Daen_Katamuki, std::int16_t Daen_lw) {
    Daen_Count =
        append_enko(Daen_List, Daen_Lg, Daen_Ly, Daen_Ty, Daen_Color, Daen_x1, Daen_y1, Daen_Hankei,
                    Daen_S_kaku, Daen_E_kaku, Daen_Henpei, Daen_Katamuki, Daen_lw);
}

void ElementStore::Get_Daenko(std::uint8_t Daenko_Lg, std::uint8_t Daenko_Ly,
                              std::uint8_t Daenko_Ty, const std::string& Daenko_Color,
                              double Daenko_x1, double Daenko_y1, double Daenko_Hankei,
                              double Daenko_S_kaku, double Daenko_E_kaku, double Daenko_Henpei,
                              double Daenko_Katamuki, std::int16_t Daenko_lw) {
    Daenko_Count = append_enko(Daenko_List, Daenko_Lg, Daenko_Ly, Daenko_Ty, Daenko_Color,
                               Daenko_x1, Daenko_y1, Daenko_Hankei, Daenko_S_kaku, Daenko_E_kaku,
                               Daenko_Henpei, Daenko_Katamuki, Daenko_lw);
}

// The order of the doubles differs from append_enko: Henpei and Katamuki come before the angles
// here. Swapped arguments would still compile.
void ElementStore::Get_Sc(std::uint8_t Sc_Lg, std::uint8_t Sc_Ly, const std::string& Sc_Color,
                          double Sc_x1, double Sc_y1, double Sc_Hankei, double Sc_Henpei,
                          double Sc_Katamuki, double Sc_S_kaku, double Sc_EnkoKaku,
                          std::int16_t Sc_Flag) {
    Sc_Rec& e = Sc_List.append_new();
    e.Lg = Sc_Lg;
    e.Ly = Sc_Ly;
    e.Color = Sc_Color;
    e.x1 = Sc_x1;
    e.y1 = Sc_y1;
    e.Hankei = Sc_Hankei;
    e.Henpei = Sc_Henpei;
    e.Katamuki = Sc_Katamuki;
    e.S_kaku = Sc_S_kaku;
    e.EnkoKaku = Sc_EnkoKaku;
    e.Flag = Sc_Flag;
    Sc_Count = Sc_List.n();
}

}  // namespace orv
