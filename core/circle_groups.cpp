// The groups of circles of the multiple-circle reduction (Tazyu_List), with their largest radii.
#include "core/circle_groups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "core/files.h"
#include "core/parallel.h"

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

// Centres are equal as doubles are: -0 and 0 are one centre. Adding 0 turns -0 into 0.
std::uint64_t coordinate_bits(double v) {
    return std::bit_cast<std::uint64_t>(v + 0.0);
}

// The 128-bit product of a and b, its two halves folded into one by exclusive or: every bit of
// a reaches every bit of the result (the mixing step of wyhash and mum-hash), in one
// multiplication. Coordinates that are small whole numbers differ in their high bits only, and
// the table takes its slot from the low.
std::uint64_t fold_multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    // A compiler's own type, which pedantic warnings would name as such.
    __extension__ using Product = unsigned __int128;
    const Product product = static_cast<Product>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#elif defined(_MSC_VER) && defined(_M_X64)
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(a, b, &high);
    return low ^ high;
#else
    // The halves of the product from four 32-bit products.
    const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
    const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo, lo_hi = a_lo * b_hi;
    const std::uint64_t cross = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFu) + lo_hi;
    const std::uint64_t high = a_hi * b_hi + (hi_lo >> 32) + (cross >> 32);
    return (cross << 32 | (lo_lo & 0xFFFFFFFFu)) ^ high;
#endif
}

// A group's fields other than its centre and radius, colour to Ty, as one word: they stand
// together at the end of the group, with no padding between them.
static_assert(offsetof(CircleGroups::Group, colour) == 24 &&
              offsetof(CircleGroups::Group, lw) == 28 && offsetof(CircleGroups::Group, Ly) == 30 &&
              offsetof(CircleGroups::Group, Ty) == 31);
std::uint64_t attribute_word(const CircleGroups::Group& c) {
    std::uint64_t word;
    // Copied from the group's own bytes: the word spans four fields, not the colour alone.
    std::memcpy(&word,
                reinterpret_cast<const unsigned char*>(&c) + offsetof(CircleGroups::Group, colour),
                sizeof word);
    return word;
}

// Each part of the key is folded into the hash of those before it by a multiplication with a
// constant of its own (odd, with bits spread over the word): x, then y, then the attributes.
std::uint64_t key_hash(const CircleGroups::Group& c) {
    std::uint64_t h =
        fold_multiply(coordinate_bits(c.x1) ^ 0x2d358dccaa6c78a5ULL, 0x8bb84b93962eacc9ULL);
    h = fold_multiply(h ^ coordinate_bits(c.y1), 0x4b33a62ed433d4a3ULL);
    return fold_multiply(h ^ attribute_word(c), 0x9e3779b97f4a7c15ULL);
}

bool same_key(const CircleGroups::Group& a, const CircleGroups::Group& b) {
    return attribute_word(a) == attribute_word(b) && a.x1 == b.x1 && a.y1 == b.y1;
}

}  // namespace

CircleGroups::CircleGroups() : groups_(1), slots_(1024), indexed_(1) {}

// A radius met in group g: an equal radius replaces too; a smaller one leaves the group as it
// is. A first radius that is not a number stays, for no radius is greater or equal; the radii
// after it are kept aside all the same, for a list that this one is appended to.
// Whether a radius replaces is as often yes as no, so it is chosen without a branch.
inline void CircleGroups::offer(std::uint32_t g, double Hankei) {
    double& largest = groups_[g].Hankei;
    const bool replaces = Hankei >= largest;
    // A value that is not a number is the one that differs from itself.
    const bool aside = !replaces & (largest != largest) & (Hankei == Hankei);
    largest = replaces ? Hankei : largest;
    if (aside) offer_after_nan(g, Hankei);
}

void CircleGroups::offer_after_nan(std::uint32_t g, double Hankei) {
    const auto [at, fresh] = after_nan_.try_emplace(g, Hankei);
    if (!fresh && Hankei >= at->second) at->second = Hankei;
}

// The group that circle (a circle, or a group of a later list) joins, or the new group it
// starts at the end; its number. h is its key_hash.
inline std::uint32_t CircleGroups::join(const Group& circle, std::uint64_t h) {
    const std::size_t mask = slots_.size() - 1;
    const auto low = static_cast<std::uint32_t>(h);
    for (std::size_t s = static_cast<std::size_t>(h) & mask;; s = (s + 1) & mask) {
        Slot& slot = slots_[s];
        if (slot.group == 0) {
            // A centre that is not a number equals no centre, not even its own, so no group
            // was found for it: its own group, which no circle will look up in the table.
            if (std::isnan(circle.x1) || std::isnan(circle.y1)) return indexed(add_group(circle));
            const std::uint32_t g = indexed(add_group(circle));
            slot = {low, g};
            if (++used_ * 4 > slots_.size()) grow();
            return g;
        }
        if (slot.hash == low && same_key(groups_[slot.group], circle)) {
            offer(slot.group, circle.Hankei);
            return slot.group;
        }
    }
}

void CircleGroups::add(std::uint8_t Ly, std::uint8_t Ty, std::uint32_t colour, std::int16_t lw,
                       double x1, double y1, double Hankei) {
    ++circles_;
    if (indexed_ != groups_.size()) index_rest();
    const Group circle{x1, y1, Hankei, colour, lw, Ly, Ty};
    const std::uint64_t hash = key_hash(circle);
    // The oldest circle waiting joins its group, whose slot and group were fetched meanwhile.
    Waiting& place = waiting_[next_];
    if (waiting_count_ == kAhead) {
        join(place.circle, place.hash);
    } else {
        ++waiting_count_;
    }
    place = {circle, hash};
    const std::size_t mask = slots_.size() - 1;
    prefetch(&slots_[static_cast<std::size_t>(hash) & mask]);
    // The circle added half the wait ago has its slot in the cache by now: its group next.
    if (waiting_count_ > kAhead / 2) {
        const Slot& slot =
            slots_[static_cast<std::size_t>(waiting_[(next_ + kAhead / 2) % kAhead].hash) & mask];
        if (slot.group != 0) prefetch(&groups_[slot.group]);
    }
    next_ = (next_ + 1) % kAhead;
}

void CircleGroups::settle() {
    const std::size_t oldest = (next_ + kAhead - waiting_count_) % kAhead;
    for (std::size_t i = 0; i < waiting_count_; ++i) {
        const Waiting& w = waiting_[(oldest + i) % kAhead];
        join(w.circle, w.hash);
    }
    waiting_count_ = 0;
    next_ = 0;
}

void CircleGroups::append(CircleGroups&& later, std::size_t threads, std::size_t min_part) {
    settle();
    later.settle();
    index_rest();
    if (size() == 0 && colours_.empty()) {
        const std::int64_t before = circles_;
        *this = std::move(later);
        circles_ += before;
        later = CircleGroups();
        return;
    }
    // Each colour of the later list by its number here.
    std::vector<std::uint32_t> colour_here(later.colours_.size());
    for (std::size_t c = 0; c < later.colours_.size(); ++c)
        colour_here[c] = colour_number(later.colours_[c]);
    // The later groups that already have their group here only offer it their radius, each
    // to a group of its own (the later groups' keys are distinct): those are found and offered
    // in parts on threads, the table here only read. What changes the table or the side map
    // (a new group, a radius kept aside) is left to this thread afterwards, in the later
    // groups' order: a new group comes after every group here, so no later group can find it.
    const std::size_t count = later.size();
    threads = std::clamp<std::size_t>(count / std::max<std::size_t>(min_part, 1), 1,
                                      std::max<std::size_t>(threads, 1));
    std::vector<std::vector<Pending>> pending(threads);
    Run_on_threads(threads, [&](std::size_t t) {
        later.find_here(*this, colour_here, 1 + count * t / threads, count * (t + 1) / threads,
                        pending[t]);
    });
    // A new group joins the groups here and not yet the table: a run asks nothing of the table
    // once its parts are joined, and the parts of a file mostly share few groups (a group's
    // circles mostly stand together), so that the later groups are mostly new. index_rest()
    // puts them in the table when a circle or another list is to find its group.
    std::size_t fresh = 0;
    for (const std::vector<Pending>& part : pending)
        for (const Pending& p : part) fresh += p.here == 0 ? 1 : 0;
    reserve_groups(fresh);
    for (const std::vector<Pending>& part : pending) {
        for (const Pending& p : part) {
            const Group& group = later.groups_[p.later];
            std::uint32_t joined = p.here;
            if (joined != 0) {
                offer(joined, group.Hankei);
            } else {
                joined = add_group(group);
            }
            if (later.after_nan_.empty()) continue;
            const auto aside = later.after_nan_.find(p.later);
            if (aside != later.after_nan_.end()) offer(joined, aside->second);
        }
    }
    circles_ += later.circles_;
    later = CircleGroups();
}

// Groups from to to of this list (a later one) with their colours numbered as in `here`: each
// found there offers its radius, unless that may keep a radius aside; the others go to
// pending. The groups join a few groups after their keys are hashed and their slots asked for,
// and half as many after their groups are asked for, as circles join in add(): the table there
// is as large as the caches and the groups' slots are anywhere in it.
void CircleGroups::find_here(CircleGroups& here, const std::vector<std::uint32_t>& colour_here,
                             std::size_t from, std::size_t to, std::vector<Pending>& pending) {
    const std::size_t mask = here.slots_.size() - 1;
    std::array<std::uint64_t, kAhead> hashes{};
    auto prepare = [&](std::size_t g) {
        Group& group = groups_[g];
        group.colour = colour_here[group.colour];
        const std::uint64_t hash = key_hash(group);
        hashes[g % kAhead] = hash;
        prefetch(&here.slots_[static_cast<std::size_t>(hash) & mask]);
    };
    for (std::size_t g = from; g <= to && g < from + kAhead; ++g) prepare(g);
    for (std::size_t g = from; g <= to; ++g) {
        const std::uint64_t hash = hashes[g % kAhead];
        if (g + kAhead / 2 <= to) {
            const std::uint64_t soon = hashes[(g + kAhead / 2) % kAhead];
            const Slot& slot = here.slots_[static_cast<std::size_t>(soon) & mask];
            if (slot.group != 0) prefetch(&here.groups_[slot.group]);
        }
        const Group& group = groups_[g];
        const std::uint32_t found = here.find(group, hash);
        const auto later = static_cast<std::uint32_t>(g);
        const bool aside_possible =
            found != 0 && (here.groups_[found].Hankei != here.groups_[found].Hankei ||
                           (!after_nan_.empty() && after_nan_.count(later) != 0));
        if (found != 0 && !aside_possible) {
            here.offer(found, group.Hankei);
        } else {
            pending.push_back({later, found});
        }
        if (g + kAhead <= to) prepare(g + kAhead);
    }
}

// The group here of a circle's key, or 0 where there is none; h is its key_hash.
inline std::uint32_t CircleGroups::find(const Group& circle, std::uint64_t h) const {
    const std::size_t mask = slots_.size() - 1;
    const auto low = static_cast<std::uint32_t>(h);
    for (std::size_t s = static_cast<std::size_t>(h) & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.group == 0) return 0;
        if (slot.hash == low && same_key(groups_[slot.group], circle)) return slot.group;
    }
}

std::uint32_t CircleGroups::colour_number(std::string_view text) {
    if (!colours_.empty() && colours_[last_colour_] == text) return last_colour_;
    const auto [at, fresh] =
        colour_numbers_.try_emplace(std::string(text), static_cast<std::uint32_t>(colours_.size()));
    if (fresh) colours_.emplace_back(text);
    last_colour_ = at->second;
    return last_colour_;
}

// The groups that joined from later lists without a slot get theirs, in their order; each slot
// is asked for a few groups before it is filled. A centre that is not a number gets no slot.
void CircleGroups::index_rest() {
    const std::size_t count = groups_.size();
    if (indexed_ == count) return;
    std::size_t fresh = 0;
    for (std::size_t g = indexed_; g < count; ++g)
        fresh += std::isnan(groups_[g].x1) || std::isnan(groups_[g].y1) ? 0 : 1;
    while ((used_ + fresh) * 4 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::array<std::uint64_t, kAhead> hashes{};
    for (std::size_t g = indexed_; g < count && g < indexed_ + kAhead; ++g) {
        hashes[g % kAhead] = key_hash(groups_[g]);
        prefetch(&slots_[static_cast<std::size_t>(hashes[g % kAhead]) & mask]);
    }
    for (std::size_t g = indexed_; g < count; ++g) {
        const std::uint64_t h = hashes[g % kAhead];
        if (g + kAhead < count) {
            const std::uint64_t soon = key_hash(groups_[g + kAhead]);
            hashes[(g + kAhead) % kAhead] = soon;
            prefetch(&slots_[static_cast<std::size_t>(soon) & mask]);
        }
        const Group& group = groups_[g];
        if (std::isnan(group.x1) || std::isnan(group.y1)) continue;
        std::size_t s = static_cast<std::size_t>(h) & mask;
        while (slots_[s].group != 0) s = (s + 1) & mask;
        slots_[s] = {static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(g)};
        ++used_;
    }
    indexed_ = count;
}

// The groups double when full; so does the table when a quarter full (in large pages once they
// are large: LargePageAllocator).
std::uint32_t CircleGroups::add_group(const Group& group) {
    if (groups_.size() == groups_.capacity()) reserve_groups(groups_.size());
    groups_.push_back(group);
    return static_cast<std::uint32_t>(groups_.size() - 1);
}

void CircleGroups::reserve_groups(std::size_t more) {
    if (groups_.capacity() - groups_.size() >= more) return;
    groups_.reserve(groups_.size() + more);
}

void CircleGroups::grow() {
    std::vector<Slot, LargePageAllocator<Slot>> bigger(slots_.size() * 2);
    const std::size_t mask = bigger.size() - 1;
    for (const Slot& old : slots_) {
        if (old.group == 0) continue;
        std::size_t s = static_cast<std::size_t>(old.hash) & mask;
        while (bigger[s].group != 0) s = (s + 1) & mask;
        bigger[s] = old;
    }
    slots_ = std::move(bigger);
}

}  // namespace orv
