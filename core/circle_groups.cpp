// The groups of circles of the multiple-circle reduction (Tazyu_List), with their largest radii.
#include "core/circle_groups.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "core/files.h"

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

CircleGroups::CircleGroups() : groups_(1), slots_(1024) {}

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
            if (std::isnan(circle.x1) || std::isnan(circle.y1)) return add_group(circle);
            const std::uint32_t g = add_group(circle);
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

void CircleGroups::append(CircleGroups&& later) {
    settle();
    later.settle();
    if (size() == 0 && colours_.empty()) {
        const std::int64_t before = circles_;
        *this = std::move(later);
        circles_ += before;
        later = CircleGroups();
        return;
    }
    // Each colour of the later list by its number here, found once.
    constexpr std::uint32_t kNotYet = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> colour_here(later.colours_.size(), kNotYet);
    // The later groups join in their order, each a few groups after its key is hashed and its
    // slot asked for, and half as many after its group here is asked for, as circles join in
    // add(): the table here is as large as the caches and the groups' slots are anywhere in it.
    const std::size_t count = later.size();
    std::array<std::uint64_t, kAhead> hashes{};
    auto prepare = [&](std::size_t g) {
        Group& group = later.groups_[g];
        std::uint32_t& colour = colour_here[group.colour];
        if (colour == kNotYet) colour = colour_number(later.colours_[group.colour]);
        group.colour = colour;
        const std::uint64_t hash = key_hash(group);
        hashes[g % kAhead] = hash;
        prefetch(&slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
    };
    for (std::size_t g = 1; g <= count && g < 1 + kAhead; ++g) prepare(g);
    for (std::size_t g = 1; g <= count; ++g) {
        const std::uint64_t hash = hashes[g % kAhead];
        if (g + kAhead / 2 <= count) {
            const std::uint64_t soon = hashes[(g + kAhead / 2) % kAhead];
            const Slot& slot = slots_[static_cast<std::size_t>(soon) & (slots_.size() - 1)];
            if (slot.group != 0) prefetch(&groups_[slot.group]);
        }
        const std::uint32_t joined = join(later.groups_[g], hash);
        if (g + kAhead <= count) prepare(g + kAhead);
        if (later.after_nan_.empty()) continue;
        const auto aside = later.after_nan_.find(static_cast<std::uint32_t>(g));
        if (aside != later.after_nan_.end()) offer(joined, aside->second);
    }
    circles_ += later.circles_;
    later = CircleGroups();
}

std::uint32_t CircleGroups::colour_number(std::string_view text) {
    if (!colours_.empty() && colours_[last_colour_] == text) return last_colour_;
    const auto [at, fresh] =
        colour_numbers_.try_emplace(std::string(text), static_cast<std::uint32_t>(colours_.size()));
    if (fresh) colours_.emplace_back(text);
    last_colour_ = at->second;
    return last_colour_;
}

// Groups and table grow into large pages where the system has them: a table of many megabytes
// written at random would take a fault for nearly every slot written.
std::uint32_t CircleGroups::add_group(const Group& group) {
    if (groups_.size() == groups_.capacity()) {
        groups_.reserve(groups_.capacity() * 2);
        Prefer_large_pages(groups_.data(), groups_.capacity() * sizeof(Group));
    }
    groups_.push_back(group);
    return static_cast<std::uint32_t>(groups_.size() - 1);
}

void CircleGroups::grow() {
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

}  // namespace orv
