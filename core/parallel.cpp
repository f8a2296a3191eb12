// The processors a run may use.
#include "core/parallel.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace orv {

unsigned Usable_processors() {
#if defined(__linux__)
    // A process limited to some processors (taskset, a container's cpuset) must not start more
    // threads than it may run at once.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

}  // namespace orv
