// Large buffers of a run: asking the system to back them with huge pages.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv {

// A run over a million records touches more than a hundred megabytes once each, and on some
// systems the first touch of every 4 KiB page costs microseconds: a good part of the whole run.
// Where the system backs memory with 2 MiB pages on request, a reserved buffer asks for them,
// so that it takes a few hundred first touches instead of tens of thousands. Only the whole
// 2 MiB blocks inside the buffer are advised; elsewhere, or if the system declines, nothing
// changes.
inline void Prefer_huge_pages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Reserves room in a string or vector and advises it as above.
template <typename Buffer>
void Reserve_large(Buffer& buffer, std::size_t elements) {
    buffer.reserve(elements);
    Prefer_huge_pages(buffer.data(), buffer.capacity() * sizeof(*buffer.data()));
}

}  // namespace orv
