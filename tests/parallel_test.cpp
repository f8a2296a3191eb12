// Work shared among threads: chunks worked in parallel and handed on in their order.
#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

// What a run of Run_handing_on_in_order did: the chunks handed on, in the order they were, and
// what the checks made along the way found.
struct Record {
    std::vector<std::size_t> handed;
    std::vector<std::size_t> worked_twice;
    std::size_t most_ahead = 0;  // chunks done and not yet handed on, at the most
    bool overlapped = false;     // two hand-ons at once
    bool wrong_slot = false;     // a chunk in a slot other than chunk % slots
    bool stale = false;          // a slot that held another chunk's work at its hand-on
};

// Each chunk writes its number into its slot; some chunks take longer, so that the others run
// ahead of them as far as the slots allow. throw_at: chunks whose work throws.
Record Run_chunks(std::size_t chunks, std::size_t threads, std::size_t slots,
                  const std::vector<std::size_t>& throw_at = {}) {
    Record r;
    std::vector<std::size_t> in_slot(std::max<std::size_t>(slots, 1), 0);
    std::vector<std::atomic<int>> worked(chunks);
    std::atomic<std::size_t> ahead{0};
    std::atomic<std::size_t> most{0};
    std::atomic<bool> handing{false};
    std::atomic<bool> wrong_slot{false};
    Run_handing_on_in_order(
        chunks, threads, slots,
        [&](std::size_t chunk, std::size_t slot) {
            if (slot != chunk % std::max<std::size_t>(slots, 1)) wrong_slot = true;
            worked[chunk].fetch_add(1);
            // Every third chunk lingers: the threads after it run ahead.
            if (chunk % 3 == 0)
                for (int i = 0; i < 200; ++i) std::this_thread::yield();
            for (std::size_t t : throw_at)
                if (t == chunk) throw std::runtime_error("chunk " + std::to_string(chunk));
            in_slot[slot] = chunk;
            const std::size_t now = ahead.fetch_add(1) + 1;
            std::size_t seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
        },
        [&](std::size_t chunk, std::size_t slot) {
            if (handing.exchange(true)) r.overlapped = true;
            if (in_slot[slot] != chunk) r.stale = true;
            r.handed.push_back(chunk);
            ahead.fetch_sub(1);
            std::this_thread::yield();
            handing = false;
        });
    r.most_ahead = most.load();
    r.wrong_slot = wrong_slot.load();
    for (std::size_t c = 0; c < chunks; ++c)
        if (worked[c].load() > 1) r.worked_twice.push_back(c);
    return r;
}

std::vector<std::size_t> First(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

TEST(HandingOnInOrder, EveryChunkIsHandedOnOnceInOrderWithinItsSlots) {
    struct Case {
        std::size_t chunks, threads, slots;
    };
    const Case cases[] = {
        {0, 2, 4},     // nothing to do
        {1, 4, 8},     // fewer chunks than threads
        {5, 1, 1},     // one thread, one slot: strictly one after the other
        {7, 3, 1},     // one slot for several threads: they take turns
        {9, 3, 2},     // fewer slots than threads
        {40, 2, 4},    // the usual shape: two slots a thread
        {100, 8, 16},  // many threads
        {33, 4, 5},    // slots that do not divide the chunks
        {6, 0, 0},     // no thread or slot asked for: one of each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chunks) + " chunks, " + std::to_string(c.threads) +
                     " threads, " + std::to_string(c.slots) + " slots");
        for (int repeat = 0; repeat < 20; ++repeat) {
            const Record r = Run_chunks(c.chunks, c.threads, c.slots);
            ASSERT_EQ(r.handed, First(c.chunks));
            EXPECT_TRUE(r.worked_twice.empty());
            EXPECT_LE(r.most_ahead, std::max<std::size_t>(c.slots, 1));
            EXPECT_FALSE(r.overlapped);
            EXPECT_FALSE(r.wrong_slot);
            EXPECT_FALSE(r.stale);
        }
    }
}

// A chunk that throws: the chunks before it are still handed on, none after it, and the
// exception is that of the earliest chunk that threw, whichever thread threw first.
TEST(HandingOnInOrder, WorkThatThrowsStopsAtTheEarliestChunkThatThrew) {
    struct Case {
        std::size_t chunks, threads, slots;
        std::vector<std::size_t> throw_at;
        std::size_t earliest;
    };
    const Case cases[] = {
        {10, 1, 2, {4}, 4},   {10, 3, 6, {4}, 4},       {10, 3, 6, {7, 4}, 4},  {20, 4, 8, {0}, 0},
        {20, 4, 8, {19}, 19}, {12, 2, 1, {5, 6, 7}, 5}, {30, 8, 16, {9, 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chunks) + " chunks, " + std::to_string(c.threads) +
                     " threads, earliest " + std::to_string(c.earliest));
        for (int repeat = 0; repeat < 20; ++repeat) {
            std::string thrown;
            Record r;
            try {
                r = Run_chunks(c.chunks, c.threads, c.slots, c.throw_at);
            } catch (const std::runtime_error& e) {
                thrown = e.what();
            }
            EXPECT_EQ(thrown, "chunk " + std::to_string(c.earliest));
        }
    }
}

// The later chunk throws first: the earlier one waits until it has, and then throws too.
TEST(HandingOnInOrder, AnEarlierChunkThatThrowsLaterIsTheOneReported) {
    for (int repeat = 0; repeat < 20; ++repeat) {
        std::atomic<bool> later_threw{false};
        std::vector<std::size_t> handed;
        std::string thrown;
        try {
            Run_handing_on_in_order(
                12, 3, 4,
                [&](std::size_t chunk, std::size_t) {
                    if (chunk == 5) {
                        later_threw = true;
                        throw std::runtime_error("chunk 5");
                    }
                    if (chunk == 3) {
                        while (!later_threw) std::this_thread::yield();
                        throw std::runtime_error("chunk 3");
                    }
                },
                [&](std::size_t chunk, std::size_t) { handed.push_back(chunk); });
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        EXPECT_EQ(thrown, "chunk 3");
        EXPECT_EQ(handed, First(3));
    }
}

// A hand-on that throws: nothing after it is handed on, and its exception is the one thrown.
TEST(HandingOnInOrder, HandOnThatThrowsStopsTheHandingOn) {
    for (std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
        std::vector<std::size_t> handed;
        std::string thrown;
        try {
            Run_handing_on_in_order(
                16, threads, 2 * threads, [](std::size_t, std::size_t) {},
                [&](std::size_t chunk, std::size_t) {
                    if (chunk == 6) throw std::runtime_error("hand-on 6");
                    handed.push_back(chunk);
                });
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        EXPECT_EQ(thrown, "hand-on 6") << threads << " threads";
        EXPECT_EQ(handed, First(6)) << threads << " threads";
    }
}

// The chunks of a list cover its elements once, in order, none empty and none larger than
// allowed; the slots together hold no more than asked wherever a chunk of one element does.
TEST(HandingOnInOrder, ListChunksCoverEveryElementOnce) {
    struct Case {
        std::int32_t n;
        std::size_t threads, held, most;
        std::size_t size, slots;  // expected
    };
    const Case cases[] = {
        {0, 2, 64, 8, 8, 4},        // nothing to cut
        {1, 2, 64, 8, 8, 4},        // one element, one chunk
        {100, 2, 64, 8, 8, 4},      // the most a chunk may hold decides
        {100, 2, 64, 1000, 16, 4},  // what the slots may hold decides
        {100, 8, 64, 1000, 4, 16},  // more threads, smaller chunks
        {100, 8, 4, 1000, 1, 16},   // never less than one element
        {100, 1, 64, 0, 1, 2},      // no most: one element each
        {65537, 2, 65536, 32768, 16384, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " elements, " + std::to_string(c.threads) + " threads");
        const ListChunks chunks(c.n, c.threads, c.held, c.most);
        EXPECT_EQ(chunks.size, c.size);
        EXPECT_EQ(chunks.slots, c.slots);
        std::int32_t next = 1;
        for (std::size_t k = 0; k < chunks.count; ++k) {
            ASSERT_EQ(chunks.first(k), next);
            const std::int32_t end = chunks.first(k + 1);
            EXPECT_GT(end, next);
            EXPECT_LE(static_cast<std::size_t>(end - next), chunks.size);
            next = end;
        }
        EXPECT_EQ(next, c.n + 1);
    }
}

}  // namespace
}  // namespace orv
