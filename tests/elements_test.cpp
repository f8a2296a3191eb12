// The element lists, the stretches that parts of a file fill in parallel, and the store of the
// circles' centre texts.
#include "core/elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace orv {
namespace {

// A colour text too long to sit inside the string, so that a record moved wrongly loses it.
std::string label(std::size_t part, std::size_t record) {
    return "part " + std::to_string(part) + ", record " + std::to_string(record) +
           " of the stretch";
}

// Texts inside the record and held apart, either way round: each copy, move and assignment keeps
// its text whole and leaves the other as it should.
TEST(ColourText, KeepsEveryTextWholeInsideOrApart) {
    const std::string texts[] = {"",
                                 "5",
                                 "10 255",
                                 std::string(15, 'c'),
                                 std::string(16, 'd'),
                                 std::string(100, 'e') + "\x81\x40"};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            SCOPED_TRACE(std::to_string(a.size()) + " then " + std::to_string(b.size()));
            ColourText text(a);
            EXPECT_EQ(text, a);
            const ColourText copy = text;
            text = b;
            EXPECT_EQ(text, b);
            EXPECT_EQ(copy, a);
            ColourText moved = std::move(text);
            EXPECT_EQ(moved, b);
            EXPECT_TRUE(text.empty());
            text = copy;
            EXPECT_EQ(text, a);
            moved = std::move(text);
            EXPECT_EQ(moved, a);
            const ColourText& same = moved;
            moved = same;
            EXPECT_EQ(moved, a);
            EXPECT_EQ(moved.size(), a.size());
            ColourText target(a);
            const ColourText source(b);
            target = source;
            EXPECT_EQ(target, b);
            EXPECT_EQ(target.size(), b.size());
            EXPECT_EQ(source, b);
        }
    }
}

TEST(ListStretches, JoinGivesEveryRecordInTheOrderOfItsPart) {
    struct Case {
        const char* name;
        std::vector<std::size_t> capacities;
        std::vector<std::size_t> built;
    };
    const Case cases[] = {
        {"every stretch full", {3, 2, 4}, {3, 2, 4}},
        {"gaps to close", {3, 2, 4}, {1, 0, 4}},
        {"empty stretches", {0, 2, 0}, {0, 2, 0}},
        {"more than the capacity", {1, 1, 2}, {3, 0, 4}},
        {"nothing built", {2, 2}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementList<En_Rec> list;
        list.append_new().Color = "first of the list before the stretches";
        list.append_new().Color = "second of the list before the stretches";
        std::vector<std::string> expected = {std::string(list[1].Color),
                                             std::string(list[2].Color)};
        {
            ListStretches<En_Rec> stretches(list, c.capacities);
            // The parts take turns, as threads running in parallel would.
            std::size_t most = 0;
            for (std::size_t n : c.built) most = std::max(most, n);
            for (std::size_t j = 0; j < most; ++j)
                for (std::size_t k = 0; k < c.built.size(); ++k)
                    if (j < c.built[k]) stretches.append_new(k).Color = label(k, j);
            for (std::size_t k = 0; k < c.built.size(); ++k)
                for (std::size_t j = 0; j < c.built[k]; ++j) expected.push_back(label(k, j));
            EXPECT_EQ(stretches.join(), static_cast<std::int32_t>(expected.size()));
        }
        ASSERT_EQ(list.n(), static_cast<std::int32_t>(expected.size()));
        for (std::int32_t i = 1; i <= list.n(); ++i)
            EXPECT_EQ(list[i].Color, expected[static_cast<std::size_t>(i - 1)]) << i;
        // The list goes on growing as any other.
        list.append_new().Color = "after the join";
        EXPECT_EQ(list[list.n()].Color, "after the join");
        EXPECT_EQ(list[1].Color, expected[0]);
    }
}

// Stores of parts joined at once: every list of the run's store gets each part's records
// behind its own, part after part, and each part's store is left empty. Lists that some parts
// leave empty, and parts with nothing at all, are among the cases.
TEST(ElementStore, AppendStoresGivesEveryListItsPartsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::size_t> arcs;    // by part: the Enko_List records it holds
        std::vector<std::size_t> points;  // by part: the Ten_List records it holds
    };
    const Case cases[] = {
        {"every part holds both", {2, 3, 1}, {1, 1, 4}},
        {"parts with nothing", {0, 3, 0, 2}, {0, 0, 0, 5}},
        {"no part at all", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementStore run;
        run.empty_lists();
        run.Get_Enko(0, 0, 0, label(99, 0), 0, 0, 1, 0, 90, 1, 0, 0);
        std::vector<std::string> arcs = {label(99, 0)};
        std::vector<std::string> points;
        std::vector<ElementStore> parts(c.arcs.size());
        std::vector<ElementStore*> stores;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            parts[k].empty_lists();
            for (std::size_t j = 0; j < c.arcs[k]; ++j) {
                parts[k].Get_Enko(0, 0, 0, label(k, j), 0, 0, 1, 0, 90, 1, 0, 0);
                arcs.push_back(label(k, j));
            }
            for (std::size_t j = 0; j < c.points[k]; ++j) {
                parts[k].Get_Ten(0, 0, label(k, 100 + j), 0, 0);
                points.push_back(label(k, 100 + j));
            }
            stores.push_back(&parts[k]);
        }
        run.append_stores(stores);
        ASSERT_EQ(run.Enko_List.n(), static_cast<std::int32_t>(arcs.size()));
        ASSERT_EQ(run.Ten_List.n(), static_cast<std::int32_t>(points.size()));
        EXPECT_EQ(run.Enko_Count, run.Enko_List.n());
        EXPECT_EQ(run.Ten_Count, run.Ten_List.n());
        for (std::size_t i = 0; i < arcs.size(); ++i)
            EXPECT_EQ(run.Enko_List[static_cast<std::int32_t>(i + 1)].Color, arcs[i]) << i;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(run.Ten_List[static_cast<std::int32_t>(i + 1)].Color, points[i]) << i;
        for (const ElementStore& part : parts) {
            EXPECT_EQ(part.Enko_List.n(), 0);
            EXPECT_EQ(part.Ten_List.n(), 0);
        }
    }
}

// A centre text is found by its place only where a chunk holds it: not in a chunk never made,
// past the chunks, running off the end of its chunk, or of no length. Copies share the chunks
// and keep them after the original goes; a store moved from holds nothing.
TEST(CentreTexts, FindsATextOnlyWhereAChunkHoldsIt) {
    constexpr std::uint32_t kSecond = std::uint32_t{1} << CentreTexts::kChunkBits;
    CentreTexts store(3);
    char* const first = store.make_chunk(0);
    char* const third = store.make_chunk(2);
    std::memcpy(first, "1 2", 3);
    std::memcpy(third + CentreTexts::kChunkBytes - 5, "-3 45", 5);
    struct Case {
        std::uint32_t at;
        std::size_t length;
        std::string_view text;
    };
    const Case cases[] = {
        {0, 3, "1 2"},
        {0, 1, "1"},
        {0, 0, ""},
        {kSecond, 3, ""},  // the second chunk was never made
        {2 * kSecond + CentreTexts::kChunkBytes - 5, 5, "-3 45"},
        {2 * kSecond + CentreTexts::kChunkBytes - 5, 6, ""},  // past its chunk's end
        {3 * kSecond, 1, ""},                                 // past the chunks
        {0xFFFFFFFF, 1, ""},
    };
    CentreTexts copy = store;
    store = CentreTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.length));
        EXPECT_EQ(copy.text(c.at, c.length), c.text);
    }
    CentreTexts moved = std::move(copy);
    EXPECT_EQ(copy.chunks(), 0u);
    EXPECT_EQ(copy.text(0, 3), "");
    EXPECT_EQ(moved.text(0, 3), "1 2");
}

}  // namespace
}  // namespace orv
