// Work shared among the processors: a huge drawing is read, converted and written in parts
// that are handled beside each other and joined in their order.
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace orv {

// The processors this process may run on (its affinity where the system tells it), at least 1.
unsigned Usable_processors();

// Runs work(i) for every i below count: 0 on the calling thread, the others on threads of their
// own, and returns when all are done. Work that no thread could be started for runs on the
// calling thread after its own. The first exception that any of them threw is thrown again
// here, once all have ended.
template <typename Work>
void Run_beside(std::size_t count, Work&& work) {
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

}  // namespace orv
