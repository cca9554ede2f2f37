// The FireWire camera's colour-matrix and focus features.
#include "driver/cameras/Cam1394BasicColorMatrix.h"
#include "driver/cameras/Cam1394BasicFocus.h"
#include "driver/cameras/LumxBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vyk::driver {
namespace {

ColorMatrix Multiply(const ColorMatrix& a, const ColorMatrix& b)
{
    ColorMatrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                out[size_t(r * 3 + c)] += a[size_t(r * 3 + k)] * b[size_t(k * 3 + c)];
            }
        }
    }
    return out;
}

// M' is the stored inverse of M to six places, so an unbalanced matrix comes back near itself.
void ExpectNear(const ColorMatrix& actual, const ColorMatrix& expected, double tolerance)
{
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
    }
}

class ColorMatrixFeature : public ::testing::Test {
protected:
    int32_t type_ = 0;
    int liveUpdates_ = 0;
    Cam1394BasicColorMatrix matrix_{[this] { return type_; }, [this] {
                                        ++liveUpdates_;
                                        return 11;
                                    }};
};

TEST_F(ColorMatrixFeature, ABalanceSelectsTheIdentitySourceOnlyWhenItChangesSomething)
{
    matrix_.Initialize();
    const double none[3] = {0, 0, 0};
    EXPECT_EQ(matrix_.SetColorBalance(none, 1), 0);
    EXPECT_FALSE(matrix_.IsMatrixSelected());
    const double half[3] = {0.5, 0, 0};
    EXPECT_EQ(matrix_.SetColorBalance(half, 1), 0) << "no live acquisition counts as done";
    EXPECT_EQ(matrix_.Engine().Selected(), 4);
    const ColorMatrix m{0.485107, 0.348884, 0.130221, 0.250127, 0.6978, 0.052083, 0.022741, 0.116288, 0.685875};
    const ColorMatrix mInverse{2.755098, -1.306853, -0.423846, -0.99332, 1.922614, 0.042595, 0.077068, -0.282645, 1.464822};
    const ColorMatrix d{std::sqrt(3.0), 0, 0, 0, 1, 0, 0, 0, 1};
    const ColorMatrix expected = Multiply(Multiply(mInverse, d), m);
    const auto final = matrix_.FinalMatrix();
    ExpectNear(final.matrix, expected, 1e-12);
    EXPECT_TRUE(final.inverseValid);
    EXPECT_EQ(matrix_.SetColorBalance(none, 1), 0);
    EXPECT_FALSE(matrix_.IsMatrixSelected()) << "the identity source without a correction is dropped";
    const double outside[3] = {0, 1.5, 0};
    EXPECT_EQ(matrix_.SetColorBalance(outside, 1), 8);
    EXPECT_EQ(liveUpdates_, 3);
}

TEST_F(ColorMatrixFeature, SaturationAndItsControlRecord)
{
    EXPECT_EQ(matrix_.SetSaturation(-1), 0);
    EXPECT_FALSE(matrix_.Engine().SaturationValid()) << "grey rows are singular";
    EXPECT_EQ(matrix_.SetSaturation(3.5), 8);
    EXPECT_EQ(matrix_.SetSaturation(3), 0) << "saturation reaches 3";
    EXPECT_EQ(matrix_.ActivateSaturationControl(nullptr), 8);
    const puxSaturation tooMuch{1, 3.5};
    EXPECT_EQ(matrix_.ActivateSaturationControl(&tooMuch), 8);
    const puxSaturation off{0, 3.5};
    EXPECT_EQ(matrix_.ActivateSaturationControl(&off), 0);
    EXPECT_EQ(matrix_.Engine().Saturation(), 0.0) << "switched off whatever the value";
}

TEST_F(ColorMatrixFeature, AUserMatrixLeavesAnotherSelectionInUse)
{
    type_ = 2;
    matrix_.Initialize();
    std::array<ColorMatrix, 3> builtIn;
    ASSERT_TRUE(FireWireBuiltInMatrices(19, builtIn)) << "type 19 takes type 2's";
    EXPECT_EQ(matrix_.Engine().Source(1), builtIn[1]);
    EXPECT_FALSE(FireWireBuiltInMatrices(3, builtIn));
    matrix_.SelectMatrix(1);
    const double user[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    EXPECT_EQ(matrix_.SetColorMatrix(user), 0);
    EXPECT_EQ(matrix_.Engine().Selected(), 1);
    ExpectNear(matrix_.FinalMatrix().matrix, matrix_.Engine().Source(1), 1e-5);
    EXPECT_EQ(liveUpdates_, 0) << "only a selected user matrix goes to the live acquisition";
    double back[9] = {};
    matrix_.GetColorMatrix(back);
    EXPECT_EQ(back[4], 2.0);
    matrix_.SelectMatrix(3);
    EXPECT_EQ(matrix_.SetColorMatrix(user), 0);
    EXPECT_NEAR(matrix_.FinalMatrix().matrix[0], 2.0, 1e-5);
    EXPECT_EQ(liveUpdates_, 1);
    matrix_.ResetColorMatrix();
    matrix_.GetColorMatrix(back);
    EXPECT_EQ(back[4], 1.0);
}

struct ChartCall {
    int32_t chart, patches, reference, space;
    const double* reference_xyz;
    const double* samples;
};
ChartCall gChart;
int32_t gChartResult = 0;
int32_t ScriptedComputeColorMatrix9(int32_t chart, const double* xyz, const double* samples, int32_t patches,
                                    int32_t reference, int32_t space, double* matrix, double* statistics)
{
    gChart = {chart, patches, reference, space, xyz, samples};
    for (int i = 0; i < 9; ++i) {
        matrix[i] = i;
    }
    statistics[0] = 0.5;
    return gChartResult;
}

TEST_F(ColorMatrixFeature, CalibrationThroughTheCameraAccessLibrary)
{
    LumxRow& row = lumx::Rows()[lumx::ComputeColorMatrix9];
    const auto saved = row.entry.load();
    row.entry.store(reinterpret_cast<void (*)()>(&ScriptedComputeColorMatrix9));
    std::vector<double> samples(72, 0.25);
    double out[9] = {};
    double errors[3] = {};
    EXPECT_EQ(matrix_.CalibrateColors(2, samples.data(), out, errors), 0);
    EXPECT_EQ(gChart.chart, 1);
    EXPECT_EQ(gChart.reference_xyz, nullptr);
    EXPECT_EQ(gChart.samples, samples.data());
    EXPECT_EQ(gChart.patches, 24);
    EXPECT_EQ(gChart.reference, 3);
    EXPECT_EQ(gChart.space, 2);
    EXPECT_EQ(out[8], 8.0);
    EXPECT_EQ(errors[0], 0.5);
    EXPECT_EQ(matrix_.Engine().Source(3), kIdentityMatrix) << "the camera's matrices stay";
    gChartResult = 3;
    double untouched[9] = {7};
    EXPECT_EQ(matrix_.CalibrateColors(2, samples.data(), untouched, errors), 8);
    EXPECT_EQ(untouched[0], 7.0);
    gChartResult = 0;
    row.entry.store(saved);
}

class FocusFeature : public ::testing::Test {
protected:
    static void Record(int32_t value, intptr_t user)
    {
        reported = value;
        reportedUser = user;
    }
    static inline int32_t reported = 0;
    static inline intptr_t reportedUser = 0;

    int32_t Arm(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        const Cam1394BasicFocus::Record record{&Record, left, top, right, bottom, 1, 1, 1};
        return focus_.SetFocusCallback(&record, 42);
    }
    static LUMX_IMAGE Grey(void* plane, uint32_t width, uint32_t height, uint32_t bits)
    {
        LUMX_IMAGE image{};
        image.Plane = plane;
        image.Channels = 1;
        image.Width = width;
        image.Height = height;
        image.BitsPerSample = bits;
        return image;
    }
    Cam1394BasicFocus focus_;
};

// 99 x 99 pixels are measured; the one-per-cent tail b = 98 takes exactly the 98 dark pixels
// of row 0 as the low level (10), so the range is 90 and the 99 differences of +90 form the
// upper tail: (99 x 8100 / 19602) x 255 / 8100 = 1. With b = 100 the range would be 255 and
// the value 0.
TEST_F(FocusFeature, AHundredByHundredRegionUsesNinetyEightPixelTails)
{
    std::vector<uint8_t> plane(101 * 101, 100);
    std::fill(plane.begin(), plane.begin() + 98, 10);
    ASSERT_EQ(Arm(0, 0, 100, 100), 0);
    EXPECT_EQ(focus_.MeasureFocus(Grey(plane.data(), 101, 101, 8), {false, 4, 0}), 1);
    focus_.NotifyFocus();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(reportedUser, 42);
}

TEST_F(FocusFeature, RefusalsAndEmptyRegions)
{
    std::vector<uint8_t> plane(64 * 64, 0);
    const LUMX_IMAGE image = Grey(plane.data(), 64, 64, 8);
    EXPECT_EQ(focus_.MeasureFocus(image, {false, 4, 0}), -2) << "no callback";
    EXPECT_EQ(focus_.SetFocusCallback(nullptr, 1), 8);
    EXPECT_EQ(Arm(10, 10, 10, 20), 34) << "width 0";
    EXPECT_EQ(focus_.MeasureFocus(image, {false, 4, 0}), -1);
    EXPECT_EQ(Arm(0, 0, 65, 10), 0);
    EXPECT_EQ(focus_.MeasureFocus(image, {false, 4, 0}), -1) << "outside the image";
    EXPECT_EQ(Arm(0, 0, 64, 64), 0);
    EXPECT_EQ(focus_.MeasureFocus(image, {true, 4, 0}), -2) << "aborting";
    focus_.ClearFocusCallback();
    reported = 5;
    focus_.NotifyFocus();
    EXPECT_EQ(reported, 5) << "no callback, no report";
}

// A pattern with edges so the measure is not trivial.
template <class T>
std::vector<T> Pattern(uint32_t width, uint32_t height, int shift)
{
    std::vector<T> plane(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            plane[size_t(y) * width + x] = T(((x / 4 + y / 3) % 2 ? 200 : 30 + (x * 7 + y) % 40) << shift);
        }
    }
    return plane;
}

TEST_F(FocusFeature, SampleDepthsReduceToEightBits)
{
    ASSERT_EQ(Arm(2, 2, 40, 30), 0);
    auto bytes = Pattern<uint8_t>(48, 32, 0);
    const int32_t reference = focus_.MeasureFocus(Grey(bytes.data(), 48, 32, 8), {false, 4, 0});
    ASSERT_GT(reference, 0);
    const struct {
        uint32_t bits;
        int shift;
        int32_t transfer;
    } depths[] = {{8, 0, 0}, {10, 2, 0}, {12, 4, 0}, {14, 6, 0}, {16, 0, 2}};
    for (const auto& d : depths) {
        auto words = Pattern<uint16_t>(48, 32, d.shift);
        EXPECT_EQ(focus_.MeasureFocus(Grey(words.data(), 48, 32, d.bits), {false, d.transfer, 0}), reference)
            << d.bits << " bits";
    }
    // Unshifted samples above 255 are clamped rather than counted outside the histogram.
    std::vector<uint16_t> bright(48 * 32, 4000);
    EXPECT_EQ(focus_.MeasureFocus(Grey(bright.data(), 48, 32, 16), {false, 2, 0}), 0);
}

TEST_F(FocusFeature, ColourPlanesAndBitmapsTakeTheLargestChannel)
{
    auto sharp = Pattern<uint8_t>(48, 32, 0);
    std::vector<uint8_t> flat(48 * 32, 90);
    LUMX_IMAGE colour = Grey(nullptr, 48, 32, 8);
    colour.Channels = 3;
    colour.Blue = flat.data();
    colour.Green = sharp.data();
    colour.Red = flat.data();
    ASSERT_EQ(Arm(2, 2, 40, 30), 0);
    const int32_t green = focus_.MeasureFocus(Grey(sharp.data(), 48, 32, 8), {false, 4, 0});
    EXPECT_EQ(focus_.MeasureFocus(colour, {false, 4, 0}), green);
    const Cam1394BasicFocus::Record noGreen{&Record, 2, 2, 40, 30, 1, 0, 1};
    focus_.SetFocusCallback(&noGreen, 0);
    EXPECT_LT(focus_.MeasureFocus(colour, {false, 4, 0}), green) << "the green plane is not measured";

    // A bitmap of 48 x 32 pixels, rows of 144 bytes; only the green bytes carry the pattern.
    std::vector<uint8_t> dib(144 * 32, 90);
    for (size_t y = 0; y < 32; ++y) {
        for (size_t x = 0; x < 48; ++x) {
            dib[y * 144 + x * 3 + 1] = sharp[(31 - y) * 48 + x];
        }
    }
    LUMX_IMAGE bitmap = Grey(dib.data(), 48, 32, 8);
    bitmap.Channels = LUMX_CHANNELS_DIB;
    ASSERT_EQ(Arm(2, 2, 40, 30), 0);
    EXPECT_GT(focus_.MeasureFocus(bitmap, {false, 4, 0}), 0);
    EXPECT_EQ(focus_.MeasureFocus(bitmap, {false, 4, 3}), 0) << "type 3 measures the first (flat) channel only";
}

}  // namespace
}  // namespace vyk::driver
