// Line scanning of bytes in memory: lines found from SIMD masks of their carriage returns (a walk
// over every line that looks for NUL bytes in the same loads, and one that may stop at a line),
// lines counted by their CRs alone, and the blanks of a line counted sixteen bytes at a time. Where
// the processor has no SSE2, each has a plain loop over the bytes that gives the same.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// MSVC does not define __SSE2__: every x86-64 processor has SSE2, and so has a 32-bit build made
// for it (/arch:SSE2, MSVC's default).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ORV_LINE_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace orv {

// How far ahead of the block being read a walk that does much with each line asks for the bytes
// to be fetched into the cache: a page, so that the next page's address is looked up too while
// this one is read. The processor fetches the lines ahead by itself, but not across a page's end,
// and a line of bytes waited for from memory costs more than the work on it. (A walk that does
// little with a line goes at the speed of memory either way.)
inline constexpr std::size_t kFetchAhead = 4096;

// Asks for the bytes at p + ahead to be fetched, where the bytes from p on are longer than that:
// nothing outside them is asked for.
inline void Fetch_ahead(const char* p, std::size_t left) {
#if defined(ORV_LINE_SCAN_SSE2)
    if (left > kFetchAhead) _mm_prefetch(p + kFetchAhead, _MM_HINT_T0);
#else
    (void)p;
    (void)left;
#endif
}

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

// The blanks of a line, sixteen bytes at a time where the processor can; nothing outside the
// line is read. Each byte lane of a vector counts the blanks it has seen (a compare gives -1 for
// a blank, which is subtracted), and the lanes are added up once for every 255 rounds, before
// one of them could overflow, and at the end.
inline std::size_t Count_blanks(std::string_view line) {
    const char* const p = line.data();
    const std::size_t size = line.size();
    std::size_t i = 0;
    std::size_t n = 0;
#if defined(ORV_LINE_SCAN_SSE2)
    if (size >= 16) {
        // Loaded from byte r on, the lanes from 16 - r on are all ones: the last r bytes of a
        // vector.
        alignas(16) static constexpr unsigned char kLastLanes[32] = {
            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
            0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const __m128i blank = _mm_set1_epi8(' ');
        const __m128i zero = _mm_setzero_si128();
        auto blanks_at = [&blank](const char* at) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), blank);
        };
        while (i < size) {
            const std::size_t round_end = size - i > 255 * 16 ? i + 255 * 16 : size;
            __m128i lanes = zero;
            for (; i + 16 <= round_end; i += 16) lanes = _mm_sub_epi8(lanes, blanks_at(p + i));
            if (round_end == size && i < size) {
                // The last sixteen bytes of the line, without those counted already.
                const __m128i fresh =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastLanes + (size - i)));
                lanes = _mm_sub_epi8(lanes, _mm_and_si128(blanks_at(p + size - 16), fresh));
                i = size;
            }
            // Each half of the sum holds at most 8 x 255.
            const __m128i sums = _mm_sad_epu8(lanes, zero);
            n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        }
        return n;
    }
#endif
    for (; i < size; ++i) n += p[i] == ' ' ? 1 : 0;
    return n;
}

// Whether a line holds exactly three blanks. A line of 16 to 64 bytes, as most are, is read in
// sixteen-byte loads inside it, the last one ending where the line ends, into a mask of its
// blanks (a byte that two loads cover gives the same bit twice); with its lowest two bits taken
// away, the mask then holds exactly one. Nothing outside the line is read.
inline bool Has_three_blanks(std::string_view line) {
#if defined(ORV_LINE_SCAN_SSE2)
    const char* const p = line.data();
    const std::size_t size = line.size();
    if (size >= 16 && size <= 64) {
        const __m128i blank = _mm_set1_epi8(' ');
        auto blank_bits = [&blank](const char* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<std::uint64_t>(
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))));
        };
        std::uint64_t bits = blank_bits(p + size - 16) << (size - 16);
        for (std::size_t i = 0; i + 16 < size; i += 16) bits |= blank_bits(p + i) << i;
        bits &= bits - 1;
        bits &= bits - 1;
        return bits != 0 && (bits & (bits - 1)) == 0;
    }
#endif
    return Count_blanks(line) == 3;
}

// The lines of bytes in memory. A line ends at CR LF or at a lone CR, and the line end is not
// part of it; a last line without a line end is still a line. A lone LF ends nothing: it is an
// ordinary byte of its line, passed on with it, and in a record that must hold numbers it is
// unknown text like any other. Most lines are short: the walks below find the CRs 64 bytes at a
// time and hand out the lines from a bit mask, instead of a search started for every line, and
// the loop over them is the caller's own, with f inlined into it.

// Whether the last line of bytes has no line end: they end in neither a CR nor a CR LF.
inline bool Ends_open(std::string_view bytes) {
    const std::size_t size = bytes.size();
    return size > 0 && bytes[size - 1] != '\r' &&
           !(bytes[size - 1] == '\n' && size >= 2 && bytes[size - 2] == '\r');
}

// The lines of bytes and whether a byte of them is NUL.
struct LineCount {
    std::size_t lines = 0;
    bool nul = false;
};

// The lines of bytes as the walks below hand them out, for a pass that needs their number
// alone: one for every CR, and one for a last line without a line end. No line is looked at:
// the CRs are counted sixteen bytes at a time where the processor can, each byte lane of a
// vector counting those it has seen (a compare gives -1 for a CR, which is subtracted), the
// lanes added up once for every 255 rounds, before one of them could overflow; the NUL bytes are
// looked for in the same loads.
inline LineCount Count_lines(std::string_view bytes) {
    const char* const p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    LineCount n;
#if defined(ORV_LINE_SCAN_SSE2)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    // The least byte of each lane so far: 0 where a NUL was among them.
    __m128i least = _mm_set1_epi8(-1);
    while (size - i >= 16) {
        const std::size_t rounds = std::min<std::size_t>((size - i) / 16, 255);
        const std::size_t round_end = i + 16 * rounds;
        __m128i lanes = zero;
        for (; i < round_end; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            least = _mm_min_epu8(least, v);
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, cr));
        }
        // Each half of the sum holds at most 8 x 255.
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        n.lines += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    n.nul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) != 0;
#endif
    for (; i < size; ++i) {
        n.lines += p[i] == '\r' ? 1 : 0;
        n.nul = n.nul || p[i] == '\0';
    }
    if (Ends_open(bytes)) ++n.lines;
    return n;
}

// Calls f(line, followed) for every line of bytes, in order, for a pass that looks at every line
// and keeps no place between them. followed is std::true_type where the line is followed by its
// CR and at least one byte more, so that the two bytes from the line's start may be read however
// short it is, else std::false_type (the lines of the last 64 bytes or so). Returns whether a
// byte of them is NUL, looked for in the same blocks, so that the bytes are read from memory
// once.
template <typename F>
inline bool For_each_line(std::string_view bytes, F&& f) {
    const char* const p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;  // of the next line
    std::size_t block = 0;
    bool nul = false;
    // Blocks with at least one byte after them: the byte after a CR in them may be read.
    auto ends_in_block = [&](std::uint64_t bits) {
        // A CR is never before start: the byte that start skips is an LF.
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t cr = block + static_cast<std::size_t>(std::countr_zero(bits));
            f(std::string_view(p + start, cr - start), std::true_type{});
            start = cr + 1 + (p[cr + 1] == '\n' ? 1 : 0);
        }
    };
#if defined(ORV_LINE_SCAN_SSE2)
    const __m128i cr = _mm_set1_epi8('\r');
    // The least byte of each lane so far: 0 where a NUL was among them.
    __m128i least = _mm_set1_epi8(-1);
    for (; size - block > 64; block += 64) {
        std::uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + block + 16 * i));
            least = _mm_min_epu8(least, v);
            bits |= static_cast<std::uint64_t>(
                        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
                    << (16 * i);
        }
        ends_in_block(bits);
    }
    nul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
#else
    for (; size - block > 64; block += 64) ends_in_block(Cr_bits_64(p + block));
    nul = block > 0 && std::memchr(p, '\0', block) != nullptr;
#endif
    // The last bytes: nothing past the end is read, which may be the end of a mapping.
    for (std::size_t i = block; i < size; ++i) {
        nul = nul || p[i] == '\0';
        if (p[i] != '\r') continue;
        f(std::string_view(p + start, i - start), std::false_type{});
        start = i + 1;
        if (start < size && p[start] == '\n') ++start;
    }
    if (start < size) f(std::string_view(p + start, size - start), std::false_type{});
    return nul;
}

// Calls f(line) for every line of bytes, in order, while f returns true; returns false where f
// stopped the walk. For a pass that does much with a line and may stop at one: f is called from
// one place only, so that it is inlined once into the loop, and the bytes a page ahead are asked
// for as it goes (kFetchAhead). The CRs of the last bytes are found one by one (nothing past the
// end is read, which may be the end of a mapping), and a last line without a line end is handed
// out as if a CR stood after it.
template <typename F>
inline bool For_each_line_while(std::string_view bytes, F&& f) {
    const char* const p = bytes.data();
    const std::size_t size = bytes.size();
    const bool open_end = Ends_open(bytes);
    std::size_t start = 0;  // of the next line
    for (std::size_t block = 0;; block += 64) {
        const bool last = size - block < 64;
        std::uint64_t bits = 0;
        if (!last) {
            Fetch_ahead(p + block, size - block);
            bits = Cr_bits_64(p + block);
        } else {
            for (std::size_t i = block; i < size; ++i)
                if (p[i] == '\r') bits |= std::uint64_t{1} << (i - block);
            // At most 63 bytes are left: the place after them has a bit.
            if (open_end) bits |= std::uint64_t{1} << (size - block);
        }
        // A CR is never before start: the byte that start skips is an LF.
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t cr = block + static_cast<std::size_t>(std::countr_zero(bits));
            if (!f(std::string_view(p + start, cr - start))) return false;
            start = cr + 1;
            if (start < size && p[start] == '\n') ++start;
        }
        if (last) return true;
    }
}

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
