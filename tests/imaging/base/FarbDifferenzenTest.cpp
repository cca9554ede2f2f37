// The colour-difference transforms: each on one pixel where its rounding or clamp decides, the
// pairs that undo each other, and the clipping of the region.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/FarbDifferenzen.h"

namespace {

using Transform = std::function<int(const CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int)>;
using Triple = std::array<int, 3>;

// Runs a transform in place on three planes of one pixel each and returns what they hold
// afterwards. Region bounds are inclusive, so 0, 0, 0, 0 covers exactly that pixel; a result of 1
// means success.
Triple OnePixel(const Transform& transform, Triple in, int max)
{
    TestPlane a(1, 1, static_cast<uint16_t>(in[0])), b(1, 1, static_cast<uint16_t>(in[1])),
        c(1, 1, static_cast<uint16_t>(in[2]));
    CBereich region;
    region.Init(0, 0, 0, 0);
    EXPECT_EQ(transform(&region, &a.matrix, &b.matrix, &c.matrix, max), 1);
    return {a.samples[0], b.samples[0], c.samples[0]};
}

}  // namespace

TEST(FarbDifferenzen, EachTransformOnOnePixel)
{
    struct Case {
        const char* what;
        Transform transform;
        Triple in, expected;
    };
    // With max 4095 full differences are offset by 4096 and halved ones by 2048. 100 - 300 + 4096
    // gives 3896; (100 - 301) / 2 truncates to -100 and gives 1948, where rounding down would give
    // 1947. Undoing that doubles -100 and adds 301, so 101 comes back instead of 100. Pairwise
    // stores first minus second, first minus third and third minus second. The mean of 100, 301
    // and 50 is truncated to 150 before the distances are taken.
    const Case cases[] = {
        {"differences", FarbDifferenzen, {100, 300, 50}, {3896, 300, 3846}},
        {"sums", FarbSummenMitGrenze, {3896, 300, 3846}, {100, 300, 50}},
        {"sums clamp at 0 and max", FarbSummenMitGrenze, {10, 300, 8000}, {0, 300, 4095}},
        {"halved truncates toward zero", FarbDifferenzenHalbiert, {100, 301, 50}, {1948, 301, 1923}},
        {"halved sums clamp", FarbSummenHalbiertMitGrenze, {4000, 3000, 10}, {4095, 3000, 0}},
        {"halved sums undo the halving up to it", FarbSummenHalbiertMitGrenze, {1948, 301, 1923}, {101, 301, 51}},
        {"pairwise", FarbDifferenzenPaarweise, {100, 301, 50}, {1948, 2073, 1923}},
        {"to the mean", FarbDifferenzenZumMittelwert, {100, 301, 50}, {2023, 2123, 1998}},
        {"distances from the mean", FarbAbweichungsBetraege, {100, 301, 50}, {50, 151, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnePixel(c.transform, c.in, 4095), c.expected) << c.what;
}

TEST(FarbDifferenzen, DifferencesAndSumsUndoEachOther)
{
    std::mt19937 random(3);
    // 32767 is the largest max that fits: the greatest difference, 32767 + 32768, is 65535 and
    // just fills a 16-bit sample.
    for (const int max : {4095, 16383, 32767}) {
        TestPlane a(6, 7), b(6, 7), c(6, 7);
        for (TestPlane* p : {&a, &b, &c})
            for (auto& s : p->samples)
                s = static_cast<uint16_t>(random() % (max + 1));
        const std::vector<uint16_t> first = a.samples, third = c.samples;
        CBereich region;
        // Inclusive bounds again: columns 0 to 6 and rows 0 to 5 cover the whole 6 x 7 plane.
        region.Init(0, 0, 6, 5);
        FarbDifferenzen(&region, &a.matrix, &b.matrix, &c.matrix, max);
        FarbSummenMitGrenze(&region, &a.matrix, &b.matrix, &c.matrix, max);
        EXPECT_EQ(a.samples, first) << max;
        EXPECT_EQ(c.samples, third) << max;
    }
}

TEST(FarbDifferenzen, RegionIsClippedToThePlanes)
{
    TestPlane a(5, 4, 100), b(5, 4, 300), c(5, 4, 50), small(4, 4);
    CBereich region;
    region.Init(-2, -3, 9, 2);  // columns -2 … 9, rows -3 … 2
    EXPECT_EQ(FarbDifferenzen(&region, &a.matrix, &b.matrix, &c.matrix, 4095), 1);
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 4; ++col) {
            // Clipping leaves rows 0 to 2 across the full width; rows 3 and 4 must keep their fill
            // values.
            EXPECT_EQ(a.at(r, col), r <= 2 ? 3896 : 100);
            EXPECT_EQ(c.at(r, col), r <= 2 ? 3846 : 50);
        }
    // Planes of unequal size are refused, not clipped to the smallest one; a null region gets the
    // same answer.
    EXPECT_EQ(FarbDifferenzen(&region, &a.matrix, &b.matrix, &small.matrix, 4095), -1);
    EXPECT_EQ(FarbDifferenzen(nullptr, &a.matrix, &b.matrix, &c.matrix, 4095), -1);
}
