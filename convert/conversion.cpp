// Per-element conversion: loading Cur_Elem, applying the output conditions, the fixed base
// point of a circle, and the call of the output writers.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/convert.h"
#include "core/conversions.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

// The figure writers by kind, in the order of ConversionConditions::output_kinds.
constexpr FigureWriter kWriters[8] = {En_Save,    Enko_Save,  Daen_Save,  Daen_ko_Save,
                                      Point_Save, Solid_Save, Zyuzi_Save, Cross_Save};

// The fields every curve kind carries; Cur_Elem keeps the rest from the element before.
template <typename Rec>
void load_common(Cur_Elem_Rec& c, const Rec& e) {
    c.Ly = e.Ly;
    c.Color = e.Color;
    c.x1 = e.x1;
    c.y1 = e.y1;
}

void load(Cur_Elem_Rec& c, const En_Rec& e) {
    load_common(c, e);
    c.Ty = e.Ty;
    c.lw = e.lw;
    c.Hankei = e.Hankei;
}

void load(Cur_Elem_Rec& c, const Enko_Rec& e) {
    load_common(c, e);
    c.Ty = e.Ty;
    c.lw = e.lw;
    c.Hankei = e.Hankei;
    c.S_kaku = e.S_kaku;
    c.E_kaku = e.E_kaku;
    c.Henpei = e.Henpei;
    c.Katamuki = e.Katamuki;
}

// A point has no line type, line width or radius.
void load(Cur_Elem_Rec& c, const Ten_Rec& e) {
    load_common(c, e);
}

// A solid circle's own flatness, tilt and angles are radians of a solid record, not the degrees
// of a figure: the figure made from it takes them from the conditions or from Cur_Elem.
void load(Cur_Elem_Rec& c, const Sc_Rec& e) {
    load_common(c, e);
    c.Hankei = e.Hankei;
}

}  // namespace

namespace {

// The steps of Trance once the element is loaded into Cur_Elem.
void convert_loaded(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const double* circle_hankei) {
    Trance_1(cc, cs);
    if (circle_hankei) Kiten_Kotei(cc, cs, cs.Cur_Elem.x1, cs.Cur_Elem.y1, *circle_hankei);
    Branch_works(rs, cc, cs);
}

// The record of an element as the result gives it back, for a message.
std::string record_of(const En_Rec& e) {
    const syntax::ReadNumber n[] = {{e.x1, {}, false}, {e.y1, {}, false}, {e.Hankei, {}, false}};
    std::string out;
    syntax::Append_record(out, "ci", n, 3);
    return out;
}
std::string record_of(const Enko_Rec& e) {
    const syntax::ReadNumber n[] = {
        {e.x1, {}, false},     {e.y1, {}, false},     {e.Hankei, {}, false},  {e.S_kaku, {}, false},
        {e.E_kaku, {}, false}, {e.Henpei, {}, false}, {e.Katamuki, {}, false}};
    std::string out;
    syntax::Append_record(out, "ci", n, 7);
    return out;
}
std::string record_of(const Ten_Rec& e) {
    const syntax::ReadNumber n[] = {{e.x1, {}, false}, {e.y1, {}, false}};
    std::string out;
    syntax::Append_record(out, "pt", n, 2);
    return out;
}
std::string record_of(const Sc_Rec& e) {
    const syntax::ReadNumber n[] = {
        {e.x1, {}, false},       {e.y1, {}, false},
        {e.Hankei, {}, false},   {e.Henpei, {}, false},
        {e.Katamuki, {}, false}, {e.S_kaku, {}, false},
        {e.EnkoKaku, {}, false}, {static_cast<double>(e.Flag), {}, false}};
    std::string out;
    syntax::Append_record(out, "sc", n, 8);
    return out;
}

// convert_loaded, with the element's record given to a figure that cannot be written.
template <typename Rec>
void convert_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                     const Rec& e, const double* circle_hankei) {
    try {
        convert_loaded(rs, cc, cs, circle_hankei);
    } catch (NonFiniteFigure& figure) {
        figure.record = record_of(e);
        while (!figure.record.empty() &&
               (figure.record.back() == '\n' || figure.record.back() == '\r'))
            figure.record.pop_back();
        throw;
    }
}

template <typename Rec>
bool trance_at(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
               const ElementList<Rec>& list, std::int32_t t) {
    if (t < 1 || t > list.n()) return false;
    Trance_element(rs, cc, cs, list[t]);
    return true;
}

}  // namespace

// Only a circle has its base point fixed.
// A circle brings the text of its centre where the reader kept it, so that its figures need
// not format the centre anew.
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const En_Rec& e) {
    load(cs.Cur_Elem, e);
    cs.Cur_Centre.text = rs.Centre_Texts.text(e.Centre_At, e.Centre_Length);
    cs.Cur_Centre.x = e.x1;
    cs.Cur_Centre.y = e.y1;
    convert_element(rs, cc, cs, e, &e.Hankei);
}
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const Enko_Rec& e) {
    load(cs.Cur_Elem, e);
    cs.Cur_Centre.text = {};
    convert_element(rs, cc, cs, e, nullptr);
}
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const Ten_Rec& e) {
    load(cs.Cur_Elem, e);
    cs.Cur_Centre.text = {};
    convert_element(rs, cc, cs, e, nullptr);
}
void Trance_element(RunState& rs, const ConversionConditions& cc, ConversionState& cs,
                    const Sc_Rec& e) {
    load(cs.Cur_Elem, e);
    cs.Cur_Centre.text = {};
    convert_element(rs, cc, cs, e, nullptr);
}

void Trance(RunState& rs, const ConversionConditions& cc, ConversionState& cs, std::int32_t Target,
            std::uint8_t Youso) {
    switch (Youso) {
        case 0:
            trance_at(rs, cc, cs, rs.En_List, Target);
            break;
        case 1:
            trance_at(rs, cc, cs, rs.Enko_List, Target);
            break;
        case 2:
            trance_at(rs, cc, cs, rs.Daen_List, Target);
            break;
        case 3:
            trance_at(rs, cc, cs, rs.Daenko_List, Target);
            break;
        case 4:
            trance_at(rs, cc, cs, rs.Ten_List, Target);
            break;
        case 5:
            trance_at(rs, cc, cs, rs.Sc_List, Target);
            break;
        default:
            break;  // no list holds the other kinds
    }
}

double Condition_value(ConversionState& cs, std::size_t entry, const std::string& text) {
    ConversionState::ReadCondition& read = cs.Output_Cond_Read[entry];
    // The texts are a few characters: compared here rather than by a call for each element.
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    };
    if (!read.valid || !same(read.text, text)) {
        read.text = text;
        read.value = Val_Text(text);
        read.valid = true;
    }
    return read.value;
}

void Read_pass_conditions(const ConversionConditions& cc, ConversionState& cs) {
    ConversionState::PassConditions& p = cs.Pass_Cond;
    p = {};
    const auto& o = cc.Output_Cond;
    for (std::size_t k = 0; k < o.size(); ++k) {
        p.on[k] = Condition_on(o[k]);
        // The colour and the solid colour are texts, and entry 10 reads the scale field.
        if (p.on[k] && k != 0 && k != 5 && k != 10) p.value[k] = Condition_value(cs, k, o[k]);
    }
    if (p.on[0]) p.colour = o[0];
    if (p.on[1]) p.ty = To_Byte(p.value[1]);
    if (p.on[4]) p.lw = To_Int(p.value[4]);
    if (p.on[9]) p.rings = To_Int(p.value[9]);
    if (p.on[10]) p.bairitu = Condition_value(cs, 10, cc.scale_text);
    if (cc.scale_on) p.scale = Condition_value(cs, 10, cc.scale_text);
    if (p.on[5]) {
        constexpr std::string_view kKey = "lc10 ", kEnd = "\r\nsc ";
        const std::string& colour = o[5];
        if (kKey.size() + colour.size() + kEnd.size() <= sizeof p.solid_start.text) {
            char* t = p.solid_start.text;
            t = std::copy(kKey.begin(), kKey.end(), t);
            t = std::copy(colour.begin(), colour.end(), t);
            t = std::copy(kEnd.begin(), kEnd.end(), t);
            p.solid_start.length = static_cast<std::uint8_t>(t - p.solid_start.text);
        }
    }
    for (std::size_t i = 0; i < 8; ++i)
        if (cc.output_kinds[i]) p.writers[p.writer_count++] = kWriters[i];
    p.valid = true;
}

void Trance_1(const ConversionConditions& cc, ConversionState& cs) {
    const auto& o = cc.Output_Cond;
    Cur_Elem_Rec& c = cs.Cur_Elem;
    if (const ConversionState::PassConditions& p = cs.Pass_Cond; p.valid) {
        // The same as below, with the conditions read once for the pass.
        if (p.on[0]) c.Color = p.colour;
        if (p.ty) c.Ty = *p.ty;
        if (p.on[2]) c.Hankei = p.value[2];
        if (p.on[3]) c.S_kaku = p.value[3];
        if (p.lw) c.lw = *p.lw;
        if (p.on[6]) c.E_kaku = p.value[6];
        if (p.on[7]) c.Henpei = p.value[7];
        if (p.on[8]) c.Katamuki = p.value[8];
        c.Bairitu = p.bairitu;
        return;
    }
    auto value = [&cs, &o](std::size_t entry) { return Condition_value(cs, entry, o[entry]); };
    if (Condition_on(o[0])) c.Color = o[0];
    if (Condition_on(o[1])) {
        // The entry is one of "1" to "9", so the conversion cannot fail.
        if (std::optional<std::uint8_t> ty = To_Byte(value(1))) c.Ty = *ty;
    }
    if (Condition_on(o[2])) c.Hankei = value(2);
    if (Condition_on(o[3])) c.S_kaku = value(3);
    if (Condition_on(o[4])) {
        // A width beyond the 16-bit range leaves the element's own width in place rather than
        // writing a value the host cannot read.
        if (std::optional<std::int16_t> lw = To_Int(value(4))) c.lw = *lw;
    }
    if (Condition_on(o[6])) c.E_kaku = value(6);
    if (Condition_on(o[7])) c.Henpei = value(7);
    if (Condition_on(o[8])) c.Katamuki = value(8);
    c.Bairitu = Condition_on(o[10]) ? Condition_value(cs, 10, cc.scale_text) : 1.0;
}

void Kiten_Kotei(const ConversionConditions& cc, ConversionState& cs, double& x, double& y,
                 double r0) {
    // The scale of the scale condition "倍率", or 1 when it is off.
    const double k = cs.Pass_Cond.valid ? cs.Pass_Cond.scale
                     : cc.scale_on      ? Condition_value(cs, 10, cc.scale_text)
                                        : 1.0;
    // How much the radius that the circle writer draws shrinks (negative when it grows).
    const double d = r0 - k * cs.Cur_Elem.Hankei;
    if (!cc.base_point_fixing) return;
    if (!cc.radius_on && !cc.scale_on) return;
    // Option1 stands in a 3 x 3 grid, bottom row 0..2, left to right; y grows upwards.
    switch (cc.Base_Point) {
        case 0:
            x -= d;
            y -= d;
            break;
        case 1:
            y -= d;
            break;
        case 2:
            x += d;
            y -= d;
            break;
        case 3:
            x -= d;
            break;
        case 4:
            break;
        case 5:
            x += d;
            break;
        case 6:
            x -= d;
            y += d;
            break;
        case 7:
            y += d;
            break;
        case 8:
            x += d;
            y += d;
            break;
        default:
            break;
    }
}

void Branch_works(RunState& rs, const ConversionConditions& cc, ConversionState& cs) {
    if (const ConversionState::PassConditions& p = cs.Pass_Cond; p.valid) {
        // The kinds that are on, as the pass found them.
        for (std::size_t i = 0; i < p.writer_count; ++i) p.writers[i](rs, cc, cs);
        return;
    }
    for (std::size_t i = 0; i < 8; ++i)
        if (cc.output_kinds[i]) kWriters[i](rs, cc, cs);
}

}  // namespace orv
