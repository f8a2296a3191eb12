// The append operations of the six element lists.
#include "core/elements.h"

#include <utility>

namespace orv {

void ElementStore::empty_lists() {
    En_List.clear();
    Enko_List.clear();
    Sc_List.clear();
    Ten_List.clear();
    Daen_List.clear();
    Daenko_List.clear();
}

void ElementStore::append_store(ElementStore&& other) {
    En_Count = En_List.append_all(std::move(other.En_List));
    Enko_Count = Enko_List.append_all(std::move(other.Enko_List));
    Daen_Count = Daen_List.append_all(std::move(other.Daen_List));
    Daenko_Count = Daenko_List.append_all(std::move(other.Daenko_List));
    Ten_Count = Ten_List.append_all(std::move(other.Ten_List));
    Sc_Count = Sc_List.append_all(std::move(other.Sc_List));
}

void ElementStore::Get_En(std::uint8_t En_Lg, std::uint8_t En_Ly, std::uint8_t En_Ty,
                          std::string En_Color, double En_x1, double En_y1, double En_Hankei,
                          std::int16_t En_lw) {
    En_Count = En_List.append(
        En_Rec{En_Lg, En_Ly, En_Ty, std::move(En_Color), En_x1, En_y1, En_Hankei, En_lw, 0});
}

void ElementStore::Get_Ten(std::uint8_t Ten_Lg, std::uint8_t Ten_Ly, std::string Ten_Color,
                           double Ten_x1, double Ten_y1) {
    Ten_Count = Ten_List.append(Ten_Rec{Ten_Lg, Ten_Ly, std::move(Ten_Color), Ten_x1, Ten_y1, 0});
}

namespace {
Enko_Rec make_enko(std::uint8_t Lg, std::uint8_t Ly, std::uint8_t Ty, std::string Color,
                   double x1, double y1, double Hankei, double S_kaku, double E_kaku,
                   double Henpei, double Katamuki, std::int16_t lw) {
    return Enko_Rec{Lg, Ly, Ty, std::move(Color), x1, y1, Hankei, S_kaku, E_kaku, Henpei,
                    Katamuki, lw, 0};
}
}  // namespace

void ElementStore::Get_Enko(std::uint8_t Enko_Lg, std::uint8_t Enko_Ly, std::uint8_t Enko_Ty,
                            std::string Enko_Color, double Enko_x1, double Enko_y1,
                            double Enko_Hankei, double Enko_S_kaku, double Enko_E_kaku,
                            double Enko_Henpei, double Enko_Katamuki, std::int16_t Enko_lw) {
    Enko_Count = Enko_List.append(make_enko(Enko_Lg, Enko_Ly, Enko_Ty, std::move(Enko_Color),
                                            Enko_x1, Enko_y1, Enko_Hankei, Enko_S_kaku,
                                            Enko_E_kaku, Enko_Henpei, Enko_Katamuki, Enko_lw));
}

void ElementStore::Get_Daen(std::uint8_t Daen_Lg, std::uint8_t Daen_Ly, std::uint8_t Daen_Ty,
                            std::string Daen_Color, double Daen_x1, double Daen_y1,
                            double Daen_Hankei, double Daen_S_kaku, double Daen_E_kaku,
                            double Daen_Henpei, double Daen_Katamuki, std::int16_t Daen_lw) {
    Daen_Count = Daen_List.append(make_enko(Daen_Lg, Daen_Ly, Daen_Ty, std::move(Daen_Color),
                                            Daen_x1, Daen_y1, Daen_Hankei, Daen_S_kaku,
                                            Daen_E_kaku, Daen_Henpei, Daen_Katamuki, Daen_lw));
}

void ElementStore::Get_Daenko(std::uint8_t Daenko_Lg, std::uint8_t Daenko_Ly,
                              std::uint8_t Daenko_Ty, std::string Daenko_Color, double Daenko_x1,
                              double Daenko_y1, double Daenko_Hankei, double Daenko_S_kaku,
                              double Daenko_E_kaku, double Daenko_Henpei,
                              double Daenko_Katamuki, std::int16_t Daenko_lw) {
    Daenko_Count = Daenko_List.append(
        make_enko(Daenko_Lg, Daenko_Ly, Daenko_Ty, std::move(Daenko_Color), Daenko_x1, Daenko_y1,
                  Daenko_Hankei, Daenko_S_kaku, Daenko_E_kaku, Daenko_Henpei, Daenko_Katamuki,
                  Daenko_lw));
}

void ElementStore::Get_Sc(std::uint8_t Sc_Lg, std::uint8_t Sc_Ly, std::string Sc_Color,
                          double Sc_x1, double Sc_y1, double Sc_Hankei, double Sc_Henpei,
                          double Sc_Katamuki, double Sc_S_kaku, double Sc_EnkoKaku,
                          std::int16_t Sc_Flag) {
    Sc_Count = Sc_List.append(Sc_Rec{Sc_Lg, Sc_Ly, std::move(Sc_Color), Sc_x1, Sc_y1, Sc_Hankei,
                                     Sc_Henpei, Sc_Katamuki, Sc_S_kaku, Sc_EnkoKaku, Sc_Flag, 0});
}

}  // namespace orv
