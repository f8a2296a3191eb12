// The preview's drawing data: the figures of the interface file and of the result as plain values
// in drawing coordinates, and the reading of record text back into figures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/elements.h"

namespace orv::preview {

// What a figure looks like; the numbers of Figure::v mean what the comment of each says.
enum class Shape : std::uint8_t {
    Line,     // v: x1 y1 x2 y2 (a line segment, or a linear solid of two points)
    Curve,    // v: centre x y, radius, flatness, tilt, start, end (degrees); full: a whole turn
    Solid,    // v: centre x y, radius, flatness, tilt, start, sweep (radians); filled
    Polygon,  // v: up to four corners x y, points of them (a solid triangle or quadrangle)
    Point,    // v: x y
    Mark,     // v: x y, where a text or a dimension value stands
};

// The colour a figure carries: a line colour number ("lc5", "pn2"), or an arbitrary colour of a
// solid ("lc10 " followed by R + G * 256 + B * 65536).
struct Pen {
    bool rgb = false;
    std::uint32_t value = 0;  // rgb: the colour number; else the line colour number, 0 unknown
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A solid is bounded by its arc and: the chord between the arc's ends (a segment), or the two
// radii (a sector); a whole solid circle has neither.
enum class SolidEdge : std::uint8_t { Full, Chord, Radii };

struct Figure {
    Shape shape = Shape::Point;
    Pen pen;
    std::uint8_t layer = 0;
    std::uint8_t points = 0;  // Polygon: its corners, 2 to 4
    bool full = false;        // Curve: a whole circle or ellipse
    SolidEdge edge = SolidEdge::Full;
    std::array<double, 8> v{};
    friend bool operator==(const Figure&, const Figure&) = default;
};

// Figures in the order they were made, held in blocks: the figures read or made on several
// threads join the list block by block instead of being copied into one array, which for a
// million figures costs more than making them (every page of a new array is fresh memory).
class FigureList {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Figure;
        using difference_type = std::ptrdiff_t;
        using pointer = const Figure*;
        using reference = const Figure&;

        const_iterator() = default;
        reference operator*() const { return (*blocks_)[block_][at_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            if (++at_ == (*blocks_)[block_].size()) {
                ++block_;
                at_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

      private:
        friend class FigureList;
        const_iterator(const std::vector<std::vector<Figure>>* blocks, std::size_t block)
            : blocks_(blocks), block_(block) {}
        const std::vector<std::vector<Figure>>* blocks_ = nullptr;
        std::size_t block_ = 0;  // no block is empty, so that the end is one past the last
        std::size_t at_ = 0;
    };

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Figure& front() const { return blocks_.front().front(); }
    const_iterator begin() const { return {&blocks_, 0}; }
    const_iterator end() const { return {&blocks_, blocks_.size()}; }

    // A block of figures behind the others, taken as it is.
    void append(std::vector<Figure>&& block);

  private:
    std::vector<std::vector<Figure>> blocks_;
    std::size_t size_ = 0;
};

// The colour a text gives: its line colour number, where it reads as one.
Pen Pen_of_colour_text(std::string_view lc);

// The figures of the stored elements, as the reader stored them.
Figure Figure_of(const En_Rec& e);
Figure Figure_of(const Enko_Rec& e);
Figure Figure_of(const Ten_Rec& e);
Figure Figure_of(const Sc_Rec& e);

// Reads record text (the passed records, the generated figures, a whole "temp.txt") as the host
// would draw it, line by line: the attribute lines set the layer and colour of the records after
// them, each drawable record becomes a figure, and what draws nothing ("hd", "cn", "z3",
// blocks, curves of other kinds) is passed over. It keeps its attributes from one piece of text
// to the next, so that text handed over in pieces reads as one.
class RecordFigures {
  public:
    explicit RecordFigures(std::vector<Figure>& out) : out_(out) {}
    // Complete lines, each ended by CR LF (a last line without one is read too).
    void read(std::string_view text);
    // Lines read that looked like a figure but whose numbers did not read.
    std::size_t unreadable() const { return unreadable_; }

  private:
    void line(std::string_view line);
    // The longest centre text kept: two numbers of 21 characters and a blank.
    static constexpr std::size_t kCentreText = 43;
    std::vector<Figure>& out_;
    std::uint8_t layer_ = 0;
    Pen pen_{false, 0};
    Pen point_pen_{false, 0};
    std::size_t unreadable_ = 0;
    // The text of the first two numbers of the last circle read (empty if none is kept) and
    // their values.
    std::string centre_text_;
    std::array<double, 2> centre_{};
};

// Every figure of a text at once.
std::vector<Figure> Figures_of_text(std::string_view text);

// The smallest box that holds a set of figures.
struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
    void add(double x, double y);
    void add(const Bounds& b);
};
Bounds Bounds_of(const Figure& f);

}  // namespace orv::preview
