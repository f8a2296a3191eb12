// Work shared among the processors: a huge drawing is read, converted and written in parts
// that are handled in parallel on threads and joined in their order.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace orv {

// The processors this process may run on (its affinity where the system tells it), at least 1.
unsigned Usable_processors();

// The threads a huge drawing is read, converted and written on: every processor the process may
// use, up to eight; more than a few gain nothing on the memory's bandwidth.
inline unsigned Run_threads() {
    return std::min(Usable_processors(), 8u);
}

// Runs work(i) for every i below count: 0 on the calling thread, the others on threads of their
// own, and returns when all are done. Work that no thread could be started for runs on the
// calling thread after its own. The first exception that any of them threw is thrown again
// here, once all have ended.
template <typename Work>
void Run_on_threads(std::size_t count, Work&& work) {
    std::vector<std::exception_ptr> errors(count);
    auto guarded = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> left_over;
    threads.reserve(count);
    for (std::size_t i = 1; i < count; ++i) {
        try {
            threads.emplace_back(guarded, i);
        } catch (const std::system_error&) {
            left_over.push_back(i);
        }
    }
    if (count > 0) guarded(0);
    for (std::size_t i : left_over) guarded(i);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

// Runs work(part, thread) for every part below parts on `threads` threads, thread 0 the calling
// thread: thread t starts with part t, and each thread that is done takes the next part that no
// thread has taken, so that parts of unequal cost keep every thread busy to the end. Parts are
// taken in their order. Exceptions as in Run_on_threads.
template <typename Work>
void Run_parts_on_threads(std::size_t parts, std::size_t threads, Work&& work) {
    threads = std::min(threads, parts);
    std::atomic<std::size_t> next{threads};
    Run_on_threads(threads, [&](std::size_t t) {
        for (std::size_t part = t; part < parts;
             part = next.fetch_add(1, std::memory_order_relaxed))
            work(part, t);
    });
}

// Runs work(part, from, to) over the indexes first to last, taken in rounds of `parts` ×
// part_size indexes: each round is cut into `parts` ranges [from, to) that run in parallel
// on threads, and after_round() runs on the calling thread once a round is done, before the next
// begins. With part_size as large as the whole range there is one round.
template <typename Work, typename AfterRound>
void Run_in_rounds(std::int32_t first, std::int32_t last, std::size_t parts, std::size_t part_size,
                   Work&& work, AfterRound&& after_round) {
    const auto round = static_cast<std::int64_t>(parts * part_size);
    for (std::int64_t start = first; start <= last; start += round) {
        const std::int64_t end = std::min<std::int64_t>(std::int64_t{last} + 1, start + round);
        Run_on_threads(parts, [&](std::size_t p) {
            const auto size = static_cast<std::uint64_t>(end - start);
            const auto from =
                static_cast<std::int32_t>(start + static_cast<std::int64_t>(size * p / parts));
            const auto to = static_cast<std::int32_t>(
                start + static_cast<std::int64_t>(size * (p + 1) / parts));
            work(p, from, to);
        });
        after_round();
    }
}

}  // namespace orv
