/*
 * Renders synthetic chart scenes and checks them by statistics, since the samples carry noise.
 * Each test starts from the readout built by sensor, changes a field or two, and passes it to
 * render, which sizes the buffer and calls RenderScene. patchMean then averages a chart field, or
 * whole frames are compared sample by sample against a threshold. Together the tests cover
 * seeding, exposure, mosaic layout, colour, windowing, binning, drift and the refusal of a short
 * buffer.
 */
#include "platform/simulation/SceneRenderer.h"
#include "platform/simulation/SyntheticScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using vyk::simulation::ChartPatch;
using vyk::simulation::ChartPatches;
using vyk::simulation::kChannelSensitivity;
using vyk::simulation::Mosaic;
using vyk::simulation::Readout;
using vyk::simulation::RenderScene;
using vyk::simulation::Rgb;
using vyk::simulation::SampleCount;

// The readout covers the whole 640 x 480 sensor; a test that wants a window or binning changes its
// copy afterwards.
Readout sensor(Mosaic mosaic, int bits = 12)
{
    Readout r;
    r.sensorWidth = r.width = 640;
    r.sensorHeight = r.height = 480;
    r.bits = bits;
    r.mosaic = mosaic;
    r.exposureMs = 10;
    r.seed = 7;
    return r;
}

std::vector<std::uint16_t> render(const Readout& r)
{
    std::vector<std::uint16_t> samples(SampleCount(r));
    RenderScene(r, samples);
    return samples;
}

// Mean of one plane's samples inside a chart field, a margin away from its edges (the scene
// drifts by a few pixels).
double patchMean(const Readout& r, const std::vector<std::uint16_t>& samples, const ChartPatch& p, int plane = 0,
                 int parityX = -1, int parityY = -1)
{
    // Field edges are fractions of the sensor width on both axes, which is why top and bottom are
    // multiplied by the width too. The result is in sensor pixels and indexes the samples
    // directly, so r must be an unbinned full frame. A field has to exceed 16 pixels each way, or
    // the margins leave nothing to average.
    const int x0 = int(p.left * r.sensorWidth) + 8, x1 = int(p.right * r.sensorWidth) - 8;
    const int y0 = int(p.top * r.sensorWidth) + 8, y1 = int(p.bottom * r.sensorWidth) - 8;
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // A parity of -1 accepts both values; parityX 1 with parityY 0 keeps the odd columns
            // of the even rows.
            if ((parityX >= 0 && (x & 1) != parityX) || (parityY >= 0 && (y & 1) != parityY))
                continue;
            // Planes lie one after another, each width * height samples long.
            sum += samples[std::size_t(plane) * std::size_t(r.width) * std::size_t(r.height) +
                           std::size_t(y) * std::size_t(r.width) + std::size_t(x)];
            ++n;
        }
    return sum / n;
}

// Hue as an angle on the colour circle: pure red gives 0, green 120, and blue -120, which wraps to
// 240. Scaling all three channels alike changes nothing, so brightness drops out. Equal channels
// have no hue and come out as 0.
double hueDegrees(const Rgb& c)
{
    const double hue = std::atan2(std::sqrt(3.0) * (c[1] - c[2]), 2 * c[0] - c[1] - c[2]) * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

TEST(SceneRenderer, TheSameSeedGivesTheSameFrameAndAnotherSeedOtherNoise)
{
    Readout r = sensor(Mosaic::RGGB);
    const auto first = render(r);
    EXPECT_EQ(render(r), first);
    r.seed = 8;
    const auto other = render(r);
    EXPECT_NE(other, first);
    // Counts the positions where the two frames differ by more than 200. Fewer than 1 % may, that
    // is under 3072 of 307200 samples.
    const auto differing = std::inner_product(first.begin(), first.end(), other.begin(), 0L, std::plus<>(),
                                              [](int a, int b) { return std::abs(a - b) > 200 ? 1L : 0L; });
    EXPECT_LT(differing, long(first.size() / 100)) << "noise, not another scene";
}

TEST(SceneRenderer, ExposureScalesTheSignalUntilFullScale)
{
    Readout r = sensor(Mosaic::Mono);
    const ChartPatch& grey = ChartPatches()[21];  // a middle grey field
    // The dark level is 1 % of full scale, about 41 at 12 bits, and does not grow with exposure.
    // Left in, it would flatten the ratio: a signal of 400 doubling to 800 would read as 841 /
    // 441, or 1.91.
    const double dark = 0.01 * 4095;
    const double single = patchMean(r, render(r), grey) - dark;
    r.exposureMs = 20;
    const double twice = patchMean(r, render(r), grey) - dark;
    EXPECT_NEAR(twice / single, 2.0, 0.05);
    r.exposureMs = 1000;
    const auto saturated = render(r);
    EXPECT_EQ(*std::max_element(saturated.begin(), saturated.end()), 4095);
    EXPECT_NEAR(patchMean(r, saturated, ChartPatches()[18]), 4095, 1) << "the white field clips";
}

TEST(SceneRenderer, TheDefaultLookIsNeitherDarkNorSaturated)
{
    Readout r = sensor(Mosaic::GRBG);
    r.exposureMs = 20;
    const auto samples = render(r);
    double mean = 0;
    for (std::uint16_t s : samples)
        mean += s;
    // Dividing by the full scale of 4095 as well turns the mean into a fraction from 0 to 1.
    mean /= double(samples.size()) * 4095;
    EXPECT_GT(mean, 0.2);
    EXPECT_LT(mean, 0.8);
}

struct MosaicCase {
    Mosaic mosaic;
    int redX, redY;  // parity of the red sites
};

class MosaicSites : public testing::TestWithParam<MosaicCase> {};

TEST_P(MosaicSites, TheRedFieldIsBrightOnTheRedSitesOnly)
{
    const MosaicCase c = GetParam();
    const Readout r = sensor(c.mosaic);
    const auto samples = render(r);
    const ChartPatch& red = ChartPatches()[14];
    const double onRed = patchMean(r, samples, red, 0, c.redX, c.redY);
    // Blue sits diagonally opposite red in the 2 x 2 cell, so flipping both parities finds it: for
    // GRBG, red is at (1, 0) and blue at (0, 1).
    const double onBlue = patchMean(r, samples, red, 0, 1 - c.redX, 1 - c.redY);
    EXPECT_GT(onRed, 3 * onBlue);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MosaicSites,
                         testing::Values(MosaicCase{Mosaic::RGGB, 0, 0}, MosaicCase{Mosaic::GRBG, 1, 0},
                                         MosaicCase{Mosaic::GBRG, 0, 1}, MosaicCase{Mosaic::BGGR, 1, 1}));

TEST(SceneRenderer, EveryChartFieldKeepsItsHueOnceTheChannelSensitivityIsBalanced)
{
    const Readout r = sensor(Mosaic::Rgb);
    const auto samples = render(r);
    const auto patches = ChartPatches();
    for (std::size_t i = 0; i < 18; ++i) {  // the chromatic fields; the last row is grey
        Rgb seen{};
        // The dark level has to go before the division; divided by unequal sensitivities, it would
        // turn into a tint and shift the hue.
        for (int c = 0; c < 3; ++c)
            seen[std::size_t(c)] = (patchMean(r, samples, patches[i], c) - 0.01 * 4095) / kChannelSensitivity[c];
        const double difference = std::fabs(hueDegrees(seen) - hueDegrees(patches[i].colour));
        // Takes the shorter way round the circle: hues of 359 and 2 differ by 357, which counts as
        // 3.
        EXPECT_LT(std::min(difference, 360 - difference), 8.0) << "field " << i;
    }
    // Unbalanced, white looks green: there is something for a white balance to do.
    const double white = patchMean(r, samples, patches[18], 1);
    EXPECT_GT(white, patchMean(r, samples, patches[18], 0) * 1.1);
    EXPECT_GT(white, patchMean(r, samples, patches[18], 2) * 1.1);
}

TEST(SceneRenderer, AWindowAndABinnedFrameShowTheMatchingPartOfTheScene)
{
    const Readout full = sensor(Mosaic::Mono);
    const auto whole = render(full);
    // Maps each sample of the part to its sensor position and averages the absolute difference
    // from the full frame there. dx and dy shift that position, and the shifted one must still lie
    // inside the full frame.
    const auto meanDifference = [&](const Readout& part, int dx, int dy) {
        const auto samples = render(part);
        double sum = 0;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const int sx = part.left + x * part.stepX + dx, sy = part.top + y * part.stepY + dy;
                sum += std::abs(int(samples[std::size_t(y * part.width + x)]) - int(whole[std::size_t(sy * full.width + sx)]));
            }
        return sum / (part.width * part.height);
    };
    Readout window = full;
    window.left = 200;
    window.top = 90;
    window.width = 240;
    window.height = 180;
    EXPECT_LT(meanDifference(window, 0, 0), 60);
    EXPECT_GT(meanDifference(window, 37, 0), 200) << "the comparison sees a misplaced window";
    Readout binned = full;
    binned.width = 320;
    binned.height = 240;
    binned.stepX = binned.stepY = 2;
    // Each binned sample stands for a 2 x 2 block but is compared with one pixel of it, the lower
    // right, so the limit is looser than for the window. The last sample maps to 319 * 2 + 1 =
    // 639, still inside the frame.
    EXPECT_LT(meanDifference(binned, 1, 1), 120);
}

TEST(SceneRenderer, TheSceneDriftsSlowly)
{
    Readout r = sensor(Mosaic::Mono);
    const auto still = render(r);
    r.seconds = 3;
    const auto later = render(r);
    // The step of 400 is twice the one used for the seed comparison, so noise alone should rarely
    // reach it; more than 1536 samples must.
    const auto moved = std::inner_product(still.begin(), still.end(), later.begin(), 0L, std::plus<>(),
                                          [](int a, int b) { return std::abs(a - b) > 400 ? 1L : 0L; });
    EXPECT_GT(moved, long(still.size() / 200)) << "edges moved";
}

TEST(SceneRenderer, AShortSpanIsLeftAlone)
{
    const Readout r = sensor(Mosaic::Rgb, 8);
    EXPECT_EQ(SampleCount(r), 3u * 640 * 480);
    // One sample too few for three planes. The filler lies far above 255, the most an 8-bit sample
    // can hold, so any rendered value would show.
    std::vector<std::uint16_t> samples(SampleCount(r) - 1, 0xABCD);
    RenderScene(r, samples);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::uint16_t s) { return s == 0xABCD; }));
}

}  // namespace
