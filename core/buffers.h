// Result text handed over in buffers while a run goes on: the sink that takes them, their sizes,
// the one pool that recycles them, and the buffers a thread holds until its turn.
#pragma once

#include <cstddef>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// Where a run hands over result text while it is still running, so that a huge drawing never
// holds its whole result in memory: the passed records as they are read, the generated figures
// as they are made. The writer of the result file takes them, in that order.
class ResultSink {
  public:
    virtual ~ResultSink() = default;
    // Writes the text to the result and leaves it empty.
    virtual void take(std::string& text) = 0;
    // Writes a buffer of text to the result, and gives nothing in its place: text that was held
    // while the text before it was still being made is handed on so, buffer after buffer,
    // without a new buffer for each.
    virtual void take_buffer(std::string&& text) { take(text); }
    // An empty buffer of at least kBufferCapacity for text that is handed over later: one whose
    // text has been written, where the sink recycles them. Safe to call from several threads.
    virtual std::string buffer();
};

// How much text gathers before it is handed over: small enough to be written from the cache.
inline constexpr std::size_t kBufferSize = std::size_t{256} << 10;
// Capacity past kBufferSize for the line that fills a buffer; a longer line only makes its
// buffer grow.
inline constexpr std::size_t kLineReserve = 64 * 1024;
// The capacity of a buffer that gathers kBufferSize bytes of text.
inline constexpr std::size_t kBufferCapacity = kBufferSize + kLineReserve;

// Buffers of kBufferCapacity given out and taken back, so that text handed over buffer by buffer
// reuses memory already written to instead of touching fresh pages for every buffer (which costs
// far more than filling a buffer again). Safe to use from several threads.
class BufferPool {
  public:
    explicit BufferPool(std::size_t most_kept = std::numeric_limits<std::size_t>::max())
        : most_kept_(most_kept) {}

    // An empty buffer of at least kBufferCapacity: one given back, where there is one.
    std::string get() {
        std::string buffer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                buffer = std::move(free_.back());
                free_.pop_back();
            }
        }
        buffer.clear();
        buffer.reserve(kBufferCapacity);
        return buffer;
    }

    // Whether a buffer given back waits for reuse.
    bool has_free() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !free_.empty();
    }

    // Takes a buffer back for reuse. Only buffers of about the pool's capacity are kept: a
    // smaller one would be reallocated anyway, one that a long line made much larger would hold
    // memory for nothing; either is let go, as is any buffer beyond the most the pool keeps.
    void give_back(std::string&& buffer) {
        if (buffer.capacity() < kBufferCapacity || buffer.capacity() > 2 * kBufferCapacity) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() < most_kept_) free_.push_back(std::move(buffer));
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> free_;
    std::size_t most_kept_;
};

// The text of a part worked on in parallel with the parts before it, held in buffers until
// those have handed theirs over: it grows a buffer at a time instead of being copied as it
// grows. Its buffers come from the sink that the text goes to, where there is one, so that
// buffers already written serve again.
class HeldBuffers : public ResultSink {
  public:
    explicit HeldBuffers(ResultSink* source = nullptr) : source_(source) {}

    void take(std::string& text) override {
        held_.push_back(std::move(text));
        text = source_ ? source_->buffer() : ResultSink::buffer();
    }
    // Hands every buffer held, in order, to the next taker.
    void hand_on(ResultSink& to) {
        for (std::string& buffer : held_) to.take_buffer(std::move(buffer));
        held_.clear();
    }

  private:
    std::vector<std::string> held_;
    ResultSink* source_;
};

inline std::string ResultSink::buffer() {
    std::string buffer;
    buffer.reserve(kBufferCapacity);
    return buffer;
}

}  // namespace orv
