// The multiple-circle reduction: every group of circles with equal layer, line type, colour
// text, line width and centre becomes its largest circle.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "core/conversions.h"
#include "dialog/model.h"

namespace orv {
namespace {

constexpr const char* kSearchingLabel = "【多重円を調査中】";

// How many circles pass between two updates of the progress bar.
constexpr std::int32_t kProgressStride = 4096;

// Centres are equal as doubles are: -0 and 0 are one centre. Adding 0 turns -0 into 0.
std::uint64_t coordinate_bits(double v) { return std::bit_cast<std::uint64_t>(v + 0.0); }

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t key_hash(const En_Rec& c) {
    std::uint64_t h = std::hash<std::string_view>{}(c.Color);
    h = mix(h, (std::uint64_t{c.Ly} << 24) | (std::uint64_t{c.Ty} << 16) |
                   static_cast<std::uint16_t>(c.lw));
    h = mix(h, coordinate_bits(c.x1));
    h = mix(h, coordinate_bits(c.y1));
    // A final avalanche, so that the low bits that pick a slot depend on every field.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// The group key, tested exactly: the colour texts 1 and 01 differ; the layer group is no part.
bool same_key(const En_Rec& a, const En_Rec& b) {
    return a.Ly == b.Ly && a.Ty == b.Ty && a.lw == b.lw && a.x1 == b.x1 && a.y1 == b.y1 &&
           a.Color == b.Color;
}

// Groups in the order of their first circles, found through an open-addressing table of
// group indices, so that each circle finds its group in constant time.
class Groups {
public:
    Groups() : slots_(1024, Slot{}) {}

    const ElementList<En_Rec>& list() const { return list_; }

    void add(const En_Rec& circle) {
        // A centre that is not a number equals no centre, not even its own: its own group.
        if (std::isnan(circle.x1) || std::isnan(circle.y1)) {
            list_.append(circle);
            return;
        }
        const std::uint64_t h = key_hash(circle);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.group == 0) {
                slot = {h, list_.append(circle)};
                if (++used_ * 2 > slots_.size()) grow();
                return;
            }
            if (slot.hash == h && same_key(list_[slot.group], circle)) {
                En_Rec& group = list_[slot.group];
                // An equal radius replaces too; a smaller one leaves the group as it is.
                if (circle.Hankei >= group.Hankei) group.Hankei = circle.Hankei;
                return;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::int32_t group = 0;  // index in list_; 0 for an empty slot
    };

    void grow() {
        std::vector<Slot> old(slots_.size() * 2, Slot{});
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.group == 0) continue;
            std::size_t i = static_cast<std::size_t>(s.hash) & mask;
            while (slots_[i].group != 0) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    ElementList<En_Rec> list_;  // Tazyu_List: one record per group, from index 1
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

void append_group(std::string& out, const En_Rec& g) {
    out.append("ly");
    Append_Hex(out, g.Ly);
    out.append("\r\nlw");
    Append_Num(out, static_cast<long long>(g.lw));
    out.append("\r\nlt");
    Append_Num(out, static_cast<long long>(g.Ty));
    out.append("\r\nlc").append(g.Color);
    out.append("\r\nci ");
    Append_Num(out, g.x1);
    out.push_back(' ');
    Append_Num(out, g.y1);
    out.push_back(' ');
    Append_Num(out, g.Hankei);
    out.append("\r\n");
}

}  // namespace

void Tazyu_Del(RunState& rs, DialogModel& dialog) {
    const std::int32_t count = rs.En_List.n();
    // A bar needs a maximum above its minimum of 0, even without circles.
    dialog.set_progress_max(count > 0 ? count : 1);
    dialog.set_progress_visible(true);
    dialog.show_message_window(kCaption, kSearchingLabel);

    // With no circle there is no group and nothing to append.
    Groups groups;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (i >= 2 && (i % kProgressStride == 0 || i == count)) {
            dialog.set_progress_value(i);
            dialog.view().paint_now();
        }
        groups.add(rs.En_List[i]);
    }
    dialog.hide_message_window();

    const ElementList<En_Rec>& Tazyu_List = groups.list();
    for (std::int32_t g = 1; g <= Tazyu_List.n(); ++g) append_group(rs.Out_Text, Tazyu_List[g]);
}

}  // namespace orv
