// The multiple-circle reduction: every group of circles with equal layer, line type, colour
// text, line width and centre becomes its largest circle.
#include <algorithm>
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
std::uint64_t coordinate_bits(double v) {
    return std::bit_cast<std::uint64_t>(v + 0.0);
}

// The finaliser of MurmurHash3: every input bit reaches every output bit. Coordinates that are
// small whole numbers differ in their high bits only, and the table takes its slot from the low.
std::uint64_t avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

std::uint64_t key_hash(const En_Rec& c) {
    std::uint64_t h = std::hash<std::string_view>{}(c.Color);
    h = avalanche(h ^ ((std::uint64_t{c.Ly} << 24) | (std::uint64_t{c.Ty} << 16) |
                       static_cast<std::uint16_t>(c.lw)));
    h = avalanche(h ^ coordinate_bits(c.x1));
    return avalanche(h ^ coordinate_bits(c.y1));
}

// The group key, tested exactly: the colour texts 1 and 01 differ; the layer group is no part.
bool same_key(const En_Rec& a, const En_Rec& b) {
    return a.Ly == b.Ly && a.Ty == b.Ty && a.lw == b.lw && a.x1 == b.x1 && a.y1 == b.y1 &&
           a.Color == b.Color;
}

// Tazyu_List: the groups in the order of their first circles. A group is its first circle,
// whose fields it keeps, and the largest radius met so far; an open-addressing table of group
// numbers finds a circle's group in constant time. The table is sized once for the case of one
// group per circle, so that it never fills beyond half and never has to be rebuilt.
class Groups {
  public:
    explicit Groups(const ElementList<En_Rec>& circles)
        : circles_(circles),
          slots_(
              std::bit_ceil(std::size_t{2} * static_cast<std::size_t>(std::max(circles.n(), 8)))) {
        groups_.reserve(static_cast<std::size_t>(circles.n()) + 1);
        groups_.push_back({});  // slot 0 is never used, as in the element lists
    }

    void add(std::int32_t i) {
        const En_Rec& circle = circles_[i];
        // A centre that is not a number equals no centre, not even its own: its own group.
        if (std::isnan(circle.x1) || std::isnan(circle.y1)) {
            groups_.push_back({i, circle.Hankei});
            return;
        }
        const std::uint64_t h = key_hash(circle);
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = static_cast<std::size_t>(h) & mask;; s = (s + 1) & mask) {
            Slot& slot = slots_[s];
            if (slot.group == 0) {
                slot = {tag, static_cast<std::int32_t>(groups_.size())};
                groups_.push_back({i, circle.Hankei});
                return;
            }
            Group& group = groups_[static_cast<std::size_t>(slot.group)];
            if (slot.tag == tag && same_key(circles_[group.first], circle)) {
                // An equal radius replaces too; a smaller one leaves the group as it is.
                if (circle.Hankei >= group.Hankei) group.Hankei = circle.Hankei;
                return;
            }
        }
    }

    // Five lines per group, in the order of the groups.
    void write(std::string& out) const {
        for (std::size_t g = 1; g < groups_.size(); ++g) {
            const En_Rec& first = circles_[groups_[g].first];
            append_group(out, first, groups_[g].Hankei);
        }
    }

    std::size_t size() const { return groups_.size() - 1; }

  private:
    struct Group {
        std::int32_t first = 0;  // index of the group's first circle in En_List
        double Hankei = 0;       // the largest radius of the group so far
    };
    struct Slot {
        std::uint32_t tag = 0;   // high bits of the key's hash, to skip most comparisons
        std::int32_t group = 0;  // index in groups_; 0 for an empty slot
    };

    static void append_group(std::string& out, const En_Rec& g, double hankei) {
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
        Append_Num(out, hankei);
        out.append("\r\n");
    }

    const ElementList<En_Rec>& circles_;
    std::vector<Group> groups_;
    std::vector<Slot> slots_;
};

}  // namespace

void Tazyu_Del(RunState& rs, DialogModel& dialog) {
    const std::int32_t count = rs.En_List.n();
    // A bar needs a maximum above its minimum of 0, even without circles.
    dialog.set_progress_max(count > 0 ? count : 1);
    dialog.set_progress_visible(true);
    dialog.show_message_window(kCaption, kSearchingLabel);

    // With no circle there is no group and nothing to append.
    Groups groups(rs.En_List);
    for (std::int32_t i = 1; i <= count; ++i) {
        if (i >= 2 && (i % kProgressStride == 0 || i == count)) {
            dialog.set_progress_value(i);
            dialog.view().paint_now();
        }
        groups.add(i);
    }
    dialog.hide_message_window();

    // About 50 bytes per group: one allocation rather than a chain of copies.
    rs.Out_Text.reserve(rs.Out_Text.size() + groups.size() * 50);
    groups.write(rs.Out_Text);
}

}  // namespace orv
