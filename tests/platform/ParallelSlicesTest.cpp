/*
 * Compares forEach with a count of visits and sort with std::sort, at lengths from nothing to well
 * past kThreshold.
 */
#include "platform/ParallelSlices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <random>

TEST(ParallelSlices, EverySliceOnceAndASortLikeOneThreadsAtEveryLength)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), ParallelSlices::kThreshold - 1, ParallelSlices::kThreshold,
                                  ParallelSlices::kThreshold + 1, qsizetype(100003)}) {
        SCOPED_TRACE(count);
        // Atomic, because slices may run on several threads at once. A count of 0 would show a gap
        // and 2 an overlap.
        std::vector<std::atomic_int> seen(static_cast<size_t>(count));
        ParallelSlices::forEach(count, [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                ++seen[size_t(i)];
        });
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic_int &n) { return n.load() == 1; }));

        // Keys with many ties, made a total order by the position.
        std::mt19937 random(static_cast<unsigned>(count));
        std::vector<int> keys(static_cast<size_t>(count));
        for (int &key : keys)
            key = int(random() % 97);
        // Equal keys fall back to their position, so there is exactly one right order and even a
        // sort that is not stable can be compared item by item.
        const auto before = [&keys](int a, int b) { return keys[size_t(a)] != keys[size_t(b)] ? keys[size_t(a)] < keys[size_t(b)] : a < b; };
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<int> expected = order;
        std::sort(expected.begin(), expected.end(), before);
        ParallelSlices::sort(order, before);
        EXPECT_EQ(order, expected);
    }
}
