// The Exposure page's scales: positions to times and back, labels by camera type.
#include "app/pages/ExposureScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace scale = ExposureScale;

TEST(ExposureScaleTest, PositionsGiveTimesOnBothScales)
{
    const struct {
        int camType;
        bool logarithmic;
        int position;
        double minimum;
        double time;
    } cases[] = {
        {13, true, 39, 0.1, 1000}, {13, true, 26, 0.1, 100},  {13, true, 13, 0.1, 10},
        {0, true, 40, 0.1, 10000}, {0, true, 20, 0.1, 100},   {0, true, 5, 0.1, 3.16227766},
        {0, true, 0, 0.1, 0.1},    {0, true, 2, 0.1, 0.1 + (3.16227766 - 0.1) * 2 / 5},
        {0, false, 30, 0.1, 7500}, {0, false, 1, 0.1, 250},   {0, false, 0, 0.5, 0.5},
        {15, false, 40, 0.1, 65},  {14, true, 40, 0.1, 316.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camType << " " << c.logarithmic << " " << c.position);
        EXPECT_NEAR(scale::TimeOf(c.position, c.logarithmic, scale::ModeOf(c.camType), c.minimum), c.time, 1e-6);
    }
}

TEST(ExposureScaleTest, TimesMoveTheSliderOnlyWhenItsPositionStandsForAnotherTime)
{
    const scale::Mode type13 = scale::ModeOf(13);
    const scale::Target from0 = scale::PositionOf(100, 0, true, type13, 0.1);
    EXPECT_TRUE(from0.moves);
    EXPECT_EQ(from0.position, 26);
    // Position 26 stands for 100 ms: 99.6 ms rounds to it, and the slider stays.
    EXPECT_FALSE(scale::PositionOf(99.6, 26, true, type13, 0.1).moves);
    // On the straight segment: 1 ms at the bend's value 10^(5/13).
    const scale::Target low = scale::PositionOf(1, 0, true, type13, 0.1);
    EXPECT_EQ(low.position, static_cast<int>(5 * 1 / std::pow(10.0, 5 / 13.0) + 0.5));
    const scale::Target linear = scale::PositionOf(7500, 0, false, scale::ModeOf(0), 0.1);
    EXPECT_TRUE(linear.moves);
    EXPECT_EQ(linear.position, 30);
    EXPECT_EQ(scale::ScaleChangePosition(7499, false, scale::ModeOf(0)), 29) << "the linear scale truncates";
    EXPECT_EQ(scale::ScaleChangePosition(100, true, type13), 26);
    EXPECT_EQ(scale::ScaleChangePosition(0.001, true, type13), 0);
}

TEST(ExposureScaleTest, ModesAndLabelsByCameraType)
{
    const struct {
        int camType;
        int mode;
        double maximum;
    } modes[] = {{13, 2, 1000}, {14, 4, 316.2}, {15, 6, 65}, {16, 6, 65}, {17, 8, 375}, {19, 8, 375}, {20, 0, 10000}, {0, 0, 10000}};
    for (const auto& m : modes) {
        EXPECT_EQ(scale::ModeOf(m.camType).mode, m.mode) << m.camType;
        EXPECT_EQ(scale::ModeOf(m.camType).maximum, m.maximum) << m.camType;
    }
    using Labels = std::array<std::string, 4>;
    EXPECT_EQ(scale::Labels(6, false, true), (Labels{"16", "33", "49", "65"}));
    EXPECT_EQ(scale::Labels(6, true, true), (Labels{"2,8", "8", "23", "65"}));
    EXPECT_EQ(scale::Labels(6, true, false), (Labels{"2,8", "8", "23", "65"}));
    EXPECT_EQ(scale::Labels(8, true, false), (Labels{"4,4", "19", "85", "375"}));
    EXPECT_EQ(scale::Labels(0, false, true), (Labels{"2,500", "5,000", "7,500", "10,000"}));
    EXPECT_EQ(scale::Labels(0, false, false), (Labels{"2.500", "5.000", "7.500", "10.000"}));
    EXPECT_EQ(scale::Labels(2, true, false), (Labels{"5", "34", "203", "1.000"}));
}

TEST(ExposureScaleTest, GainLabelsByMaximumGain)
{
    const struct {
        int maximum;
        int middle;
        int top;
    } cases[] = {{3, 2, 3}, {5, 3, 5}, {8, 4, 8}, {10, 5, 10}, {16, 8, 16}, {27, 14, 27}, {30, 15, 30}, {60, 30, 60},
                 {20, 9, 18}, {12, 9, 18}};
    for (const auto& c : cases) {
        EXPECT_EQ(scale::GainLabelsOf(c.maximum).middle, c.middle) << c.maximum;
        EXPECT_EQ(scale::GainLabelsOf(c.maximum).maximum, c.top) << c.maximum;
    }
}

} // namespace
