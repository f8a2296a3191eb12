// The memory a run may take, and how many threads fit in it.
#pragma once

#include <cstdint>
#include <optional>

namespace orv {

// The memory the process may still take: under Linux what the address-space limit (RLIMIT_AS)
// leaves beside what the process holds, under Windows the memory the system has available.
// Nothing where there is no limit, or it cannot be told.
std::optional<std::uint64_t> Memory_left();

// The threads of a run on an interface file of input_bytes bytes, at most workers and at least
// one, that fit in the memory left beside what the run's data needs. Each thread takes room of
// its own (a stack, the C library's memory of the thread, the buffers of its part), so that a
// process under a limit works with fewer threads rather than running out of memory. Under a
// limit, the C library keeps no more heaps than that for the threads (where it keeps one for
// each thread that allocates).
unsigned Workers_for_memory(unsigned workers, std::uint64_t input_bytes);

}  // namespace orv
