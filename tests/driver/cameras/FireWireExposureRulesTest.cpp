// The camera-free rules of the FireWire automatic exposure: offsets, the frame brightness by
// sample format, the history and the type-4 spike filter.
#include "driver/cameras/FireWireExposureRules.h"
#include "driver/cameras/EveryFourthSum.h"
#include "driver/cameras/IntegerHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace vyk::driver {
namespace {

TEST(FireWireExposureRules, OffsetsByTypeWithType20LikeTypes2And19)
{
    EXPECT_DOUBLE_EQ(ExposureOffset(0), 1.46);
    EXPECT_DOUBLE_EQ(ExposureOffset(1), 0.6);
    EXPECT_DOUBLE_EQ(ExposureOffset(4), 0.5);
    EXPECT_DOUBLE_EQ(ExposureOffset(10), 1.0);
    EXPECT_DOUBLE_EQ(ExposureOffset(18), 0.5);
    EXPECT_DOUBLE_EQ(ExposureOffset(19), 0.7773);
    EXPECT_DOUBLE_EQ(ExposureOffset(20), ExposureOffset(2));
    EXPECT_DOUBLE_EQ(ExposureOffset(21), 0.0);
    EXPECT_DOUBLE_EQ(ExposureOffset(-1), 0.0);
}

TEST(FireWireExposureRules, TheSearchExtrapolatesToFullScale)
{
    EXPECT_EQ(Interpolate({1, 1001}, {100, 300}, 4095), 19976);  // 1 + 1000 * 3995 / 200
    EXPECT_EQ(Interpolate({1, 1001}, {300, 300}, 4095), 1);
}

// A 16-bit plane whose every fourth sample (from the region's left edge) is 1600 and whose
// others are 4000, so that a mean over the wrong samples shows.
struct PlaneFrame {
    explicit PlaneFrame(uint32_t width, uint32_t height, int planes = 1)
    {
        for (int p = 0; p < planes; ++p) {
            samples.emplace_back(size_t(width) * height, uint16_t(4000));
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; x += 4) {
                    samples.back()[y * width + x] = uint16_t(1600 * (p + 1));
                }
            }
        }
        frame.Width = width;
        frame.Height = height;
        frame.BitsPerSample = 12;
        frame.Channels = uint32_t(planes);
        if (planes == 1) {
            frame.Plane = samples[0].data();
        } else {
            frame.Blue = samples[0].data();
            frame.Green = samples[1].data();
            frame.Red = samples[2].data();
        }
    }
    std::vector<std::vector<uint16_t>> samples;
    LUMX_IMAGE frame{};
};

TEST(FireWireExposureRules, BrightnessBySampleFormatOfTypeAndTransferCode)
{
    PlaneFrame mono(16, 4);
    const HistogramRegion whole{0, 0, 16, 4};
    struct Case {
        int32_t type;
        int32_t transferCode;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 100}, {1, 1, 100}, {5, 3, 100},   // 16-bit samples / 16
        {2, 0, 25},  {17, 1, 25}, {20, 3, 25},   // / 64
        {4, 0, 400},                             // / 4
        {0, 2, 1600}, {19, 2, 1600},             // as they are
        {7, 0, 0},   {16, 2, 0},  {0, 5, 0},     // not measured: a plane of 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeasureFrameBrightness(mono.frame, whole, c.type, c.transferCode), c.expected)
            << "type " << c.type << " code " << c.transferCode;
    }
    // Three planes: (blue + green + red + 1) / 3 of 100, 200 and 300.
    PlaneFrame colour(16, 4, 3);
    EXPECT_EQ(MeasureFrameBrightness(colour.frame, whole, 0, 0), 200u);
    colour.frame.Green = nullptr;
    EXPECT_EQ(MeasureFrameBrightness(colour.frame, whole, 0, 0), std::nullopt);
    // 8-bit samples.
    std::vector<uint8_t> bytes(16 * 4, 90);
    LUMX_IMAGE narrow = mono.frame;
    narrow.BitsPerSample = 8;
    narrow.Plane = bytes.data();
    EXPECT_EQ(MeasureFrameBrightness(narrow, whole, 0, 4), 90u);
}

// The wide form of the plane sum against the plain one: regions whose left edge and width leave
// every remainder of a 16-sample load, full-scale samples, rows of one sample.
TEST(FireWireExposureRules, PlaneSumFormsAgree)
{
    using gravimund::simd::Form;
    constexpr uint32_t kWidth = 83;
    std::vector<uint16_t> plane(size_t(kWidth) * 9);
    std::mt19937 random(4);
    for (uint16_t& s : plane) {
        s = random() % 3 == 0 ? 65535 : uint16_t(random());
    }
    for (int32_t left : {0, 1, 3, 5, 16}) {
        for (int32_t right : {left + 1, left + 15, left + 16, left + 17, left + 33, int32_t(kWidth)}) {
            const HistogramRegion r{left, 2, right, 9};
            EXPECT_EQ(SumEveryFourth16(Form::Avx2, plane.data(), kWidth, r),
                      SumEveryFourth16(Form::Plain, plane.data(), kWidth, r))
                << left << " " << right;
        }
    }
}

TEST(FireWireExposureRules, RegionsThatGiveNoBrightness)
{
    PlaneFrame mono(16, 4);
    // The region starts the sampling: from column 1 every sample read is 4000.
    EXPECT_EQ(MeasureFrameBrightness(mono.frame, {1, 0, 9, 4}, 0, 0), 250u);
    const HistogramRegion none[] = {
        {0, 0, 3, 4},    // narrower than 4: no divisor
        {0, 2, 16, 2},   // no rows
        {0, 0, 17, 4},   // beyond the frame
        {-1, 0, 8, 4},
        {8, 0, 4, 4},
    };
    for (const HistogramRegion& r : none) {
        EXPECT_EQ(MeasureFrameBrightness(mono.frame, r, 0, 0), std::nullopt) << r.left << "," << r.top << "," << r.right
                                                                             << "," << r.bottom;
    }
    LUMX_IMAGE missing = mono.frame;
    missing.Plane = nullptr;
    EXPECT_EQ(MeasureFrameBrightness(missing, {0, 0, 16, 4}, 0, 0), std::nullopt);
}

TEST(FireWireExposureRules, ABitmapIsSampledEveryFourthPixelOfEveryFourthRowFromTheBottom)
{
    constexpr uint32_t kWidth = 6;
    constexpr uint32_t kHeight = 6;
    constexpr size_t kStride = 20;  // 18 bytes rounded up to 4
    std::vector<uint8_t> bits(kStride * kHeight, 200);
    // Rows 0 and 4 from the bottom, the first and fifth rows in memory; pixels 0 and 4 of them.
    for (uint32_t row : {0u, 4u}) {
        for (uint32_t x : {0u, 4u}) {
            uint8_t* pixel = bits.data() + row * kStride + 3 * x;
            pixel[0] = 10;
            pixel[1] = 20;
            pixel[2] = 30;
        }
    }
    LUMX_IMAGE dib{};
    dib.Plane = bits.data();
    dib.Channels = uint32_t(LUMX_CHANNELS_DIB);
    dib.Width = kWidth;
    dib.Height = kHeight;
    dib.BitsPerSample = 8;
    // 4 pixels of 60 over 3 x ceil(6 / 4) x ceil(6 / 4).
    EXPECT_EQ(MeasureFrameBrightness(dib, {0, 0, 6, 6}, 0, 0), 20u);
    EXPECT_EQ(MeasureFrameBrightness(dib, {0, 0, 0, 6}, 0, 0), std::nullopt);
}

TEST(FireWireExposureRules, HistoryKeepsTheLast32Exposures)
{
    ExposureHistory history;
    history.Reset();
    EXPECT_EQ(history.Min(), 500u);
    history.Push(700);
    history.Push(90);
    EXPECT_EQ(history.Min(), 90u);
    for (int i = 0; i < 31; ++i) {
        history.Push(1000);
    }
    EXPECT_EQ(history.Min(), 90u) << "31 entries later";
    history.Push(1000);
    EXPECT_EQ(history.Min(), 1000u) << "32 entries later";
}

TEST(FireWireExposureRules, TheType4FilterReplacesAJumpByThePreviousMeasurement)
{
    Type4SpikeFilter filter;
    filter.Reset();
    double x = 0.4;
    uint32_t t = 1000;
    filter.Stabilise(x, t, false);
    EXPECT_EQ(t, 1000u) << "nothing to compare with";
    // Brightness per tick doubles: replaced by the first measurement.
    x = 0.8;
    t = 1000;
    filter.Stabilise(x, t, false);
    EXPECT_DOUBLE_EQ(x, 0.4);
    EXPECT_EQ(t, 1000u);
    // A dark frame is left alone.
    x = 0.01;
    t = 2000;
    filter.Stabilise(x, t, true);
    EXPECT_DOUBLE_EQ(x, 0.01);
    EXPECT_EQ(t, 2000u);
    // Two before: the previous ratio (0.01 / 2000) is below lo, the older (0.8 / 1000) above
    // the previous / 1.5: replaced by the previous.
    x = 0.4;
    t = 1000;
    filter.Stabilise(x, t, false);
    EXPECT_DOUBLE_EQ(x, 0.01);
    EXPECT_EQ(t, 2000u);
}

}  // namespace
}  // namespace vyk::driver
