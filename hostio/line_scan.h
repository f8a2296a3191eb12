// Line scanning of bytes in memory: lines found from SIMD masks of their carriage returns, and
// the blanks of a line counted sixteen bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// MSVC does not define __SSE2__: every x86-64 processor has SSE2, and so has a 32-bit build made
// for it (/arch:SSE2, MSVC's default).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ORV_LINE_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace orv {

// The carriage returns among the 64 bytes from p on, as bits: bit i for p[i]. The bytes are
// compared sixteen at a time where the processor can.
inline std::uint64_t Cr_bits_64(const char* p) {
#if defined(ORV_LINE_SCAN_SSE2)
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits |= static_cast<std::uint64_t>(
                    static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
                << (16 * i);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        if (p[i] == '\r') bits |= std::uint64_t{1} << i;
    return bits;
#endif
}

// The set bits of a 16-bit mask (a SWAR population count: pairs, then nibbles, then bytes are
// added within the word), without the library call that std::popcount becomes where the
// processor is not known to count bits.
constexpr unsigned Bits_16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}
static_assert(Bits_16(0) == 0 && Bits_16(0xFFFF) == 16 && Bits_16(0x8421) == 4);

// The blanks of a line, sixteen bytes at a time where the processor can; nothing outside the
// line is read.
inline std::size_t Count_blanks(std::string_view line) {
    const char* const p = line.data();
    const std::size_t size = line.size();
    std::size_t i = 0;
    std::size_t n = 0;
#if defined(ORV_LINE_SCAN_SSE2)
    const __m128i blank = _mm_set1_epi8(' ');
    auto blank_bits = [&blank](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    };
    for (; i + 16 <= size; i += 16) n += Bits_16(blank_bits(p + i));
    if (i < size && size >= 16) {
        // The last sixteen bytes of the line, without those counted already.
        return n + Bits_16(blank_bits(p + size - 16) >> (16 - (size - i)));
    }
#endif
    for (; i < size; ++i) n += p[i] == ' ' ? 1 : 0;
    return n;
}

// Hands out the lines of bytes in memory. A line ends at CR LF or at a lone CR, and the line
// end is not part of it; a last line without a line end is still a line. A lone LF ends
// nothing: it is an ordinary byte of its line, passed on with it, and in a record that must
// hold numbers it is unknown text like any other.
// Most lines are short: the CRs are found 64 bytes at a time and handed out from a bit mask,
// instead of a search started for every line.
class LineSource {
  public:
    explicit LineSource(std::string_view bytes) : data_(bytes.data()), length_(bytes.size()) {}

    // The next line; false at the end of the bytes.
    bool next(std::string_view& line) {
        if (pos_ == length_) return false;
        const std::size_t cr = next_cr();
        line = std::string_view(data_ + pos_, cr - pos_);
        if (cr == length_) {
            pos_ = length_;
            return true;
        }
        pos_ = cr + 1;
        if (pos_ < length_ && data_[pos_] == '\n') ++pos_;
        return true;
    }

  private:
    // The first CR at or after pos_, or length_. The CRs before pos_ have all been handed out,
    // and their bits taken from the mask.
    std::size_t next_cr() {
        while (bits_ == 0) {
            if (block_end_ >= length_) return length_;
            const std::size_t block = block_end_;
            if (length_ - block >= 64) {
                bits_ = Cr_bits_64(data_ + block);
                block_end_ = block + 64;
            } else {
                // The last bytes: nothing past the end is read, which may be the end of a
                // mapping.
                for (std::size_t i = block; i < length_; ++i)
                    if (data_[i] == '\r') bits_ |= std::uint64_t{1} << (i - block);
                block_end_ = length_;
            }
            block_ = block;
        }
        const std::size_t cr = block_ + static_cast<std::size_t>(std::countr_zero(bits_));
        bits_ &= bits_ - 1;
        return cr;
    }

    const char* data_;
    std::size_t length_;
    std::size_t pos_ = 0;
    std::size_t block_ = 0;      // where the bytes of bits_ begin
    std::size_t block_end_ = 0;  // the first byte not yet looked at
    std::uint64_t bits_ = 0;     // the CRs from block_ on not yet handed out
};

// Where the line that holds byte at ends, line end included: the start of the next line.
inline std::size_t Next_line_start(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size()) return bytes.size();
    const void* hit = std::memchr(bytes.data() + at, '\r', bytes.size() - at);
    if (!hit) return bytes.size();
    std::size_t next = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) + 1;
    if (next < bytes.size() && bytes[next] == '\n') ++next;
    return next;
}

}  // namespace orv
