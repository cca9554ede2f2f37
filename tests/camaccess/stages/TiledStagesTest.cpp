#include "../processing/PipelineFixture.h"

#include "camaccess/processing/DibFilters.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/Linearity.h"
#include "camaccess/processing/RawFactors.h"
#include "camaccess/processing/RawMatrix.h"
#include "camaccess/processing/Shading.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WhiteCorrection.h"
#include "camaccess/processing/WorkerPool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace vyk::lumbrix {
namespace {

using vyk::lumbrix::testing::TestImage;

constexpr std::uint32_t kWidth = 10;
constexpr std::uint32_t kHeight = 37;  // odd, and not a multiple of any tile count

// Everything a stage may read besides its images, on random data.
struct StageData {
    std::array<double, 9> matrix{1.1, -0.2, 0.1, -0.1, 1.2, -0.1, 0.05, -0.3, 1.25};
    std::vector<std::uint16_t> gains;
    std::vector<std::int16_t> offsets;
    LumxShadingData shading{};
    std::vector<double> tables = std::vector<double>(4 * 4096);
    LumxLinearity linearity{4, 4096, nullptr};
    DibLuts luts;

    StageData()
    {
        std::mt19937 random(7);
        for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) {
            gains.push_back(static_cast<std::uint16_t>(3000 + random() % 3000));
            offsets.push_back(static_cast<std::int16_t>(static_cast<int>(random() % 200) - 100));
        }
        shading.GainTable = gains.data();
        shading.DarkTable = offsets.data();
        shading.DimX = kWidth;
        shading.DimY = kHeight;
        shading.ShadingType = 1;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            tables[i] = static_cast<double>(i % 4096) * (1.0 + 0.1 * static_cast<double>(i / 4096));
        }
        linearity.Table = tables.data();
        luts.Resize(4096);
    }
    StepRecord Steps()
    {
        StepRecord steps{};
        steps.ShadingData = &shading;
        steps.MatrixData = matrix.data();
        steps.WindowWidth = kWidth;
        steps.WindowHeight = kHeight;
        steps.Binning = 1;
        const double bayer[4] = {1.2, 0.9, 1.5, 1.1};
        std::memcpy(steps.BayerFactors, bayer, sizeof bayer);
        const double colour[3] = {1.3, 1.0, 1.7};
        std::memcpy(steps.ColorFactors, colour, sizeof colour);
        return steps;
    }
};

TestImage RandomImage(std::uint32_t planes, std::uint32_t pattern)
{
    TestImage image = planes == 3 ? TestImage::Rgb(kWidth, kHeight, 12) : TestImage::Mono(kWidth, kHeight, 12);
    std::mt19937 random(planes * 10 + pattern);
    for (int p = 0; p < static_cast<int>(planes); ++p) {
        for (auto& v : image.Plane(p)) {
            v = static_cast<std::uint16_t>(random() % 4096);
        }
    }
    image.Record().CameraClass = pattern;
    return image;
}

// The output bytes of one run of the stage on a copy of the input; threads 1 runs whole.
template <class Stage>
std::vector<std::uint8_t> RunOnce(std::uint8_t threads, std::int32_t code, const TestImage& source, bool dib,
                                  StageData& data)
{
    // The pool goes first, so that no worker still holds the stage as its handler.
    auto pool = std::make_unique<WorkerPool>();
    auto owned = std::make_unique<Stage>(pool.get());
    Stage& stage = *owned;
    stage.SetThreadCount(threads);
    if constexpr (std::is_same_v<Stage, Linearity>) {
        stage.SetTables(&data.linearity, 0);
    }
    if constexpr (std::is_same_v<Stage, DibFilters>) {
        stage.SetLuts(&data.luts);
    }
    TestImage input(source);
    TestImage output = dib ? TestImage::Dib(kWidth, kHeight)
                           : (input.Record().Channels == 3 ? TestImage::Rgb(kWidth, kHeight, 12)
                                                            : TestImage::Mono(kWidth, kHeight, 12));
    TiledImage in, out;
    in.attach(&input.Record());
    out.attach(&output.Record());
    StepRecord steps = data.Steps();
    EXPECT_EQ(stage.Run(&in, &out, code, &steps, threads == 1), 0) << code << " at " << int{threads};
    pool.reset();
    std::vector<std::uint8_t> bytes;
    if (dib) {
        const auto* plane = static_cast<const std::uint8_t*>(output.Record().Plane);
        bytes.assign(plane, plane + DibSize(kWidth, kHeight));
    } else {
        for (int p = 0; p < static_cast<int>(input.Record().Channels); ++p) {
            const auto& plane = output.Plane(p);
            const auto* raw = reinterpret_cast<const std::uint8_t*>(plane.data());
            bytes.insert(bytes.end(), raw, raw + plane.size() * 2);
        }
    }
    return bytes;
}

template <class Stage>
void ExpectTiledAsWhole(std::int32_t code, const TestImage& input, bool dib = false)
{
    StageData data;
    const std::vector<std::uint8_t> whole = RunOnce<Stage>(1, code, input, dib, data);
    for (std::uint8_t threads = 2; threads <= 8; ++threads) {
        EXPECT_EQ(RunOnce<Stage>(threads, code, input, dib, data), whole) << "code " << code << ", " << int{threads}
                                                                           << " tiles";
    }
}

TEST(TiledStages, RawStagesGiveTheWholeRunsBytes)
{
    const TestImage mosaic = RandomImage(1, 2);
    for (const std::int32_t code : {1, 2}) {
        ExpectTiledAsWhole<RawFactors>(code, mosaic);
    }
    for (const std::int32_t code : {3, 4}) {
        ExpectTiledAsWhole<Shading>(code, mosaic);
    }
    for (const std::int32_t code : {28, 29}) {
        ExpectTiledAsWhole<Linearity>(code, mosaic);
    }
    for (const std::int32_t code : {32, 33}) {
        ExpectTiledAsWhole<RawMatrix>(code, mosaic);
    }
}

TEST(TiledStages, ColourAndDisplayStagesGiveTheWholeRunsBytes)
{
    const TestImage planes = RandomImage(3, 1);
    ExpectTiledAsWhole<WhiteCorrection>(10, planes);
    ExpectTiledAsWhole<DibFilters>(512, RandomImage(1, 0), true);
    ExpectTiledAsWhole<DibFilters>(513, RandomImage(1, 3), true);
    ExpectTiledAsWhole<DibFilters>(514, planes, true);
    ExpectTiledAsWhole<DibFilters>(515, planes, true);
}

}  // namespace
}  // namespace vyk::lumbrix
