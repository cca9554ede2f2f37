#include "camaccess/processing/ColourReferences.h"

#include <gtest/gtest.h>

namespace vyk::lumbrix {
namespace {

TEST(ColourReferences, ChartTypeOneHasTwentyFourPatchesWithTheWhiteAtThree)
{
    const ChartReference* chart = StandardXyzMatrixByType(1);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->patches.size(), 24u);
    EXPECT_EQ(chart->whiteIndex, 3);
    EXPECT_EQ(chart->patches[3], (std::array<double, 3>{88.2911, 90, 106.519}));
    EXPECT_EQ(chart->patches[0], (std::array<double, 3>{11.5429, 10.1, 7.21429}));
    EXPECT_EQ(chart->patches[23], (std::array<double, 3>{3.04114, 3.1, 3.66899}));
}

TEST(ColourReferences, UnknownChartTypesHaveNoTable)
{
    for (const std::int32_t type : {0, 4, -1, 100}) {
        EXPECT_EQ(StandardXyzMatrixByType(type), nullptr) << type;
    }
}

// The measured patches of chart types 2 and 3 are still to be added; once they are, these
// telling rows must hold.
TEST(ColourReferences, DISABLED_MeasuredChartsHoldTheirTellingRows)
{
    struct Row {
        std::int32_t type;
        std::size_t patches;
        std::int32_t white;
        std::size_t index;
        std::array<double, 3> xyz;
    };
    const Row rows[] = {
        {2, 140, 44, 0, {87.49, 91.21, 74.17}},  {2, 140, 44, 1, {1.04, 1.08, 0.92}},
        {2, 140, 44, 44, {87.62, 91.38, 74.24}}, {2, 140, 44, 139, {87.85, 91.63, 74.51}},
        {3, 240, 113, 0, {74.79, 77.56, 64.46}}, {3, 240, 113, 1, {3.08, 3.19, 2.77}},
        {3, 240, 113, 113, {87.06, 90.39, 72.76}}, {3, 240, 113, 239, {74.57, 77.32, 64.19}},
    };
    for (const Row& row : rows) {
        const ChartReference* chart = StandardXyzMatrixByType(row.type);
        ASSERT_NE(chart, nullptr) << row.type;
        ASSERT_EQ(chart->patches.size(), row.patches);
        EXPECT_EQ(chart->whiteIndex, row.white);
        EXPECT_EQ(chart->patches[row.index], row.xyz) << row.type << " patch " << row.index;
    }
}

TEST(ColourReferences, OutputPrimariesByType)
{
    struct Case {
        std::int32_t type;
        double greenX, greenY;
    };
    // Red and blue are shared by all three colour spaces; green tells them apart.
    for (const Case c : {Case{0, 0.29, 0.60}, Case{1, 0.30, 0.60}, Case{2, 0.21, 0.71}, Case{3, 0.29, 0.60},
                         Case{-5, 0.29, 0.60}}) {
        const OutputPrimaries& p = OutputPrimariesByType(c.type);
        EXPECT_EQ(p.redX, 0.64) << c.type;
        EXPECT_EQ(p.redY, 0.33) << c.type;
        EXPECT_EQ(p.greenX, c.greenX) << c.type;
        EXPECT_EQ(p.greenY, c.greenY) << c.type;
        EXPECT_EQ(p.blueX, 0.15) << c.type;
        EXPECT_EQ(p.blueY, 0.06) << c.type;
        EXPECT_EQ(p.whiteX, 0.3127) << c.type;
        EXPECT_EQ(p.whiteY, 0.3297) << c.type;
    }
}

}  // namespace
}  // namespace vyk::lumbrix
