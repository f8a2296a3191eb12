// The shared run state: everything that lives for the one run and more than one step uses.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/buffers.h"
#include "core/circle_groups.h"
#include "core/elements.h"

namespace orv {

// The reader's current attributes and phase.
struct ReaderState {
    bool Body_Flag = false;
    std::uint8_t Now_Lg = 0;
    std::uint8_t Now_Ly = 0;
    std::string Now_Lc;
    std::uint8_t Now_Lt = 0;
    std::int16_t Now_Lw = 0;
    std::uint8_t Now_Pn = 0;
};

// How much of a run's work may be shared among processors: the reading, the conversion and
// the writing of a huge drawing are done in parts in parallel, each at least as large as
// is worth a thread. One processor unless the run sequence allows more.
struct Sharing {
    unsigned workers = 1;
    std::size_t min_part_bytes = std::size_t{4} << 20;  // of the interface file
    std::size_t min_part_elements = 32768;              // of a list converted or written

    // The parts that n things cut into, each at least min of them: 1 to workers.
    std::size_t parts_for(std::size_t n, std::size_t min) const {
        if (workers <= 1 || min == 0) return 1;
        const std::size_t parts = n / min;
        return parts < 1 ? 1 : parts > workers ? workers : parts;
    }
};

// The circles' centre texts that the reader kept, in chunks of kChunkBytes allocated as they
// fill: the store takes the memory of the texts copied and a chunk's worth more for each part
// of the file read, rather than room for the longest text of every circle that the file might
// hold. A text is found by a 32-bit place, its chunk's number above kChunkBits and its offset
// in the chunk below; no text runs from one chunk into the next. A copy of the store shares
// its chunks, which go when the last copy does.
class CentreTexts {
  public:
    static constexpr unsigned kChunkBits = 16;
    static constexpr std::size_t kChunkBytes = std::size_t{1} << kChunkBits;
    // A text may be read as a block of kBlockBytes from its start, past its end and its
    // chunk's: a chunk is allocated that much longer, so that a text can be copied as one
    // block of a known size.
    static constexpr std::size_t kBlockBytes = 48;
    // The chunks that a 32-bit place can name.
    static constexpr std::size_t kMostChunks = std::size_t{1} << (32 - kChunkBits);

    CentreTexts() = default;
    // A store of chunks numbered 0 to chunks - 1 (at most kMostChunks), none allocated yet.
    explicit CentreTexts(std::size_t chunks)
        : chunks_(std::make_shared<std::vector<std::unique_ptr<char[]>>>(chunks)),
          first_(chunks_->data()),
          count_(chunks) {}
    CentreTexts(const CentreTexts&) = default;
    CentreTexts& operator=(const CentreTexts&) = default;
    // A store moved from is empty.
    CentreTexts(CentreTexts&& other) noexcept
        : chunks_(std::move(other.chunks_)),
          first_(std::exchange(other.first_, nullptr)),
          count_(std::exchange(other.count_, 0)) {}
    CentreTexts& operator=(CentreTexts&& other) noexcept {
        chunks_ = std::move(other.chunks_);
        first_ = std::exchange(other.first_, nullptr);
        count_ = std::exchange(other.count_, 0);
        return *this;
    }

    std::size_t chunks() const { return count_; }
    // Chunk number c, allocated and not written: only what is copied into it takes memory.
    // Different chunks may be made on different threads at once.
    char* make_chunk(std::size_t c) {
        (*chunks_)[c].reset(new char[kChunkBytes + kBlockBytes]);
        return (*chunks_)[c].get();
    }
    // The text of length bytes at place at; empty where the store holds none there.
    std::string_view text(std::uint32_t at, std::size_t length) const {
        const std::size_t c = at >> kChunkBits;
        const std::size_t offset = at & (kChunkBytes - 1);
        if (length == 0 || c >= count_ || offset + length > kChunkBytes) return {};
        const char* const chunk = first_[c].get();
        return chunk ? std::string_view(chunk + offset, length) : std::string_view();
    }

  private:
    // The chunks, and the first of them and their count read directly: the lookup of every
    // circle converted goes through no more than it must.
    std::shared_ptr<std::vector<std::unique_ptr<char[]>>> chunks_;
    const std::unique_ptr<char[]>* first_ = nullptr;
    std::size_t count_ = 0;
};

struct RunState : ElementStore {
    std::string Work_Path;
    double Pi_Value = 4 * std::atan(1.0);  // for the angles the user gives in degrees
    Sharing Share;

    ReaderState reader;
    std::string Other_Text;  // passed records with their attribute lines, CR LF after each
    std::string Out_Text;    // generated figures, CR LF after each line
    // Kinds (by Kind, 0 to 5) that go back to the host exactly as they were read: no pass
    // converts them, and the result writes them back all. The reader writes their elements
    // into Kept_Text at once rather than storing them, buffers of text for each part of the
    // file it read, and the writer puts each kind's buffers where its list would have been
    // written.
    std::array<bool, 6> Keep_As_Read{};
    std::array<std::vector<std::string>, 6> Kept_Text;
    // What the reader counted as it read, for the run's summary: the lines of the interface
    // file that it passed on into Other_Text (without the attribute lines it put before them),
    // and by Kind the elements that it wrote into Kept_Text.
    std::int64_t Passed_Count = 0;
    std::array<std::int64_t, 6> Kept_Count{};
    // In the multiple-circle mode the reader stores no circle: it groups them as it reads, into
    // Tazyu_List, which the reduction writes.
    bool Group_Circles = false;
    CircleGroups Tazyu_List;
    // The circles that the multiple-circle reduction took, and those it wrote, one for each
    // group.
    std::int64_t Tazyu_Circles = 0;
    std::int64_t Tazyu_Count = 0;
    // Whether the reader keeps the centre texts of the circles it stores (when a pass will
    // convert them). The texts are those of the records themselves, copied as read into
    // Centre_Texts, where En_Rec::Centre_At is the place of each. A state that converts a part
    // of a list in parallel with the run's own shares the store.
    bool Keep_Centre_Text = false;
    CentreTexts Centre_Texts;
    // Takes Other_Text and then Out_Text while they grow, where the result is written as the run
    // goes; without it both keep everything (tests, fuzzing).
    ResultSink* Sink = nullptr;
    void Flush_if_full(std::string& text) {
        if (Sink && text.size() >= kBufferSize) Sink->take(text);
    }
};

}  // namespace orv
