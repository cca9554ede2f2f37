// The colour-matrix engine of both camera families and the USB camera's integer rows.
#include "driver/cameras/ColorMatrixEngine.h"
#include "driver/cameras/UsbColorMatrixRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vyk::driver {
namespace {

// Checks the matrix arithmetic without a camera: the rounding of real rows to the camera's
// integers, the layout of the record that holds them, and the engine that combines balance,
// saturation and a selected source into a final matrix. The engine tests set a balance or
// saturation, let UpdateSelection or Select settle the source, then compare Final with a product
// worked out here. The two constants are a matrix and its inverse rounded to six decimals, so
// their product is close to the identity but not equal to it.
constexpr ColorMatrix kM{0.485107, 0.348884, 0.130221, 0.250127, 0.6978, 0.052083, 0.022741, 0.116288, 0.685875};
constexpr ColorMatrix kMInverse{2.755098, -1.306853, -0.423846, -0.99332, 1.922614,
                                0.042595, 0.077068,  -0.282645, 1.464822};

// Row-major product: element (r, c) is at 3 * r + c. The result starts at zero because the inner
// loop adds to it.
ColorMatrix Product(const ColorMatrix& a, const ColorMatrix& b)
{
    ColorMatrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                out[3 * r + c] += a[3 * r + k] * b[3 * k + c];
            }
        }
    }
    return out;
}

void ExpectNear(const ColorMatrix& a, const ColorMatrix& b, double tolerance = 1e-9)
{
    // The index is printed with a failure to show which coefficient differs.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(a[i], b[i], tolerance) << i;
    }
}

TEST(UsbCameraRow, Rounding)
{
    // Each expected row adds up to 1002, which stands for 1.0. For example 0.4 gives 400.8 and
    // 0.35 gives 350.7, rounded to 401 and 351, and the third value is the rest, 250.
    const struct {
        double r0, r1, r2;
        std::array<int16_t, 3> row;
    } cases[] = {
        {0.4, 0.35, 0.25, {401, 351, 250}},     // both fractions large: both up
        {0.3, 0.3, 0.4, {301, 300, 401}},       // equal fractions: the first up
        {0.1, 0.1, 0.8, {100, 100, 802}},       // both small: both down
        {1.2, -0.15, -0.05, {1202, -150, -50}},  // the larger fraction (the second) up
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsbCameraRow(c.r0, c.r1, c.r2), c.row) << c.r0 << " " << c.r1 << " " << c.r2;
    }
}

TEST(UsbColorMatrixRows, RecordAndAcquisitionIndex)
{
    UsbColorMatrixRecord record{};
    SetUsbColorMatrixRows(record, kIdentityMatrix);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1], 1);
    // Coefficient i lies at byte 2 + 2 * i, low byte first, so the ninth one is at bytes 18 and
    // 19.
    EXPECT_EQ(record[2] | record[3] << 8, 1002);
    EXPECT_EQ(record[4] | record[5] << 8, 0);
    EXPECT_EQ(record[18] | record[19] << 8, 1002);

    EXPECT_EQ(UsbAcquisitionMatrixIndex(2, false), 1);
    // The high bits do not count: 0x10004 selects 3 just as 4 would. Zero selects no matrix and
    // gives -1.
    EXPECT_EQ(UsbAcquisitionMatrixIndex(0x10004, false), 3);
    EXPECT_EQ(UsbAcquisitionMatrixIndex(0, false), -1);
    EXPECT_EQ(UsbAcquisitionMatrixIndex(5, true), 4);

    const auto type6 = UsbBuiltInMatrices(6);
    ASSERT_TRUE(type6);
    EXPECT_DOUBLE_EQ((*type6)[2][0], 1.3227);
    // Type 7 has no built-in matrices, so the result is empty and must be tested before use.
    EXPECT_FALSE(UsbBuiltInMatrices(7));
    // Every built-in row sums to 1.
    for (int32_t type : {6, 8, 10, 11, 13, 15, 16}) {
        const auto matrices = UsbBuiltInMatrices(type);
        ASSERT_TRUE(matrices);
        for (const ColorMatrix& m : *matrices) {
            for (int r = 0; r < 3; ++r) {
                EXPECT_NEAR(m[3 * r] + m[3 * r + 1] + m[3 * r + 2], 1.0, 1e-4) << type;
            }
        }
    }
}

TEST(ColorMatrixEngine, BalanceSelectsTheIdentitySource)
{
    ColorMatrixEngine engine;
    const double neutral[3] = {0, 0, 0};
    ASSERT_EQ(engine.SetBalance(neutral, 1), 0);
    EXPECT_EQ(engine.UpdateSelection(), ColorMatrixEngine::kNoSource);

    const double red[3] = {0.5, 0, 0};
    ASSERT_EQ(engine.SetBalance(red, 1), 0);
    EXPECT_EQ(engine.UpdateSelection(), ColorMatrixEngine::kIdentitySource);
    // An exponent e scales its channel by 3 to the power e, so 0.5 gives the square root of 3 and
    // 0 leaves a channel at 1. The final matrix is the inverse, the scaling and the matrix
    // multiplied in that order.
    const ColorMatrix d{std::sqrt(3.0), 0, 0, 0, 1, 0, 0, 0, 1};
    ExpectNear(engine.Final(), Product(Product(kMInverse, d), kM));
    EXPECT_TRUE(engine.FinalValid());

    // Back to neutral: the identity source is given up.
    ASSERT_EQ(engine.SetBalance(neutral, 1), 0);
    EXPECT_EQ(engine.UpdateSelection(), ColorMatrixEngine::kNoSource);

    const double outside[3] = {0, 1.5, 0};
    EXPECT_EQ(engine.SetBalance(outside, 1), 8);
    // The refused call changes nothing: the exponent is still the neutral 0 set before.
    EXPECT_DOUBLE_EQ(engine.BalanceExponents()[1], 0.0);
}

TEST(ColorMatrixEngine, UnnormalisedBalanceAndSaturation)
{
    ColorMatrixEngine engine;
    const double ones[3] = {1, 1, 1};
    ASSERT_EQ(engine.SetBalance(ones, 0), 0);
    engine.Select(ColorMatrixEngine::kIdentitySource);
    // D = 3 I, so F = 3 M' M.
    ColorMatrix expected = Product(kMInverse, kM);
    for (double& v : expected) {
        v *= 3;
    }
    ExpectNear(engine.Final(), expected);

    EXPECT_EQ(engine.SetSaturation(3.5), 8);
    // At -1 each row becomes the same three weights, so every output channel gets the same grey.
    // Three equal rows make the matrix singular, and it is reported as not valid.
    ASSERT_EQ(engine.SetSaturation(-1), 0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(engine.SaturationMatrix()[3 * r], 0.299, 1e-12);
        EXPECT_NEAR(engine.SaturationMatrix()[3 * r + 1], 0.587, 1e-12);
        EXPECT_NEAR(engine.SaturationMatrix()[3 * r + 2], 0.114, 1e-12);
    }
    EXPECT_FALSE(engine.SaturationValid());
    ASSERT_EQ(engine.SetSaturation(0.5), 0);
    EXPECT_TRUE(engine.SaturationValid());
    engine.Select(0);
    // The balanced matrix acts on the colour first and the saturation on its result; the reverse
    // order would give another matrix.
    ExpectNear(engine.Final(), Product(engine.SaturationMatrix(), engine.Balanced()));
}

}  // namespace
}  // namespace vyk::driver
