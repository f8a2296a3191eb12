// Records of the circle-like elements, the lists that hold them, and their append operations.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// The colour text of an element record as read ("5", "10 255", a point kind). Nearly every one
// is a few bytes, and a list of millions of records holds one in each: up to 15 bytes are held
// in the record itself, in 16 bytes where a std::string takes 32, and a longer text apart.
class ColourText {
  public:
    ColourText() noexcept { bytes_[kTag] = 0; }
    ColourText(std::string_view text) { set(text); }
    ColourText(const char* text) : ColourText(std::string_view(text)) {}
    ColourText(const ColourText& other) { set(other.view()); }
    ColourText(ColourText&& other) noexcept { take(other); }
    ColourText& operator=(const ColourText& other) {
        // Two texts inside are copied as their 16 bytes, without looking at the length.
        if (!is_big() && !other.is_big()) {
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            return *this;
        }
        if (this != &other) *this = other.view();
        return *this;
    }
    ColourText& operator=(ColourText&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ColourText& operator=(std::string_view text) {
        if (text.size() <= kInside && !is_big()) {
            set(text);
            return *this;
        }
        ColourText fresh(text);
        return *this = std::move(fresh);
    }
    ColourText& operator=(const char* text) { return *this = std::string_view(text); }
    ~ColourText() { release(); }

    std::string_view view() const noexcept {
        if (is_big()) return {big_data(), big_size()};
        return {reinterpret_cast<const char*>(bytes_), bytes_[kTag]};
    }
    // The 16 bytes that hold a text inside, which begin with the text: a caller may copy all of
    // them and keep view().size(); nullptr where the text is held apart.
    const char* inside_bytes() const noexcept {
        return is_big() ? nullptr : reinterpret_cast<const char*>(bytes_);
    }
    operator std::string_view() const noexcept { return view(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    friend bool operator==(const ColourText& a, std::string_view b) noexcept {
        return a.view() == b;
    }

  private:
    // A text inside fills the bytes from the first on and its length is the last byte; a text
    // held apart is a pointer, then its length in 7 bytes, then kBig.
    static constexpr std::size_t kInside = 15;
    static constexpr std::size_t kTag = 15;
    static constexpr unsigned char kBig = 0xFF;
    static_assert(sizeof(const char*) <= 8);

    bool is_big() const noexcept { return bytes_[kTag] == kBig; }
    const char* big_data() const noexcept {
        const char* data = nullptr;
        std::memcpy(&data, bytes_, sizeof data);
        return data;
    }
    std::size_t big_size() const noexcept {
        std::uint64_t size = 0;
        for (std::size_t i = 7; i-- > 0;) size = (size << 8) | bytes_[8 + i];
        return static_cast<std::size_t>(size);
    }
    // Over a text inside or an empty one.
    void set(std::string_view text) {
        if (text.size() <= kInside) {
            if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
            bytes_[kTag] = static_cast<unsigned char>(text.size());
            return;
        }
        char* data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
        const char* stored = data;
        std::memcpy(bytes_, &stored, sizeof stored);
        const auto size = static_cast<std::uint64_t>(text.size());
        for (std::size_t i = 0; i < 7; ++i)
            bytes_[8 + i] = static_cast<unsigned char>(size >> (8 * i));
        bytes_[kTag] = kBig;
    }
    void take(ColourText& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[kTag] = 0;
    }
    void release() noexcept {
        if (is_big()) delete[] big_data();
        bytes_[kTag] = 0;
    }

    alignas(8) unsigned char bytes_[16];
};

static_assert(sizeof(ColourText) == 16);

struct En_Rec {
    std::uint8_t Lg = 0;
    std::uint8_t Ly = 0;
    std::uint8_t Ty = 0;
    ColourText Color;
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
    ColourText Color;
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
    ColourText Color;  // the point kind in force when read, as decimal text
    double x1 = 0;
    double y1 = 0;
    std::uint8_t Conv_Mark = 0;
};

struct Sc_Rec {
    std::uint8_t Lg = 0;
    std::uint8_t Ly = 0;
    ColourText Color;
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
// The list holds its records in one block of its own, rather than in a std::vector, so that
// several threads can build records at once in the capacity behind its elements (ListStretches).
template <typename Rec>
class ElementList {
  public:
    ElementList() { start_empty(); }
    ElementList(const ElementList& other) {
        allocate(other.size_);
        std::uninitialized_copy_n(other.data_, other.size_, data_);
        size_ = other.size_;
    }
    ElementList(ElementList&& other) : ElementList() { swap(other); }
    ElementList& operator=(ElementList other) {
        swap(other);
        return *this;
    }
    ~ElementList() { release(); }

    // Highest index n; 0 for an empty list.
    std::int32_t n() const { return static_cast<std::int32_t>(size_ - 1); }
    Rec& operator[](std::int32_t i) { return data_[static_cast<std::size_t>(i)]; }
    const Rec& operator[](std::int32_t i) const { return data_[static_cast<std::size_t>(i)]; }
    void clear() {
        std::destroy_n(data_ + 1, size_ - 1);
        size_ = 1;
        data_[0] = Rec{};
    }
    void reserve(std::size_t elements) {
        if (elements + 1 > capacity_) move_to(elements + 1);
        Prefer_large_pages(data_, capacity_ * sizeof(Rec));
    }
    // Appends a record of default values (Conv_Mark 0) for the caller to fill in: a record
    // built in its slot, whose texts are copied once.
    Rec& append_new() {
        if (size_ == capacity_) move_to(capacity_ * 2);
        Rec* r = std::construct_at(data_ + size_);
        ++size_;
        return *r;
    }

    // Moves every element of other behind this list's elements, as if they had been appended
    // one by one; other is left empty, its memory given back. Returns the new highest index.
    std::int32_t append_all(ElementList&& other) {
        if (other.size_ > 1) {
            reserve(size_ - 1 + other.size_ - 1);
            std::uninitialized_move_n(other.data_ + 1, other.size_ - 1, data_ + size_);
            size_ += other.size_ - 1;
        }
        ElementList().swap(other);
        return n();
    }

    void swap(ElementList& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

  private:
    template <typename>
    friend class ListStretches;

    void start_empty() {
        allocate(1);
        std::construct_at(data_);
        size_ = 1;
    }
    void allocate(std::size_t capacity) {
        data_ = std::allocator<Rec>().allocate(capacity);
        capacity_ = capacity;
    }
    void release() {
        if (!data_) return;
        std::destroy_n(data_, size_);
        std::allocator<Rec>().deallocate(data_, capacity_);
        data_ = nullptr;
    }
    // The records into a block of capacity slots.
    void move_to(std::size_t capacity) {
        Rec* const old = data_;
        const std::size_t old_capacity = capacity_;
        allocate(capacity);
        std::uninitialized_move_n(old, size_, data_);
        std::destroy_n(old, size_);
        std::allocator<Rec>().deallocate(old, old_capacity);
    }

    Rec* data_ = nullptr;
    std::size_t size_ = 0;  // slots that hold a record, slot 0 included
    std::size_t capacity_ = 0;
};

// Stretches of capacity behind a list's elements, one for each part of a file read in parallel
// with the others: the records of part k are built in stretch k while the other parts build theirs.
// Joining them moves nothing where every stretch is full; a stretch with records to spare
// leaves a gap that the stretches after it move down to close. A stretch whose capacity is too
// small keeps the rest aside, and join then gathers every record anew, in order. Each stretch
// is used by one thread at a time, and join runs after they are done.
template <typename Rec>
class ListStretches {
  public:
    ListStretches(ElementList<Rec>& list, const std::vector<std::size_t>& capacities)
        : list_(list), stretches_(capacities.size()) {
        std::size_t total = 0;
        for (std::size_t capacity : capacities) total += capacity;
        list_.reserve(static_cast<std::size_t>(list_.n()) + total);
        Rec* first = list_.data_ + list_.size_;
        for (std::size_t k = 0; k < capacities.size(); ++k) {
            stretches_[k].first = first;
            stretches_[k].capacity = capacities[k];
            first += capacities[k];
        }
    }
    ListStretches(const ListStretches&) = delete;
    ListStretches& operator=(const ListStretches&) = delete;
    ~ListStretches() { join(); }

    // A record of default values in stretch k, for the caller to fill in.
    Rec& append_new(std::size_t k) {
        Stretch& s = stretches_[k];
        if (s.used < s.capacity) return *std::construct_at(s.first + s.used++);
        return s.more.append_new();
    }

    // The records of every stretch join the list, stretch after stretch. Returns the list's
    // new highest index.
    std::int32_t join() {
        if (joined_) return list_.n();
        joined_ = true;
        bool aside = false;
        for (const Stretch& s : stretches_) aside = aside || s.more.n() > 0;
        if (aside) {
            gather();
            return list_.n();
        }
        for (Stretch& s : stretches_) {
            // Each record moves to a slot below it, which is free: it lies behind the list or
            // held a record of this stretch that has moved already.
            Rec* const end = list_.data_ + list_.size_;
            if (s.first != end) {
                for (std::size_t j = 0; j < s.used; ++j) {
                    std::construct_at(end + j, std::move(s.first[j]));
                    std::destroy_at(s.first + j);
                }
            }
            list_.size_ += s.used;
        }
        return list_.n();
    }

  private:
    // Every record, the list's own, each stretch's and those it kept aside, into a list of
    // their own in order, which then takes the place of the list.
    void gather() {
        std::size_t total = 0;
        for (const Stretch& s : stretches_) total += s.used + static_cast<std::size_t>(s.more.n());
        ElementList<Rec> whole;
        whole.reserve(static_cast<std::size_t>(list_.n()) + total);
        std::uninitialized_move_n(list_.data_ + 1, list_.size_ - 1, whole.data_ + 1);
        whole.size_ = list_.size_;
        for (Stretch& s : stretches_) {
            std::uninitialized_move_n(s.first, s.used, whole.data_ + whole.size_);
            std::destroy_n(s.first, s.used);
            whole.size_ += s.used;
            whole.append_all(std::move(s.more));
        }
        list_.swap(whole);
    }

    // On a cache line of its own: threads count in their stretches in parallel.
    struct alignas(64) Stretch {
        Rec* first = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        ElementList<Rec> more;
    };
    ElementList<Rec>& list_;
    std::vector<Stretch> stretches_;
    bool joined_ = false;
};

// A circle's fields, as Get_En sets them, in a record built in its slot. Inline: the reader
// fills one for every circle it reads.
inline void Fill_En(En_Rec& e, std::uint8_t En_Lg, std::uint8_t En_Ly, std::uint8_t En_Ty,
                    const std::string& En_Color, double En_x1, double En_y1, double En_Hankei,
                    std::int16_t En_lw) {
    e.Lg = En_Lg;
    e.Ly = En_Ly;
    e.Ty = En_Ty;
    e.Color = En_Color;
    e.x1 = En_x1;
    e.y1 = En_y1;
    e.Hankei = En_Hankei;
    e.lw = En_lw;
}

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
    // The same for several stores, in their order: each list makes room for all of them at
    // once, rather than being copied again for each store.
    void append_stores(const std::vector<ElementStore*>& others);

    void Get_En(std::uint8_t En_Lg, std::uint8_t En_Ly, std::uint8_t En_Ty,
                const std::string& En_Color, double En_x1, double En_y1, double En_Hankei,
                std::int16_t En_lw);
    void Get_Ten(std::uint8_t Ten_Lg, std::uint8_t Ten_Ly, const std::string& Ten_Color,
                 double Ten_x1, double Ten_y1);
    void Get_Enko(std::uint8_t Enko_Lg, std::uint8_t Enko_Ly, std::uint8_t Enko_Ty,
                  const std::string& Enko_Color, double Enko_x1, double Enko_y1, double Enko_Hankei,
                  double Enko_S_kaku, double Enko_E_kaku, double Enko_Henpei, double Enko_Katamuki,
                  std::int16_t Enko_lw);
    void Get_Daen(std::uint8_t Daen_Lg, std::uint8_t Daen_Ly, std::uint8_t Daen_Ty,
                  const std::string& Daen_Color, double Daen_x1, double Daen_y1, double Daen_Hankei,
                  double Daen_S_kaku, double Daen_E_kaku, double Daen_Henpei, double Daen_Katamuki,
                  std::int16_t Daen_lw);
    void Get_Daenko(std::uint8_t Daenko_Lg, std::uint8_t Daenko_Ly, std::uint8_t Daenko_Ty,
                    const std::string& Daenko_Color, double Daenko_x1, double Daenko_y1,
                    double Daenko_Hankei, double Daenko_S_kaku, double Daenko_E_kaku,
                    double Daenko_Henpei, double Daenko_Katamuki, std::int16_t Daenko_lw);
    void Get_Sc(std::uint8_t Sc_Lg, std::uint8_t Sc_Ly, const std::string& Sc_Color, double Sc_x1,
                double Sc_y1, double Sc_Hankei, double Sc_Henpei, double Sc_Katamuki,
                double Sc_S_kaku, double Sc_EnkoKaku, std::int16_t Sc_Flag);
};

}  // namespace orv
