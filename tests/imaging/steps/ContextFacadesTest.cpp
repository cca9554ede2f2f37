#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/defects/CBlemishPixel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ZaleqAWBInterface, StoresItsSettingsAndLeavesTheGains)
{
    std::unique_ptr<ZaleqAWBInterface> awb(CreateZaleqAWBInterface());
    ASSERT_NE(awb, nullptr);
    int value = 0;
    awb->GetGwMax(value);
    EXPECT_EQ(value, 1023);
    awb->SetGwMax(4095);
    awb->GetGwMax(value);
    EXPECT_EQ(value, 4095);
    const double matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    awb->SetFarbMatrix(matrix);
    double back[9] = {};
    awb->GetFarbMatrix(back);
    EXPECT_EQ(back[8], 9.0);
    const double a[3] = {0.5, 1, 1}, b[3] = {1, 1, 0.25};
    awb->SetFarbTripelA(a);
    awb->SetFarbTripelB(b);
    double rgb[3] = {};
    awb->GetFarbTripelA(rgb);
    EXPECT_EQ(rgb[0], 0.5);
    awb->GetFarbTripelB(rgb);
    EXPECT_EQ(rgb[2], 0.25);

    double gains[3] = {1.5, 1.0, 2.0};
    int quality1 = -1, quality2 = -1;
    CI2Matrix red, green, blue;
    EXPECT_EQ(awb->AWBBerechnung(0, &red, &green, &blue, gains, quality1, quality2), 0);
    EXPECT_EQ(gains[0], 1.5);
    EXPECT_EQ(gains[2], 2.0);
    EXPECT_EQ(quality1, 0);
}

TEST(CBlemishPixel2, KeepsItsCapacity)
{
    auto list = std::make_unique<CBlemishPixel2>(10000);
    EXPECT_EQ(list->capacity, 10000);
}

}  // namespace
