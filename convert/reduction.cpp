// The multiple-circle reduction: every group of circles with equal layer, line type, colour
// text, line width and centre becomes its largest circle.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/convert.h"
#include "core/conversions.h"
#include "core/files.h"
#include "core/parallel.h"
#include "hostio/record_syntax.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace orv {
namespace {

// Asks for the cache line of p ahead of its use; a hint only, so where the compiler offers no
// way to say it nothing happens.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
    (void)p;
#endif
}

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

// Tazyu_List: the groups in the order of their first circles. A group keeps the key fields of
// its first circle next to the largest radius met so far, so that finding a circle's group reads
// only the group table and the groups, never the list of all circles: with millions of circles
// that list is far larger than the processor's caches. The open-addressing table of group
// numbers doubles whenever it is half full, so it stays about twice the number of groups.
// Table and groups are kept small, so that more of them stay in the caches: a slot holds the
// low 32 bits of its group's hash, which give its place in any table of up to 2^32 slots.
class Groups {
  public:
    explicit Groups(const ElementList<En_Rec>& circles) : circles_(circles), slots_(1024) {
        groups_.push_back({});  // slot 0 is never used, as in the element lists
    }

    // The hash of circle i, and its slot and group fetched into the cache ahead of add(i): the
    // table of a million groups is far larger than the caches, and a circle's slot is anywhere
    // in it. Called some circles ahead, twice: first for the slot, then for its group.
    std::uint64_t look_ahead(std::int32_t i) const { return key_hash(circles_[i]); }
    void fetch_slot(std::uint64_t h) const {
        prefetch(&slots_[static_cast<std::size_t>(h) & (slots_.size() - 1)]);
    }
    void fetch_group(std::uint64_t h) const {
        const Slot& slot = slots_[static_cast<std::size_t>(h) & (slots_.size() - 1)];
        if (slot.group != 0) prefetch(&groups_[static_cast<std::size_t>(slot.group)]);
    }

    void add(std::int32_t i) { add(i, key_hash(circles_[i])); }

    // h is key_hash of circle i.
    void add(std::int32_t i, std::uint64_t h) {
        const En_Rec& circle = circles_[i];
        // A centre that is not a number equals no centre, not even its own: its own group.
        if (std::isnan(circle.x1) || std::isnan(circle.y1)) {
            add_group(group_of(i, circle));
            return;
        }
        const std::size_t mask = slots_.size() - 1;
        const auto low = static_cast<std::uint32_t>(h);
        for (std::size_t s = static_cast<std::size_t>(h) & mask;; s = (s + 1) & mask) {
            Slot& slot = slots_[s];
            if (slot.group == 0) {
                slot = {low, static_cast<std::int32_t>(groups_.size())};
                add_group(group_of(i, circle));
                if (++used_ * 2 > slots_.size()) grow();
                return;
            }
            if (slot.hash != low) continue;
            Group& group = groups_[static_cast<std::size_t>(slot.group)];
            if (group.Ly == circle.Ly && group.Ty == circle.Ty && group.lw == circle.lw &&
                group.x1 == circle.x1 && group.y1 == circle.y1 &&
                group.colour == colour_id(circle.Color)) {
                // An equal radius replaces too; a smaller one leaves the group as it is.
                if (circle.Hankei >= group.Hankei) group.Hankei = circle.Hankei;
                return;
            }
        }
    }

    // Group g (from 1): five lines.
    void write_group(std::string& out, std::size_t g) const {
        append_group(out, circles_[groups_[g].first], groups_[g].Hankei);
    }
    // The index in the circle list of group g's first circle.
    std::int32_t first(std::size_t g) const { return groups_[g].first; }

    std::size_t size() const { return groups_.size() - 1; }

  private:
    struct Group {
        double x1 = 0, y1 = 0;
        double Hankei = 0;       // the largest radius of the group so far
        std::int32_t first = 0;  // index of the group's first circle in En_List
        std::uint32_t colour = 0;
        std::int16_t lw = 0;
        std::uint8_t Ly = 0, Ty = 0;
    };
    struct Slot {
        std::uint32_t hash = 0;  // the low 32 bits of the group's key_hash
        std::int32_t group = 0;  // index in groups_; 0 for an empty slot
    };
    static_assert(sizeof(Slot) == 8 && sizeof(Group) == 40);

    Group group_of(std::int32_t i, const En_Rec& c) {
        return {c.x1, c.y1, c.Hankei, i, colour_id(c.Color), c.lw, c.Ly, c.Ty};
    }

    // A number for each colour text, so that a group compares colours without reading its first
    // circle again. Circles mostly come in runs of one colour: the last text is tried first.
    std::uint32_t colour_id(std::string_view colour) {
        if (have_last_ && colour == last_colour_) return last_id_;
        auto [it, fresh] =
            colours_.try_emplace(std::string(colour), static_cast<std::uint32_t>(colours_.size()));
        (void)fresh;
        last_colour_ = colour;
        last_id_ = it->second;
        have_last_ = true;
        return last_id_;
    }

    // Groups and table grow into large pages where the system has them: a table of many
    // megabytes written at random would take a fault for nearly every slot written.
    void add_group(const Group& group) {
        if (groups_.size() == groups_.capacity()) {
            groups_.reserve(groups_.capacity() * 2);
            Prefer_large_pages(groups_.data(), groups_.capacity() * sizeof(Group));
        }
        groups_.push_back(group);
    }

    void grow() {
        std::vector<Slot> bigger;
        bigger.reserve(slots_.size() * 2);
        Prefer_large_pages(bigger.data(), bigger.capacity() * sizeof(Slot));
        bigger.resize(slots_.size() * 2);
        const std::size_t mask = bigger.size() - 1;
        for (const Slot& old : slots_) {
            if (old.group == 0) continue;
            std::size_t s = static_cast<std::size_t>(old.hash) & mask;
            while (bigger[s].group != 0) s = (s + 1) & mask;
            bigger[s] = old;
        }
        slots_ = std::move(bigger);
    }

    static void append_group(std::string& out, const En_Rec& g, double hankei) {
        syntax::Append_attribute_lines(out, syntax::kReducedCircleLines,
                                       {.ly = g.Ly, .lt = g.Ty, .lc = g.Color, .lw = g.lw});
        out.append("ci ");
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
    std::size_t used_ = 0;
    std::unordered_map<std::string, std::uint32_t> colours_;
    std::string last_colour_;
    std::uint32_t last_id_ = 0;
    bool have_last_ = false;
};

}  // namespace

namespace {

// Adds circles from..to of the list to groups, each whose hash take(h) accepts, with each
// circle's hash made kAhead circles before it is added, its slot fetched then and its group
// half way. shown(i) runs for every circle looked at.
template <typename Hash, typename Take, typename Shown>
void add_circles(Groups& groups, std::int32_t from, std::int32_t to, Hash hash_of, Take take,
                 Shown shown) {
    constexpr std::int32_t kAhead = 16;
    std::uint64_t hashes[kAhead];
    for (std::int32_t i = from; i <= to && i < from + kAhead; ++i) {
        hashes[i % kAhead] = hash_of(i);
        if (take(hashes[i % kAhead])) groups.fetch_slot(hashes[i % kAhead]);
    }
    for (std::int32_t i = from; i <= to; ++i) {
        shown(i);
        const std::uint64_t h = hashes[i % kAhead];
        if (i + kAhead / 2 <= to && take(hashes[(i + kAhead / 2) % kAhead]))
            groups.fetch_group(hashes[(i + kAhead / 2) % kAhead]);
        if (i + kAhead <= to) {
            hashes[i % kAhead] = hash_of(i + kAhead);
            if (take(hashes[i % kAhead])) groups.fetch_slot(hashes[i % kAhead]);
        }
        if (take(h)) groups.add(i, h);
    }
}

}  // namespace

void Tazyu_Del(RunState& rs, ReductionProgress& progress) {
    const std::int32_t count = rs.En_List.n();
    progress.started(count);
    auto shown = [&](std::int32_t i) {
        if (i >= 2 && (i % kProgressStride == 0 || i == count)) progress.at_circle(i);
    };

    // The groups' lines go to the result as they are made, where it is written as the run
    // goes; else about 50 bytes a group are reserved at once rather than a chain of copies.
    auto reserve_for = [&rs](std::size_t groups) {
        if (rs.Sink) {
            rs.Out_Text.reserve(kBufferCapacity);
            return;
        }
        rs.Out_Text.reserve(rs.Out_Text.size() + groups * 50);
        Prefer_large_pages(rs.Out_Text.data(), rs.Out_Text.capacity());
    };

    // With no circle there is no group and nothing to append.
    const ElementList<En_Rec>& circles = rs.En_List;
    const std::size_t parts =
        rs.Share.parts_for(static_cast<std::size_t>(count), rs.Share.min_part_elements);
    if (parts == 1) {
        Groups groups(circles);
        add_circles(
            groups, 1, count, [&](std::int32_t i) { return key_hash(circles[i]); },
            [](std::uint64_t) { return true; }, shown);
        progress.grouped();
        reserve_for(groups.size());
        rs.Tazyu_Count += static_cast<std::int64_t>(groups.size());
        for (std::size_t g = 1; g <= groups.size(); ++g) {
            groups.write_group(rs.Out_Text, g);
            rs.Flush_if_full(rs.Out_Text);
        }
        return;
    }

    // In parallel: every circle's hash first, then each part takes the groups whose
    // hash falls in its share of the hash values, so that its table is a part of the whole;
    // the groups are then written in the order of their first circles, as one table gives
    // them.
    // Every hash but that of slot 0 is written before it is read.
    const std::size_t slots = static_cast<std::size_t>(count) + 1;
    const std::unique_ptr<std::uint64_t[]> hashes(new std::uint64_t[slots]);
    Prefer_large_pages(hashes.get(), slots * sizeof(std::uint64_t));
    Run_in_rounds(
        1, count, parts, static_cast<std::size_t>(count),
        [&](std::size_t, std::int32_t from, std::int32_t to) {
            for (std::int32_t i = from; i < to; ++i)
                hashes[static_cast<std::size_t>(i)] = key_hash(circles[i]);
        },
        [] {});
    auto part_of = [parts](std::uint64_t h) {
        return static_cast<std::size_t>(((h >> 32) * parts) >> 32);
    };
    std::vector<Groups> groups;
    groups.reserve(parts);
    for (std::size_t p = 0; p < parts; ++p) groups.emplace_back(circles);
    Run_on_threads(parts, [&](std::size_t p) {
        auto hash_of = [&](std::int32_t i) { return hashes[static_cast<std::size_t>(i)]; };
        auto take = [&](std::uint64_t h) { return part_of(h) == p; };
        if (p == 0) {
            add_circles(groups[p], 1, count, hash_of, take, shown);
        } else {
            add_circles(groups[p], 1, count, hash_of, take, [](std::int32_t) {});
        }
    });
    progress.grouped();

    std::size_t total = 0;
    for (const Groups& g : groups) total += g.size();
    reserve_for(total);
    rs.Tazyu_Count += static_cast<std::int64_t>(total);
    std::vector<std::size_t> next(parts, 1);
    for (std::size_t written = 0; written < total; ++written) {
        std::size_t best = parts;
        for (std::size_t p = 0; p < parts; ++p) {
            if (next[p] > groups[p].size()) continue;
            if (best == parts || groups[p].first(next[p]) < groups[best].first(next[best]))
                best = p;
        }
        groups[best].write_group(rs.Out_Text, next[best]++);
        rs.Flush_if_full(rs.Out_Text);
    }
}

}  // namespace orv
