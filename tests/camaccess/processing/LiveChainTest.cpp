// The live chain (raw factors, the facade's default colour interpolation, white correction, the
// colour matrix, the display bitmap) must give the same bitmap byte for byte at every worker
// count: tiles, seams and merges may change how a frame is computed, never what comes out.
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/StepRecord.h"
#include "camaccess/processing/ThreadCount.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace vyk::lumbrix {
namespace {

constexpr std::uint32_t kWidth = 322;
constexpr std::uint32_t kBits = 14;

// Tall enough that eight workers tile: three border heights per tile, the border covering
// twice the reach of the facade's default interpolation.
const std::uint32_t kHeight = [] {
    const std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
    return static_cast<std::uint32_t>(std::max(32, 2 * facade->GetMaxRand(2133)) * 3 * 8 + 6);
}();

std::vector<std::uint16_t> Mosaic()
{
    std::vector<std::uint16_t> samples(std::size_t{kWidth} * kHeight);
    std::mt19937 random(58);
    std::uniform_int_distribution<int> sample(0, (1 << kBits) - 1);
    for (auto& v : samples) {
        v = static_cast<std::uint16_t>(sample(random));
    }
    return samples;
}

// Two frames through one context, as live view runs them; the bitmap of the second.
std::vector<std::uint8_t> LiveBitmap(std::uint32_t workers, std::int32_t interpolation,
                                     const std::vector<std::uint16_t>& mosaic)
{
    SetProcessorCountOverride(workers);
    CBildverarbeitung context;
    LUMX_IMAGE input{};
    input.Plane = const_cast<std::uint16_t*>(mosaic.data());
    input.Channels = 1;
    input.Width = kWidth;
    input.Height = kHeight;
    input.BitsPerSample = kBits;
    input.CameraClass = 1;
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(DibSize(kWidth, kHeight)), 0);
    LUMX_IMAGE output{};
    output.Plane = dib.data();
    output.Channels = LUMX_CHANNELS_DIB;
    output.Width = kWidth;
    output.Height = kHeight;
    output.BitsPerSample = 8;
    std::array<double, 9> matrix = {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6};
    StepRecord steps{};
    const std::int32_t codes[] = {1, interpolation, 10, 15, 34};
    std::copy(std::begin(codes), std::end(codes), steps.Steps);
    steps.MatrixData = matrix.data();
    steps.WindowWidth = kWidth;
    steps.WindowHeight = kHeight;
    steps.Binning = 1;
    std::fill(std::begin(steps.BayerFactors), std::begin(steps.BayerFactors) + 4, 1.1);
    steps.ColorFactors[0] = 1.3;
    steps.ColorFactors[1] = 1.0;
    steps.ColorFactors[2] = 1.6;
    std::vector<std::uint8_t> display(std::size_t{1} << kBits);
    for (std::size_t i = 0; i < display.size(); ++i) {
        display[i] = static_cast<std::uint8_t>(i >> (kBits - 8));
    }
    context.SetDibLuts(display.data(), display.data(), display.data(), display.data(),
                       static_cast<std::int32_t>(display.size()));
    for (int frame = 0; frame < 2; ++frame) {
        std::fill(dib.begin(), dib.end(), 0);
        EXPECT_EQ(context.ProcessImage(input, steps, nullptr, output), 0) << "frame " << frame;
    }
    SetProcessorCountOverride(0);
    return dib;
}

TEST(LiveChain, EveryWorkerCountGivesTheOneWorkerBitmap)
{
    const std::vector<std::uint16_t> mosaic = Mosaic();
    // 8: the facade's live default; 30: the bilinear kernel.
    for (const std::int32_t interpolation : {8, 30}) {
        const std::vector<std::uint8_t> reference = LiveBitmap(1, interpolation, mosaic);
        ASSERT_NE(std::count(reference.begin(), reference.end(), 0), static_cast<std::ptrdiff_t>(reference.size()));
        for (const std::uint32_t workers : {2u, 5u, 8u}) {
            EXPECT_TRUE(LiveBitmap(workers, interpolation, mosaic) == reference)
                << "code " << interpolation << ", " << workers << " workers";
        }
    }
}

} // namespace
} // namespace vyk::lumbrix
