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

// Types 2 and 3 are measured charts whose patch values the program does not carry: like any
// type without a table they have none.
TEST(ColourReferences, ChartTypesWithoutValuesHaveNoTable)
{
    for (const std::int32_t type : {0, 2, 3, 4, -1, 100}) {
        EXPECT_EQ(StandardXyzMatrixByType(type), nullptr) << type;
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
