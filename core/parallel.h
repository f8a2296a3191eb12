// Work shared among the processors: a huge drawing is read, converted and written in parts
// that are handled in parallel on threads and joined in their order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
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

// Runs work(chunk, slot) for every chunk below chunks on `threads` threads (thread 0 the calling
// thread), and hand_on(chunk, slot) for every chunk in their order, once it and every chunk
// before it are done: whichever thread finds a chunk's turn come hands it on, one chunk at a
// time, while the other threads work on. No thread waits for the others at any point but the
// last, so a thread that the system holds back for a while (the result's writer shares the
// processors) holds up no more than its own chunk.
//
// A chunk works in slot chunk % slots (what it makes, it keeps there until it is handed on), and
// takes that slot only once the chunk that had it before has been handed on: no more than
// `slots` chunks are ever done ahead of their turn, so that what they hold stays bounded. Threads
// take the chunks in their order, so the chunk whose turn is next is always being worked on.
//
// When work or hand_on throws, no chunk after that one is taken or handed on; the chunks before
// it are still worked and handed on, and once every thread has ended the exception of the
// earliest chunk that threw is thrown again here: the one that working chunk after chunk on
// one thread would have met first.
template <typename Work, typename HandOn>
void Run_handing_on_in_order(std::size_t chunks, std::size_t threads, std::size_t slots,
                             Work&& work, HandOn&& hand_on) {
    if (chunks == 0) return;
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    slots = std::max<std::size_t>(slots, 1);
    std::mutex mutex;
    std::condition_variable slot_free;
    std::size_t next = 0;           // the next chunk to take
    std::size_t handed = 0;         // the chunks handed on
    std::vector<char> done(slots);  // by slot: its chunk is done and not yet handed on
    bool handing = false;
    std::size_t failed = kNone;  // the earliest chunk that threw
    std::exception_ptr error;
    auto fail = [&](std::size_t chunk) {  // with the mutex held
        if (chunk < failed) {
            failed = chunk;
            error = std::current_exception();
        }
        slot_free.notify_all();
    };
    Run_on_threads(std::clamp<std::size_t>(threads, 1, chunks), [&](std::size_t) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (next >= chunks || next > failed) return;
            const std::size_t chunk = next++;
            slot_free.wait(lock, [&] { return chunk < handed + slots || chunk > failed; });
            if (chunk > failed) return;
            const std::size_t slot = chunk % slots;
            lock.unlock();
            try {
                work(chunk, slot);
            } catch (...) {
                lock.lock();
                fail(chunk);
                return;
            }
            lock.lock();
            done[slot] = 1;
            if (handing) continue;  // the thread handing on finds this chunk done
            handing = true;
            while (handed < chunks && handed < failed && done[handed % slots]) {
                const std::size_t turn = handed;
                lock.unlock();
                try {
                    hand_on(turn, turn % slots);
                } catch (...) {
                    lock.lock();
                    fail(turn);
                    break;
                }
                lock.lock();
                done[turn % slots] = 0;
                ++handed;
                slot_free.notify_all();
            }
            handing = false;
        }
    });
    if (error) std::rethrow_exception(error);
}

// The elements 1 to n of a list cut into chunks for Run_handing_on_in_order on `threads`
// threads: two slots for each thread, so that one chunk whose thread the system holds back
// holds up no other thread, and chunks small enough that the slots together hold no more than
// `held` elements, and never more than `most` each.
struct ListChunks {
    ListChunks(std::int32_t elements, std::size_t threads, std::size_t held, std::size_t most)
        : n(elements),
          slots(2 * std::max<std::size_t>(threads, 1)),
          size(std::clamp<std::size_t>(held / slots, 1, std::max<std::size_t>(most, 1))),
          count((static_cast<std::size_t>(std::max(elements, 0)) + size - 1) / size) {}

    // The first element of a chunk; first(count) is n + 1.
    std::int32_t first(std::size_t chunk) const {
        const std::size_t end = static_cast<std::size_t>(std::max(n, 0)) + 1;
        return static_cast<std::int32_t>(std::min(end, 1 + chunk * size));
    }

    std::int32_t n;
    std::size_t slots;  // for the chunks done ahead of their turn
    std::size_t size;   // elements of each chunk but the last
    std::size_t count;  // chunks
};

}  // namespace orv
