// The memory a run may take: the address-space limit under Linux, the available memory under
// Windows.
#include "core/memory.h"

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#endif

namespace orv {
namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

#ifdef _WIN32
// A thread's stack (1 MB, committed as it is used) and the buffers of its part; the heap is the
// process's own.
constexpr std::uint64_t kPerWorker = 24 * kMegabyte;
#else
// A thread's stack (the stack limit, 8 MB by default), the memory that the C library reserves
// for each thread's allocations (64 MB under glibc) and the buffers of its part: about 90 MB of
// address space each, most of it never used.
constexpr std::uint64_t kPerWorker = 96 * kMegabyte;
#endif

// What a run needs besides its threads, by the size of its interface file: the file's bytes,
// the element lists and the passed text made from them (about twice the file), and the
// buffers of the result.
std::uint64_t Run_need(std::uint64_t input_bytes) {
    return 3 * input_bytes + 32 * kMegabyte;
}

// Under a limit, at most as many of the C library's heaps as the run has workers. glibc gives
// a thread that allocates a heap of its own, 64 MB of address space reserved at once (and twice
// that for a moment), where it can; a thread that is not a worker (the result's writer) would
// otherwise take one while the limit still leaves room, and the run's data would then not fit
// in what it left. A thread beyond the count shares a heap.
void Heaps_for(unsigned workers) {
#if !defined(_WIN32) && defined(__GLIBC__)
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(1u, workers)));
#else
    (void)workers;
#endif
}

}  // namespace

std::optional<std::uint64_t> Memory_left() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    // What can still be committed, and no more than the process's own address space.
    return std::min<std::uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual);
#else
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    // The process's address space now: the first number of /proc/self/statm, in pages.
    std::uint64_t held = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(f, "%llu", &pages) == 1)
            held = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        std::fclose(f);
    }
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > held ? cap - held : 0;
#endif
}

unsigned Workers_for_memory(unsigned workers, std::uint64_t input_bytes) {
    const std::optional<std::uint64_t> left = Memory_left();
    if (!left) return std::max(1u, workers);
    const std::uint64_t need = Run_need(input_bytes);
    // The calling thread is the first worker; each further one takes its own room.
    const std::uint64_t more = *left > need ? (*left - need) / kPerWorker : 0;
    const auto fit =
        static_cast<unsigned>(std::min<std::uint64_t>(std::max(1u, workers), 1 + more));
    Heaps_for(fit);
    return fit;
}

}  // namespace orv
