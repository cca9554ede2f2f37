// The Bayer-mask variants on the second root: their three green rules on a hand-made
// neighbourhood, the fixed 1 … 16383 range of every interpolated value, the shared cell step
// against the first root's Bayer-mask object, and the one progress callback.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolation017_ZBS.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

std::unique_ptr<BMFarbinterpolation017_ZBS> MakeVariant(int rule)
{
    switch (rule) {
    case 1: return std::make_unique<BMFarbinterpolation017_ZBS01>();
    case 2: return std::make_unique<BMFarbinterpolation017_ZBS02>();
    default: return std::make_unique<BMFarbinterpolation017_ZBS03>();
    }
}

int RunOn(BMFarbinterpolation017_ZBS& variant, const Plane& mosaic, RgbPlanes& planes, int bayerOffset = 0)
{
    CBereich_Offset region = Region(0, 0, mosaic.rows() - 1, mosaic.cols() - 1, bayerOffset);
    return variant.Interpolate(&region, const_cast<CI2Matrix*>(&mosaic.matrix), &planes.red.matrix,
                               &planes.green.matrix, &planes.blue.matrix);
}

class EveryRule : public testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(BayerMaskVariants, EveryRule, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return "ZBS0" + std::to_string(info.param); });

// The cell with its red sample at (4, 4): the second differences there are h = 400 and v = 2000
// (the row is flatter); at the blue sample (5, 5) both are 0, so its own rule takes the column.
// Row greens of the red sample 1200 and 1400, column greens 1000; row greens of the blue sample
// 1000 and 1600, column greens 1200 and 1000.
TEST(BayerMaskVariants, EachRuleTakesItsGreensFromItsDirection)
{
    Plane mosaic(12, 12, 1000);
    mosaic.at(4, 4) = 2000;
    mosaic.at(4, 2) = mosaic.at(4, 6) = 1800;
    mosaic.at(4, 5) = 1200;
    mosaic.at(4, 3) = 1400;
    mosaic.at(5, 6) = 1600;
    struct Case {
        int rule, atRed, atBlue;
    };
    const Case cases[] = {
        {1, 1300, 1300},  // both along the red sample's row, plain means
        {2, 1400, 1400},  // both along the row, h / 4 added to both
        {3, 1400, 1100},  // the blue sample along its own column, its own (zero) difference
    };
    for (const Case& c : cases) {
        RgbPlanes planes(12, 12);
        ASSERT_EQ(RunOn(*MakeVariant(c.rule), mosaic, planes), 0);
        EXPECT_EQ(planes.green.at(4, 4), c.atRed) << "rule " << c.rule;
        EXPECT_EQ(planes.green.at(5, 5), c.atBlue) << "rule " << c.rule;
    }
}

TEST_P(EveryRule, AllZeroNeighbourhoodsGiveOneForEveryInterpolatedColour)
{
    const Plane mosaic(16, 16, 0);
    RgbPlanes planes(16, 16, 7);
    ASSERT_EQ(RunOn(*MakeVariant(GetParam()), mosaic, planes), 0);
    // The working area is 2 … 13; its outermost ring is mirrored.
    for (int r = 3; r <= 12; ++r) {
        for (int c = 3; c <= 12; ++c) {
            const Colour site = FilterColour(0, r, c);
            EXPECT_EQ(planes.red.at(r, c), site == Colour::Red ? 0 : 1) << r << "," << c;
            EXPECT_EQ(planes.blue.at(r, c), site == Colour::Blue ? 0 : 1) << r << "," << c;
        }
    }
}

// Samples up to 65535 with the maximum raised to match: whatever a rule computes lands in
// 1 … 16383; only the measured samples keep their values.
TEST_P(EveryRule, InterpolatedValuesStayBelow16384WhateverTheMaximum)
{
    const Plane mosaic = Mosaic(ZonePlate(40, 40, 65535), 0);
    RgbPlanes planes(40, 40);
    auto variant = MakeVariant(GetParam());
    variant->maximum = 65535;
    ASSERT_EQ(RunOn(*variant, mosaic, planes), 0);
    for (int r = 3; r <= 36; ++r) {
        for (int c = 3; c <= 36; ++c) {
            const Colour site = FilterColour(0, r, c);
            if (site != Colour::Red) {
                EXPECT_LE(planes.red.at(r, c), 16383) << r << "," << c;
            }
            if (site != Colour::Blue) {
                EXPECT_LE(planes.blue.at(r, c), 16383) << r << "," << c;
            }
            if (site != Colour::Green && GetParam() != 1) {
                EXPECT_LE(planes.green.at(r, c), 16383) << r << "," << c;
            }
        }
    }
}

TEST_P(EveryRule, FlatMosaicGivesItsValueInEveryPlaneForEveryOffset)
{
    for (int offset = 0; offset < 4; ++offset) {
        const Plane mosaic(20, 22, 3210);
        RgbPlanes planes(20, 22);
        ASSERT_EQ(RunOn(*MakeVariant(GetParam()), mosaic, planes, offset), 0);
        EXPECT_EQ(planes.red.samples(), mosaic.samples()) << offset;
        EXPECT_EQ(planes.green.samples(), mosaic.samples()) << offset;
        EXPECT_EQ(planes.blue.samples(), mosaic.samples()) << offset;
    }
}

// With the 14-bit range the third rule is the first root's Bayer-mask step.
TEST(BayerMaskVariants, PerPixelRuleEqualsTheBayerMaskObject)
{
    for (int offset = 0; offset < 4; ++offset) {
        const Plane mosaic = Mosaic(ZonePlate(36, 42, 16383), offset);
        CBereich_Offset region = Region(1, 3, 34, 40, offset);
        RgbPlanes variant(region), reference(region);
        BMFarbinterpolation017_ZBS03 zbs;
        BMFarbinterpolation017 bayerMask;
        CI2Matrix* m = const_cast<CI2Matrix*>(&mosaic.matrix);
        ASSERT_EQ(zbs.Interpolate(&region, m, &variant.red.matrix, &variant.green.matrix, &variant.blue.matrix), 0);
        ASSERT_EQ(bayerMask.Interpolate(&region, m, &reference.red.matrix, &reference.green.matrix,
                                        &reference.blue.matrix),
                  0);
        EXPECT_EQ(variant.red.samples(), reference.red.samples()) << offset;
        EXPECT_EQ(variant.green.samples(), reference.green.samples()) << offset;
        EXPECT_EQ(variant.blue.samples(), reference.blue.samples()) << offset;
    }
}

TEST(BayerMaskVariants, RefusesPlanesSmallerThanTheRegionWithoutWriting)
{
    const Plane mosaic(20, 20, 500);
    CBereich_Offset region = Region(0, 0, 19, 19, 0);
    RgbPlanes planes(19, 20, 9);
    BMFarbinterpolation017_ZBS01 variant;
    EXPECT_EQ(variant.Interpolate(&region, const_cast<CI2Matrix*>(&mosaic.matrix), &planes.red.matrix,
                                  &planes.green.matrix, &planes.blue.matrix),
              1);
    EXPECT_EQ(planes.green.samples(), std::vector<uint16_t>(19 * 20, 9));
}

std::vector<int> calls;
int answerAt = 0;

int Count(int count, int total)
{
    EXPECT_EQ(total, 42);
    calls.push_back(count);
    return static_cast<int>(calls.size()) == answerAt ? 1 : 0;
}

// 204 × 204 samples: one pass over 200 rows of 200, a unit every 10000 pixels, so the rows of
// cells report 4 units; an answer other than 0 ends the run with int 3.
TEST(BayerMaskVariants, TheOneCallbackHearsEveryUnitAndCanAbort)
{
    const Plane mosaic(204, 204, 800);
    CBereich_Offset region = Region(0, 0, 203, 203, 0);
    BMFarbinterpolation017_ZBS02 variant;
    EXPECT_EQ(variant.GetMaxSendCount(&region, const_cast<CI2Matrix*>(&mosaic.matrix)), 5);
    EXPECT_EQ(variant.GetMaxRand(), 6);
    variant.countMsg = &Count;
    variant.totalMessages = 42;
    for (const int abortAt : {0, 2}) {
        calls.clear();
        answerAt = abortAt;
        variant.messagesSent = 0;
        RgbPlanes planes(204, 204);
        int result = -1;
        try {
            result = RunOn(variant, mosaic, planes);
        } catch (int raised) {
            result = raised;
        }
        EXPECT_EQ(result, abortAt == 0 ? 0 : 3);
        EXPECT_EQ(calls, (abortAt == 0 ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{1, 2}));
    }
}

}  // namespace
