#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/KurvenLut.h"

TEST(KurvenLut, RoundedBezierWithEqualSlopesIsAStraightLine)
{
    std::vector<uint16_t> table(1001, 0xFFFF);
    EXPECT_EQ(KurvenLutKubisch2(0, 1000, 1.0f, 1.0f, 1001, table.data()), 0);
    for (int i = 0; i <= 1000; ++i)
        ASSERT_EQ(table[i], i) << i;
}

TEST(KurvenLut, TooShortSegmentsWriteNothing)
{
    uint16_t table[3] = {7, 7, 7};
    EXPECT_EQ(KurvenLutKubisch2(1, 2, 0.0f, 0.0f, 1, table), -1);
    EXPECT_EQ(KurvenLutKubisch(1, 2, 0.0f, 0.0f, 0, table + 1), 0);
    EXPECT_EQ(table[0], 7);
    EXPECT_EQ(table[1], 7);
    EXPECT_EQ(KurvenLutKubisch(3, 9, 100.0f, 100.0f, 2, table), 0);
    EXPECT_EQ(table[0], 3);
    EXPECT_EQ(table[1], 9);
    EXPECT_EQ(table[2], 7);
}

TEST(KurvenLut, TruncatedBezierSamplesAtIOverNAndClamps)
{
    std::vector<uint16_t> table(5);
    KurvenLutKubisch(0, 400, 80.0f, 80.0f, 5, table.data());
    // Slopes b / n make the curve the line 400 t, sampled at t = i / 5 (not i / 4) and
    // truncated; the last entry is b all the same.
    EXPECT_EQ(table[0], 0);
    EXPECT_NEAR(table[1], 80, 1);
    EXPECT_NEAR(table[3], 240, 1);
    EXPECT_EQ(table[4], 400);

    KurvenLutKubisch2(65000, 65535, 5000.0f, 0.0f, 4, table.data());
    EXPECT_EQ(table[1], 65535);
    KurvenLutKubisch2(0, 10, -200.0f, 0.0f, 4, table.data());
    EXPECT_EQ(table[1], 0);
}

TEST(KurvenLut, TwoLinesMeetAtTheSwitchIndex)
{
    std::vector<uint16_t> table(101);
    EXPECT_EQ(KurvenLutLinear(0, 100, 2.0f, 0.0f, 101, table.data()), 0);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(table[i], 2 * i) << i;
    for (int i = 50; i <= 100; ++i)
        ASSERT_EQ(table[i], 100) << i;

    // Equal slopes: only the first line is written below the last entry.
    KurvenLutLinear(10, 0, 1.5f, 1.5f, 4, table.data());
    EXPECT_EQ(table[2], 13);
    EXPECT_EQ(table[3], 0);
    // Values are stored as their low 16 bits, without clamping.
    KurvenLutLinear(-1, 70000, 0.0f, 0.0f, 2, table.data());
    EXPECT_EQ(table[0], 0xFFFF);
    EXPECT_EQ(table[1], 70000 & 0xFFFF);
}
