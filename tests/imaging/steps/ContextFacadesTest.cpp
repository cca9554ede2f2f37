/*
 * Checks the white balance object's stored settings and its estimate on a synthetic frame, and the
 * capacity of a blemish list.
 */
#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/defects/CBlemishPixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

TEST(ZaleqAWBInterface, StoresItsSettingsAndEstimatesTheWhite)
{
    std::unique_ptr<ZaleqAWBInterface> awb(CreateZaleqAWBInterface());
    ASSERT_NE(awb, nullptr);
    int value = 0;
    awb->GetGwMax(value);
    EXPECT_EQ(value, 1023);
    awb->SetGwMax(4095);
    awb->GetGwMax(value);
    EXPECT_EQ(value, 4095);
    const double matrix[9] = {0.49, 0.31, 0.20, 0.177, 0.812, 0.011, 0.0, 0.01, 0.99};
    awb->SetFarbMatrix(matrix);
    double back[9] = {};
    awb->GetFarbMatrix(back);
    EXPECT_EQ(back[8], 0.99);
    const double a[3] = {1, 0.75, 0.45}, b[3] = {0.6, 0.8, 1};
    awb->SetFarbTripelA(a);
    awb->SetFarbTripelB(b);
    double rgb[3] = {};
    awb->GetFarbTripelA(rgb);
    EXPECT_EQ(rgb[2], 0.45);
    awb->GetFarbTripelB(rgb);
    EXPECT_EQ(rgb[0], 0.6);

    // A grey frame lit like the warm reference.
    std::vector<std::uint16_t> r(64, 3000), g(64, 2250), bl(64, 1350);
    CI2Matrix red, green, blue;
    red.Init(8, 8, r.data());
    green.Init(8, 8, g.data());
    blue.Init(8, 8, bl.data());
    double gains[3] = {};
    // Starting at -1 shows that both qualities are written.
    int quality1 = -1, quality2 = -1;
    EXPECT_EQ(awb->AWBBerechnung(0, &red, &green, &blue, gains, quality1, quality2), 0);
    // The gains follow the measured colour and not its inverse: the largest is exactly 1 and the
    // others come near the frame's own ratios.
    EXPECT_EQ(std::max({gains[0], gains[1], gains[2]}), 1.0);
    EXPECT_NEAR(gains[1], 0.75, 0.05);
    EXPECT_NEAR(gains[2], 0.45, 0.05);
    EXPECT_GT(quality1, 50);
    EXPECT_GT(quality2, 0);
}

TEST(CBlemishPixel2, KeepsItsCapacity)
{
    // The capacity must be the number given, before any pixel is entered.
    auto list = std::make_unique<CBlemishPixel2>(10000);
    EXPECT_EQ(list->capacity, 10000);
}

}  // namespace
