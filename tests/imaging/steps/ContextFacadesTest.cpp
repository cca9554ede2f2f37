#include "imaging/algorithms/BildAlgorithmenInterface.h"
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

TEST(BildAlgorithmenInterface, LowPassBlockAndItsChangedFlag)
{
    std::unique_ptr<BildAlgorithmenInterface> algorithms(CreateBildAlgorithmenInterface(16383));
    ASSERT_NE(algorithms, nullptr);
    int n = 0, m = 0;
    algorithms->GetParameterLen(1100, &n, &m);
    ASSERT_EQ(n, 8);
    int ints[8] = {};
    algorithms->GetParameter(1100, ints, nullptr);
    EXPECT_EQ(ints[3], 32);
    EXPECT_TRUE(algorithms->IsParameterGeaendert(1100));
    algorithms->ResetParameterGeaendert(1100);
    algorithms->SetParameter(1100, ints, nullptr);
    EXPECT_FALSE(algorithms->IsParameterGeaendert(1100)) << "equal values leave the flag";
    ints[0] = 9;
    algorithms->SetParameter(1100, ints, nullptr);
    EXPECT_TRUE(algorithms->IsParameterGeaendert(1100));

    std::vector<std::uint16_t> frame(4, 7);
    CI2Matrix matrix;
    matrix.Init(2, 2, frame.data());
    EXPECT_EQ(algorithms->InitRekursivenTiefpassReferenz(&matrix, 0), 0);
    EXPECT_EQ(algorithms->RekursiverTiefpassStep(&matrix, -1), 0);
    EXPECT_EQ(frame, std::vector<std::uint16_t>(4, 7));
}

TEST(CBlemishPixel2, KeepsItsCapacity)
{
    auto list = std::make_unique<CBlemishPixel2>(10000);
    EXPECT_EQ(list->capacity, 10000);
}

}  // namespace
