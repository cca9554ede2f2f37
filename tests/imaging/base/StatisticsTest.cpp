/*
 * Checks the mergeable image statistics, the weighted moments and the integer list that works in
 * its caller's array. Two statistics are combined from their summaries alone, so the expected
 * values can be worked out by hand from counts, means and deviations. The list tests run as one
 * sequence in which a call depends on the contents left by the one before.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "imaging/base/CBildInfo.h"
#include "imaging/base/CBildInfo2.h"
#include "imaging/base/IntVektorListe.h"

TEST(CBildInfo, MergesWithoutTheSamples)
{
    CBildInfo info;
    info.Set(2, 1.0, 0.0, 1, 0, 0, 1, 0, 1);
    CBildInfo other;
    other.Set(2, 3.0, 0.0, 3, 5, 5, 3, 6, 6);
    // Two samples of 1 and two of 3 have mean 2 and a squared distance sum of 4; divided by n − 1
    // = 3 this gives the deviation √(4/3).
    EXPECT_EQ(info.Update(other), 0);
    EXPECT_EQ(info.count, 4);
    EXPECT_DOUBLE_EQ(info.mean, 2.0);
    EXPECT_DOUBLE_EQ(info.deviation, std::sqrt(4.0 / 3.0));
    EXPECT_EQ(info.minimum, 1);
    EXPECT_EQ(info.maximum, 3);
    EXPECT_EQ(info.maximumPosition[0], 6);

    CBildInfo same;
    same.Set(1, 3.0, 0.0, 1, 9, 9, 3, 9, 9);
    // Both extremes tie with those already held, and on a tie the earlier position stays.
    info.Update(same);
    EXPECT_EQ(info.minimumPosition[0], 0);
    EXPECT_EQ(info.maximumPosition[0], 6);

    CBildInfo empty;
    empty.Update(other);
    EXPECT_EQ(empty.count, 2);
    EXPECT_EQ(empty.minimumPosition[1], 5);
    EXPECT_EQ(empty.Init(), 0);
    EXPECT_EQ(empty.count, 0);
}

TEST(CBildInfo2, PrincipalMomentsAndDirections)
{
    CBildInfo2 info;
    info.Set(1.0, 0.0, 0.0, 4.0, 0.0, 1.0);
    double l1 = 0, l2 = 0, a1 = 0, a2 = 0;
    info.GetTraegheitsMomente(l1, l2);
    EXPECT_EQ(l1, 4.0);
    EXPECT_EQ(l2, 1.0);
    info.GetTraegheitsMomente2(l1, l2, a1, a2);
    EXPECT_EQ(a1, 0.0);
    EXPECT_EQ(a2, 0.7853981633974483);

    CBildInfo2 other;
    other.Set(3.0, 4.0, 0.0, 0.0, 0.0, 0.0);
    // mu becomes (1·0 + 3·4) / 4 = 3 and meanUU (1·4 + 3·0) / 4 = 1, a plain weighted average
    // without a term for the distance between the means.
    info.Update(other);
    EXPECT_EQ(info.weight, 4.0);
    EXPECT_EQ(info.mu, 3.0);
    EXPECT_EQ(info.meanUU, 1.0);

    CBildInfo2 none;
    none.Set(-5.0, 1.0, 1.0, 1.0, 1.0, 1.0);
    CBildInfo2 zero;
    // The total weight is −5; dividing by it would give mu = 1, so the expected 0 means that no
    // average is formed.
    zero.Update(none);
    EXPECT_EQ(zero.mu, 0.0);
}

TEST(IntVektorListe, InsertDeleteSortFind)
{
    std::unique_ptr<IntVektorListe> list(CreateIntVektorListe());
    ASSERT_NE(list, nullptr);
    int items[4] = {4, 5, 6, 0};
    list->Init(4, 3, items);
    // The list writes into the caller's array: {4, 5, 6} becomes {4, 9, 5, 6} and is then full.
    // Further inserts answer 0 but change nothing; a negative position answers 1.
    EXPECT_EQ(list->Insert(1, 9), 0);
    EXPECT_EQ(list->count, 4);
    EXPECT_EQ(items[1], 9);
    EXPECT_EQ(items[3], 6);
    EXPECT_EQ(list->Insert(0, 1), 0);
    EXPECT_EQ(items[0], 4);
    EXPECT_EQ(list->Append(1), 0);
    EXPECT_EQ(list->count, 4);
    EXPECT_EQ(list->Insert(-1, 1), 1);

    EXPECT_EQ(list->Delete(-1), 1);
    EXPECT_EQ(list->Delete(4), 0);
    EXPECT_EQ(list->Delete(0), 0);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(items[0], 9);
    // Position 7 lies beyond the three entries, so the value is appended at index 3.
    EXPECT_EQ(list->Insert(7, 2), 0);
    EXPECT_EQ(items[3], 2);

    EXPECT_EQ(list->SortAufsteigend(), 0);
    EXPECT_EQ(items[0], 2);
    EXPECT_EQ(items[3], 9);

    int index = 0;
    int repeated[3] = {7, 3, 7};
    list->Init(3, 3, repeated);
    // With duplicates the last index wins: 7 stands at 0 and 2.
    list->GetIndexFromValue(index, 7);
    EXPECT_EQ(index, 2);
    list->GetIndexFromValue(index, 8);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list->Clear(), 0);
    EXPECT_EQ(list->items, nullptr);
}

TEST(IntVektorListe, FirstUnusedIndex)
{
    struct Case {
        std::vector<int> entries;
        int expected;
    };
    // Order does not matter, negative entries are ignored and duplicates count once. The largest
    // int must not be used to size or step anything, as adding one to it overflows.
    const Case cases[] = {
        {{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{}, 0}, {{5, 2147483647}, 0}, {{-4, 0}, 1}, {{1, 0, 1}, 2},
    };
    IntVektorListe2 list;
    for (const Case& c : cases) {
        std::vector<int> entries = c.entries;
        list.Init(static_cast<int>(entries.size()), static_cast<int>(entries.size()), entries.data());
        int result = -1;
        EXPECT_EQ(list.FindFirstUnusedIndex(result), 0);
        EXPECT_EQ(result, c.expected);
    }
}
