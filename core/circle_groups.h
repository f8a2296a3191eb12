// The groups of circles of the multiple-circle reduction (Tazyu_List), with their largest radii.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/files.h"

namespace orv {

// Storage for the groups and their table, which grow to many megabytes written and read at
// random. A page of fresh memory costs a fault when it is first written, one for every 4 KB with
// small pages, and a slot or group read at random mostly needs an address translation of its
// own. So a buffer of half a large page or more is made of whole large pages from a large-page
// boundary on, which the system is asked to back with large pages; a smaller one is allocated as
// usual.
template <typename T>
struct LargePageAllocator {
    using value_type = T;
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    static bool large(std::size_t n) { return n >= kLargePage / 2 / sizeof(T); }
    T* allocate(std::size_t n) {
        if (!large(n)) return std::allocator<T>{}.allocate(n);
        if (n > (std::numeric_limits<std::size_t>::max() - kLargePage) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = (n * sizeof(T) + kLargePage - 1) & ~(kLargePage - 1);
        void* const p = ::operator new (bytes, std::align_val_t{kLargePage});
        Prefer_whole_large_pages(p, bytes);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!large(n)) {
            std::allocator<T>{}.deallocate(p, n);
            return;
        }
        ::operator delete (p, std::align_val_t{kLargePage});
    }
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

// Tazyu_List: the groups of circles that share layer, line type, colour text, line width and
// centre, in the order of their first circles. A group keeps the key fields of its first circle
// and the largest radius met so far: an equal radius replaces it, a smaller one leaves it.
//
// The circles themselves are not kept. So the reader can group the circles as it reads them,
// without a list of every circle, and the parts of a file read in parallel each group theirs
// into a list of their own: append() then joins a later part's groups to the groups before
// them, which gives the very groups, radii and order of adding every circle to one list.
//
// Finding a circle's group reads only the groups and an open-addressing table of group numbers,
// which doubles whenever it is a quarter full: most circles then find their group in the first
// slot they look at, so that whether they do is foreseen by the processor. A slot holds the low 32
// bits of its group's hash, so that most slots that are not the circle's are passed without reading
// their group. Colour texts are numbered as they come, and a group hashes and compares its colour
// by its number. With many groups the table and the groups are far larger than the processor's
// caches, and a circle's slot is anywhere in them: so a circle waits a few adds before it joins its
// group, while its slot and then its group are fetched into the cache (settle() joins those
// waiting).
class CircleGroups {
  public:
    struct Group {
        double x1 = 0, y1 = 0;
        double Hankei = 0;         // the largest radius of the group so far
        std::uint32_t colour = 0;  // the number of its colour text: colour_text(colour)
        std::int16_t lw = 0;
        std::uint8_t Ly = 0, Ty = 0;
    };

    CircleGroups();

    // The number of a colour text in this list, given to it when first asked for. A reader asks
    // once for each "lc" line rather than for every circle under it.
    std::uint32_t colour_number(std::string_view text);
    // A circle read after every circle of the list, with the number of its colour text: it joins
    // the group of its key, or starts a new group at the end.
    void add(std::uint8_t Ly, std::uint8_t Ty, std::uint32_t colour, std::int16_t lw, double x1,
             double y1, double Hankei);
    // The groups of circles read after every circle of this list, as if each of those circles
    // had been added here in its turn; later is left empty. The later groups are looked up here
    // in parts of at least min_part groups, on up to `threads` threads.
    void append(CircleGroups&& later, std::size_t threads = 1, std::size_t min_part = 1);
    // The circles still waiting join their groups: size() and group() count them from then on.
    void settle();

    // Groups 1 to size(), in the order of their first circles (no group 0, as in the element
    // lists).
    std::size_t size() const { return groups_.size() - 1; }
    const Group& group(std::size_t g) const { return groups_[g]; }
    std::string_view colour_text(std::uint32_t colour) const { return colours_[colour]; }
    // The circles added, those of appended lists included.
    std::int64_t circles() const { return circles_; }

  private:
    struct Slot {
        std::uint32_t hash = 0;   // the low 32 bits of the group's key_hash
        std::uint32_t group = 0;  // index in groups_; 0 for an empty slot
    };
    static_assert(sizeof(Slot) == 8 && sizeof(Group) == 32);

    struct Waiting {
        Group circle;
        std::uint64_t hash = 0;
    };
    static constexpr std::size_t kAhead = 16;

    // A later group that append() joins on the calling thread once the others are found: new
    // here (here 0), or one whose radius may be kept aside.
    struct Pending {
        std::uint32_t later = 0;  // its number in the later list
        std::uint32_t here = 0;   // its group here, 0 for none
    };
    void find_here(CircleGroups& here, const std::vector<std::uint32_t>& colour_here,
                   std::size_t from, std::size_t to, std::vector<Pending>& pending);
    std::uint32_t find(const Group& circle, std::uint64_t h) const;

    std::uint32_t join(const Group& circle, std::uint64_t hash);
    void offer(std::uint32_t g, double Hankei);
    void offer_after_nan(std::uint32_t g, double Hankei);
    std::uint32_t add_group(const Group& group);
    // Room for `more` groups past the groups here.
    void reserve_groups(std::size_t more);
    // g, a group just added by join(), which gives it its slot.
    std::uint32_t indexed(std::uint32_t g) {
        indexed_ = groups_.size();
        return g;
    }
    void index_rest();
    void grow();

    std::vector<Group, LargePageAllocator<Group>> groups_;
    std::vector<Slot, LargePageAllocator<Slot>> slots_;
    std::size_t used_ = 0;
    // The groups before this one have their slots in the table, where their key is a number
    // (join() gives a new group its slot at once; append() leaves that to index_rest()).
    std::size_t indexed_ = 1;
    std::int64_t circles_ = 0;
    // The circles added that have not joined their groups yet, oldest first from
    // (next_ - waiting_) on, round the ring.
    std::array<Waiting, kAhead> waiting_{};
    std::size_t waiting_count_ = 0;
    std::size_t next_ = 0;
    // The colour texts by number, and the number of each; circles mostly come in runs of one
    // colour, so the last text's number is tried first.
    std::vector<std::string> colours_;
    std::unordered_map<std::string, std::uint32_t> colour_numbers_;
    std::uint32_t last_colour_ = 0;
    // By group: the largest of the radii met after a first radius that is not a number, which
    // no radius replaces. A list that this one is appended to takes them in their turn.
    std::unordered_map<std::uint32_t, double> after_nan_;
};

}  // namespace orv
