#include "camaccess/processing/Colorinterpolation.h"
#include "camaccess/processing/DemosaicBilinear.h"
#include "camaccess/processing/DemosaicBinned.h"
#include "camaccess/processing/DemosaicColourDifference.h"
#include "camaccess/processing/DemosaicRow.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WorkerPool.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/demosaic/KernelForm.h"
#include "imaging/facade/CCAP_Binning.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include "DemosaicTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vyk::lumbrix {
namespace {

using test::ColourPlanes;
using test::RandomMosaic;

// A one-plane mosaic with its record.
struct MosaicImage {
    MosaicImage(std::int32_t w, std::int32_t h, std::uint32_t pattern, std::uint32_t seed, std::uint32_t bits = 14)
        : samples(RandomMosaic(w, h, static_cast<std::int32_t>(bits), seed))
    {
        record.Plane = samples.data();
        record.Channels = 1;
        record.Width = static_cast<std::uint32_t>(w);
        record.Height = static_cast<std::uint32_t>(h);
        record.BitsPerSample = bits;
        record.CameraClass = pattern;
        record.Attribute1 = 7;
        record.Attribute2 = 9;
        record.Ticks = 1234;
    }
    std::vector<std::uint16_t> samples;
    alignas(8) LUMX_IMAGE record{};
};

// Three output planes with their record.
struct ColourImage {
    ColourImage(std::int32_t w, std::int32_t h) : planes(w, h)
    {
        record.Red = planes.red.data();
        record.Green = planes.green.data();
        record.Blue = planes.blue.data();
        record.Channels = 3;
        record.Width = static_cast<std::uint32_t>(w);
        record.Height = static_cast<std::uint32_t>(h);
        record.BitsPerSample = 16;
    }
    ColourPlanes planes;
    alignas(8) LUMX_IMAGE record{};
};

StepRecord Window(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t step = 1)
{
    StepRecord steps{};
    steps.WindowX = x;
    steps.WindowY = y;
    steps.WindowWidth = w;
    steps.WindowHeight = h;
    steps.Binning = step;
    return steps;
}

// The stage on its own pool, set up as the pipeline does before each run.
struct StageContext {
    explicit StageContext(std::uint8_t threads = 1)
        : pool(std::make_unique<WorkerPool>()), stage(std::make_unique<Colorinterpolation>(pool.get()))
    {
        stage->SetThreadCount(threads);
    }
    ~StageContext()
    {
        pool.reset();
        stage.reset();
    }
    std::int32_t Run(MosaicImage& input, ColourImage& output, std::int32_t code, StepRecord steps,
                     std::int32_t options = 0x101, std::int32_t binning = 0, std::int32_t mode = 0, bool whole = true)
    {
        stage->SetAlgorithm(binning);
        stage->SetMode(mode);
        stage->SetOptions(options);
        in.attach(&input.record);
        out.attach(&output.record);
        lastSteps = steps;
        return stage->Run(&in, &out, code, &lastSteps, whole);
    }

    std::unique_ptr<WorkerPool> pool;
    std::unique_ptr<Colorinterpolation> stage;
    TiledImage in, out;
    StepRecord lastSteps{};
};

// The facade's matrices over a mosaic and an output.
struct Matrices {
    Matrices(MosaicImage& input, ColourImage& output)
    {
        mosaic.Init(static_cast<int>(input.record.Height), static_cast<int>(input.record.Width), input.samples.data());
        const int rows = static_cast<int>(output.record.Height);
        const int cols = static_cast<int>(output.record.Width);
        red.Init(rows, cols, output.planes.red.data());
        green.Init(rows, cols, output.planes.green.data());
        blue.Init(rows, cols, output.planes.blue.data());
    }
    CI2Matrix mosaic, red, green, blue;
};

ColourImage FacadeInterpolation(ZaleqInterpolationsInterface& facade, MosaicImage& input, std::int32_t algorithm,
                                std::int32_t offset, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                int* answer = nullptr)
{
    ColourImage direct(w, h);
    Matrices m(input, direct);
    CBereich_Offset region;
    region.Init2(x, y, x + w - 1, y + h - 1, offset);
    const int result = facade.Interpolate(algorithm, &region, &m.mosaic, &m.red, &m.green, &m.blue);
    if (answer) {
        *answer = result;
    }
    return direct;
}

ColourPlanes Bilinear(std::int32_t layout, const std::vector<std::uint16_t>& mosaic, std::int32_t w, std::int32_t h)
{
    ColourPlanes planes(w, h);
    DemosaicBilinearImage(layout, mosaic.data(), w, h, 14, planes.red.data(), planes.green.data(), planes.blue.data());
    return planes;
}

TEST(Colorinterpolation, RegionOffsetsOfTheColourMaskCodes)
{
    EXPECT_EQ(BayerRegionOffset(1), 1);
    EXPECT_EQ(BayerRegionOffset(2), 0);
    EXPECT_EQ(BayerRegionOffset(3), 2);
    EXPECT_EQ(BayerRegionOffset(4), 3);
    EXPECT_EQ(BayerRegionOffset(0), 1);
    EXPECT_EQ(BayerRegionOffset(9), 1);
}

TEST(Colorinterpolation, BilinearCodeOnTheWholeImageAndItsRecords)
{
    StageContext context;
    MosaicImage input(40, 32, 3, 1);
    ColourImage output(40, 32);
    ASSERT_EQ(context.Run(input, output, 30, Window(0, 0, 40, 32)), 0);
    EXPECT_TRUE(output.planes == Bilinear(2, input.samples, 40, 32));
    EXPECT_EQ(output.record.CameraClass, 3U);
    EXPECT_EQ(output.record.Attribute1, 7U);
    EXPECT_EQ(output.record.Attribute2, 9U);
    EXPECT_EQ(output.record.BitsPerSample, 14U);
    EXPECT_EQ(output.record.Ticks, 1234U);
    EXPECT_EQ(output.record.ColourFlag, 1U);
    EXPECT_EQ(context.lastSteps.WindowWidth, 40);
    EXPECT_EQ(context.lastSteps.WindowHeight, 32);
    EXPECT_EQ(context.lastSteps.Binning, 1);
}

TEST(Colorinterpolation, KernelCodesDemosaicTheirWindow)
{
    // A window at (5, 3) starts at (4, 2): the rows are read at the input's stride from there.
    MosaicImage input(64, 48, 1, 2);
    for (const std::int32_t code : {30, 31}) {
        StageContext context;
        ColourImage output(40, 36);
        ASSERT_EQ(context.Run(input, output, code, Window(5, 3, 40, 36)), 0);
        std::vector<std::uint16_t> window;
        for (std::int32_t y = 2; y < 38; ++y) {
            window.insert(window.end(), input.samples.begin() + y * 64 + 4, input.samples.begin() + y * 64 + 44);
        }
        ColourPlanes expected(40, 36);
        (code == 30 ? DemosaicBilinearImage : DemosaicColourDifferenceImage)(
            0, window.data(), 40, 36, 14, expected.red.data(), expected.green.data(), expected.blue.data());
        EXPECT_TRUE(output.planes == expected) << code;
    }
}

TEST(Colorinterpolation, WindowStepRunsTheBinnedKernel)
{
    StageContext context;
    MosaicImage input(40, 30, 4, 3);
    ColourImage output(10, 8);
    ASSERT_EQ(context.Run(input, output, 30, Window(0, 0, 40, 30, 4)), 0);
    ColourPlanes expected(10, 8);
    DemosaicBinned(3, input.samples.data(), 40, 14, 0, 0, 40, 30, 4, 4, expected.red.data(), expected.green.data(),
                   expected.blue.data(), 10);
    EXPECT_TRUE(output.planes == expected);
}

TEST(Colorinterpolation, SmallAndCorruptImagesStayInsideTheirPlanes)
{
    // Pattern code 0 reads as GRBG; an 8 × 8 colour-difference image takes the bilinear kernel.
    StageContext context;
    MosaicImage input(8, 8, 0, 4);
    ColourImage output(8, 8);
    ASSERT_EQ(context.Run(input, output, 31, Window(0, 0, 8, 8)), 0);
    EXPECT_TRUE(output.planes == Bilinear(0, input.samples, 8, 8));
    MosaicImage line(9, 1, 5, 4);
    ColourImage lineOut(9, 1);
    EXPECT_EQ(context.Run(line, lineOut, 30, Window(0, 0, 9, 1)), 0);
}

TEST(Colorinterpolation, FailuresGiveTwo)
{
    StageContext context;
    MosaicImage input(32, 32, 1, 5);
    ColourImage output(32, 32);
    ColourImage small(30, 32);
    EXPECT_EQ(context.Run(input, small, 30, Window(0, 0, 32, 32)), 2) << "output too small";
    EXPECT_EQ(context.Run(input, output, 30, Window(4, 0, 32, 32)), 2) << "window leaves the input";
    MosaicImage mono(32, 32, 1, 5);
    ColourImage notColour(32, 32);
    notColour.record.Channels = 1;
    notColour.record.Plane = notColour.planes.red.data();
    EXPECT_EQ(context.Run(mono, notColour, 30, Window(0, 0, 32, 32)), 2) << "output of one plane";
}

// The stage's planes against job 0's facade object called directly on the same region.
TEST(Colorinterpolation, FacadeCodesMatchTheFacade)
{
    struct Case {
        std::int32_t code;
        std::int32_t binning;
        std::uint32_t pattern;
        std::int32_t algorithm;
    };
    const Case cases[] = {{7, 0, 1, 2018},  {7, 2, 1, 2018},  {7, 4, 2, 2018},  {7, 17, 4, 2018},
                          {8, 0, 1, 2133},  {44, 0, 3, 2019}, {45, 0, 1, 2020}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " binning " + std::to_string(c.binning));
        StageContext context;
        MosaicImage input(48, 40, c.pattern, 6);
        ColourImage output(44, 36);
        ASSERT_EQ(context.Run(input, output, c.code, Window(2, 4, 44, 36), 0x101, c.binning), 0);
        const ColourImage direct = FacadeInterpolation(*context.stage->Facade(0), input, c.algorithm,
                                                       BayerRegionOffset(static_cast<std::int32_t>(c.pattern)), 2,
                                                       4, 44, 36);
        EXPECT_TRUE(output.planes == direct.planes);
    }
}

// The binned frame's colour planes are a third of its width (the columns thinned by the factor).
TEST(Colorinterpolation, OddBinningFactorUsesTheBinningStep)
{
    StageContext context;
    MosaicImage input(48, 36, 1, 7);
    ColourImage output(16, 36);
    ASSERT_EQ(context.Run(input, output, 7, Window(0, 0, 48, 36), 0x101, 3), 0);
    ColourImage direct(16, 36);
    CCAP_Binning binning(context.stage->Facade(0));
    binning.BinningPrm[0] = 3;
    binning.BinningPrm[1] = 0;
    binning.BinningPrm[2] = 1;
    binning.BinningPrm[3] = 1;
    binning.BinningPrm[4] = 2;
    binning.Interpolate(48, 36, 1, input.samples.data(), 16, 36, direct.planes.red.data(), direct.planes.green.data(),
                        direct.planes.blue.data());
    EXPECT_TRUE(output.planes == direct.planes);
    EXPECT_NE(std::count(output.planes.green.begin(), output.planes.green.end(), 0), 16 * 36) << "colour came out";
}

TEST(Colorinterpolation, BorderRepairOptions)
{
    const std::int32_t w = 48;
    const std::int32_t h = 40;
    MosaicImage input(w, h, 1, 8);
    for (const std::int32_t code : {7, 8}) {
        StageContext context;
        ColourImage repaired(w, h);
        ASSERT_EQ(context.Run(input, repaired, code, Window(0, 0, w, h), 0x102), 0);
        ColourImage expected = FacadeInterpolation(*context.stage->Facade(0), input, code == 8 ? 2133 : 2018, 1, 0,
                                                   0, w, h);
        const std::int32_t lines = code == 8 ? 26 : 6;
        RedoDemosaicBorders(0, input.samples.data(), w, h, 14, 0, 1, 1, expected.planes.red.data(),
                            expected.planes.green.data(), expected.planes.blue.data(), w, h,
                            {lines, lines, lines, lines});
        EXPECT_TRUE(repaired.planes == expected.planes) << code;
        // 0x201 repairs only in readout modes: the plain path gives the facade's planes.
        ColourImage plain(w, h);
        ASSERT_EQ(context.Run(input, plain, code, Window(0, 0, w, h), 0x201), 0);
        const ColourImage facade = FacadeInterpolation(*context.stage->Facade(0), input, code == 8 ? 2133 : 2018, 1,
                                                       0, 0, w, h);
        EXPECT_TRUE(plain.planes == facade.planes) << code;
    }
}

// The readout modes that run a HighFrame demosaicing entry of the facade: sampling factors, the
// entry with its code, the output width of a window width and the border repair counts.
using Interpolation = int (ZaleqInterpolationsInterface::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*,
                                                            CI2Matrix*, CI2Matrix*);
struct ReadoutCase {
    std::int32_t mode, xFactor, rowFactor, algorithm;
    Interpolation interpolation;
    std::int32_t (*outWidth)(std::int32_t);
    bool repairs;
    BorderCounts borders;
};
// The resampling modes write fixed output sizes (those of a 1536-column window): 614 or 306
// columns for one output row per input row, 1228 × 932 and 614 × 466 for two.
struct ResamplingCase {
    std::int32_t mode, algorithm;
    Interpolation interpolation;
    // The output columns of each group of ten mosaic columns, and the groups the kernel reads past
    // the ones it fills.
    std::int32_t outWidth, outHeight, columnsPerGroup, groupsAhead;
};
const ResamplingCase kResamplingModes[] = {
    {9, 3014, &ZaleqInterpolationsInterface::HFInterpolate_10_4__1_1, 614, 0, 4, 0},
    {10, 3015, &ZaleqInterpolationsInterface::HFInterpolate_10_8__1_2, 1228, 932, 8, 1},
    {11, 3014, &ZaleqInterpolationsInterface::HFInterpolate_10_2__1_1, 306, 0, 2, 0},
    {12, 3015, &ZaleqInterpolationsInterface::HFInterpolate_10_4__1_2, 614, 466, 4, 0},
};
constexpr BorderCounts kSingle = {8, 8, 8, 8};
const ReadoutCase kFacadeModes[] = {
    {1, 6, 1, 3014, &ZaleqInterpolationsInterface::HFInterpolateA12, [](std::int32_t w) { return w / 6; }, true,
     kSingle},
    {2, 3, 2, 3015, &ZaleqInterpolationsInterface::HFInterpolateB12, [](std::int32_t w) { return w / 3; }, true,
     {12, 12, 6, 7}},
    {3, 8, 1, 3014, &ZaleqInterpolationsInterface::HFInterpolateA16, [](std::int32_t w) { return w / 8; }, true,
     kSingle},
    {4, 4, 2, 3015, &ZaleqInterpolationsInterface::HFInterpolateB16, [](std::int32_t w) { return w / 4; }, true,
     {12, 12, 6, 7}},
    {5, 2, 1, 3014, &ZaleqInterpolationsInterface::HFInterpolateA4, [](std::int32_t w) { return w / 2; }, true,
     kSingle},
    {6, 1, 2, 3015, &ZaleqInterpolationsInterface::HFInterpolateB4, [](std::int32_t w) { return w; }, true,
     {12, 12, 6, 6}},
    {7, 4, 1, 3014, &ZaleqInterpolationsInterface::HFInterpolateA8, [](std::int32_t w) { return w / 2; }, true,
     kSingle},
    {8, 2, 2, 3015, &ZaleqInterpolationsInterface::HFInterpolateB8, [](std::int32_t w) { return w; }, true,
     {12, 12, 6, 6}},
    {13, 6, 1, 3014, &ZaleqInterpolationsInterface::HFInterpolateA10,
     [](std::int32_t w) { return (2 * w + 1) / 10; }, false, {}},
    {14, 6, 2, 3015, &ZaleqInterpolationsInterface::HFInterpolateD10,
     [](std::int32_t w) { return (4 * w + 3) / 10; }, false, {}},
};

TEST(Colorinterpolation, ReadoutModes)
{
    const std::int32_t w = 48;
    const std::int32_t h = 20;
    MosaicImage input(w, h, 1, 9);
    StageContext context;
    // Mode 15 leaves the output as it is.
    ColourImage untouched(w, h);
    const ColourPlanes before = untouched.planes;
    EXPECT_EQ(context.Run(input, untouched, 7, Window(0, 0, w, h), 0x101, 0, 15), 0);
    EXPECT_TRUE(untouched.planes == before);
    // Mode 2 needs w / 3 × 2h: a smaller output is refused.
    ColourImage tooSmall(w / 3, 2 * h - 1);
    EXPECT_EQ(context.Run(input, tooSmall, 30, Window(0, 0, w, h), 0x101, 0, 2), 2);
    // Kernel codes sub-sample with the mode's factors.
    ColourImage modeTwo(w / 3, 2 * h);
    ASSERT_EQ(context.Run(input, modeTwo, 31, Window(0, 0, w, h), 0x101, 0, 2), 0);
    ColourPlanes expected(w / 3, 2 * h);
    DemosaicSubsampled(0, input.samples.data(), w, h, 14, 0, 3, 2, expected.red.data(), expected.green.data(),
                       expected.blue.data(), w / 3, 2 * h);
    EXPECT_TRUE(modeTwo.planes == expected);
    // Facade codes give the planes of the mode's facade entry called directly; high byte 2 adds
    // the border repair in modes 1..8.
    const std::int32_t wide = 240;
    MosaicImage frame(wide, h, 1, 9);
    for (const ReadoutCase& c : kFacadeModes) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        const std::int32_t outWidth = c.outWidth(wide);
        const std::int32_t outHeight = h * c.rowFactor;
        ColourImage output(outWidth, outHeight);
        ASSERT_EQ(context.Run(frame, output, 7, Window(0, 0, wide, h), 0x201, 0, c.mode), 0);
        ColourImage direct(outWidth, outHeight);
        Matrices m(frame, direct);
        CBereich_Offset region;
        region.Init2(0, 0, wide - 1, h - 1, 1);
        ASSERT_EQ((context.stage->Facade(0)->*c.interpolation)(c.algorithm, &region, &m.mosaic, &m.red, &m.green,
                                                               &m.blue),
                  0);
        if (c.repairs) {
            RedoDemosaicBorders(0, frame.samples.data(), wide, h, 14, 0, c.xFactor, c.rowFactor,
                                direct.planes.red.data(), direct.planes.green.data(), direct.planes.blue.data(),
                                outWidth, outHeight, c.borders);
        }
        EXPECT_TRUE(output.planes == direct.planes);
    }
    // The resampling modes give the planes of their entry called directly, never the kernels'.
    const std::int32_t sensor = 1536, lines = 200;
    MosaicImage resampled(sensor, lines, 1, 10);
    for (const ResamplingCase& c : kResamplingModes) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        const std::int32_t outHeight = c.outHeight != 0 ? c.outHeight : lines;
        ColourImage output(c.outWidth, outHeight);
        ASSERT_EQ(context.Run(resampled, output, 7, Window(0, 0, sensor, lines), 0x201, 0, c.mode), 0);
        ColourImage direct(c.outWidth, outHeight);
        Matrices m(resampled, direct);
        CBereich_Offset region;
        region.Init2(0, 0, sensor - 1, lines - 1, 1);
        ASSERT_EQ((context.stage->Facade(0)->*c.interpolation)(c.algorithm, &region, &m.mosaic, &m.red, &m.green,
                                                               &m.blue),
                  0);
        EXPECT_TRUE(output.planes == direct.planes);
        EXPECT_NE(direct.planes.green[static_cast<std::size_t>(c.outWidth) * 3 + 5], 0xABCD);
    }
}

// Whole and tiled runs of one code must agree byte for byte; the border lines of the run.
std::uint16_t ExpectTiledEqualsWhole(std::int32_t code, std::int32_t options, std::int32_t w, std::int32_t h,
                                     std::uint8_t threads, std::uint32_t pattern = 1)
{
    SCOPED_TRACE("code " + std::to_string(code) + ", T = " + std::to_string(threads) + ", " + std::to_string(w) +
                 " x " + std::to_string(h) + ", pattern " + std::to_string(pattern));
    StageContext context(threads);
    MosaicImage input(w, h, pattern, static_cast<std::uint32_t>(h * 7 + threads));
    ColourImage whole(w, h);
    ColourImage tiled(w, h);
    EXPECT_EQ(context.Run(input, whole, code, Window(0, 0, w, h), options, 0, 0, true), 0);
    EXPECT_EQ(context.Run(input, tiled, code, Window(0, 0, w, h), options, 0, 0, false), 0);
    EXPECT_TRUE(tiled.planes == whole.planes);
    EXPECT_EQ(context.lastSteps.WindowHeight, h);
    return context.stage->BorderLines();
}

// The binned path tiles without border tiles at every worker count and gives the whole run's planes.
TEST(Colorinterpolation, OddBinningFactorsTileLikeTheWholeImage)
{
    for (const std::int32_t factor : {3, 5, 7, 15}) {
        for (const std::uint8_t threads : {2, 8}) {
            SCOPED_TRACE("F " + std::to_string(factor) + ", T = " + std::to_string(threads));
            const std::int32_t w = 30 * factor;
            const std::int32_t h = 32 * 3 * threads + 9;
            StageContext context(threads);
            MosaicImage input(w, h, 1, static_cast<std::uint32_t>(factor * 11 + threads));
            ColourImage whole(w / factor, h);
            ColourImage tiled(w / factor, h);
            ASSERT_EQ(context.Run(input, whole, 7, Window(0, 0, w, h), 0x101, factor, 0, true), 0);
            ASSERT_EQ(context.Run(input, tiled, 7, Window(0, 0, w, h), 0x101, factor, 0, false), 0);
            EXPECT_EQ(context.stage->BorderLines(), 0);
            EXPECT_TRUE(tiled.planes == whole.planes);
        }
    }
}

// Every odd factor at every worker count, with an odd width, a window not at the origin and
// frames from the fewest rows that tile on: tiled runs give the whole run's planes.
TEST(Colorinterpolation, BinnedTilesEqualTheWholeRunAtEveryWorkerCount)
{
    for (std::uint8_t threads = 2; threads <= 8; ++threads) {
        StageContext context(threads);
        for (std::int32_t factor = 3; factor <= 15; factor += 2) {
            for (const std::int32_t h : {3 * threads, 3 * threads + 5, 40 * threads + 3}) {
                SCOPED_TRACE("F " + std::to_string(factor) + ", T = " + std::to_string(threads) + ", rows " +
                             std::to_string(h));
                const std::int32_t w = 6 * factor + 5;
                MosaicImage input(w, h, 3, static_cast<std::uint32_t>(factor * 13 + h));
                ColourImage whole(w / factor, h);
                ColourImage tiled(w / factor, h);
                const StepRecord window = Window(2, 4, w - 2, h - 4);
                ASSERT_EQ(context.Run(input, whole, 7, window, 0x101, factor, 0, true), 0);
                ASSERT_EQ(context.Run(input, tiled, 7, window, 0x101, factor, 0, false), 0);
                EXPECT_TRUE(tiled.planes == whole.planes);
                EXPECT_EQ(context.lastSteps.WindowHeight, h);
            }
        }
    }
}

// Tiles read the mosaic rows below their own: with an output plane in the input's memory,
// where a tile would overwrite them, the run gives the whole run's planes.
TEST(Colorinterpolation, BinnedRunsIntoTheInputsMemoryGoWhole)
{
    const std::int32_t w = 60;
    const std::int32_t h = 3 * 32 * 4;
    const auto run = [&](bool whole) {
        StageContext context(4);
        MosaicImage input(w, h, 1, 21);
        ColourImage output(w / 3, h);
        // The blue plane over the mosaic's lower half.
        output.record.Blue = input.samples.data() + input.samples.size() / 2;
        EXPECT_EQ(context.Run(input, output, 7, Window(0, 0, w, h), 0x101, 3, 0, whole), 0);
        return std::make_pair(output.planes, input.samples);
    };
    EXPECT_TRUE(run(false) == run(true));
}

// A refused frame gives 2 from the tiles as from the whole run, and no sample is written.
TEST(Colorinterpolation, RefusedBinnedFramesStayUntouched)
{
    const std::int32_t w = 90;
    const std::int32_t h = 200;
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "tiled");
        StageContext context(4);
        MosaicImage input(w, h, 1, 22);
        ColourImage narrow(w / 3 - 2, h);
        ColourImage low(w / 3, h - 8);
        EXPECT_EQ(context.Run(input, narrow, 7, Window(0, 0, w, h), 0x101, 3, 0, whole), 2);
        EXPECT_EQ(context.Run(input, low, 7, Window(0, 0, w, h), 0x101, 3, 0, whole), 2);
        EXPECT_EQ(context.Run(input, low, 7, Window(4, 0, w, h), 0x101, 3, 0, whole), 2) << "window leaves the input";
        EXPECT_TRUE(narrow.planes == ColourPlanes(w / 3 - 2, h));
        EXPECT_TRUE(low.planes == ColourPlanes(w / 3, h - 8));
    }
}

TEST(Colorinterpolation, TiledRunsEqualWholeRuns)
{
    for (std::uint8_t threads = 2; threads <= 8; ++threads) {
        for (const std::int32_t code : {30, 31}) {
            ExpectTiledEqualsWhole(code, 0x101, 2048, 1536, threads);
        }
        ExpectTiledEqualsWhole(8, 0x102, 2048, 1536, threads);
        ExpectTiledEqualsWhole(31, 0x101, 96, 32 * 3 * threads + 13, threads);
        ExpectTiledEqualsWhole(8, 0x102, 96, 32 * 3 * threads + 13, threads);
    }
}

// Bilinear tiles read the frame's rows beside them and give their seams' merges the rows: every
// Bayer phase, odd and even widths, frames one row below (whole), at and just above the height
// that tiles (three border heights a tile), and tall enough for tiles of two bands.
TEST(Colorinterpolation, BilinearTilesAtEveryPhaseAndNearTheTilingHeight)
{
    for (const std::uint8_t threads : {2, 3, 8}) {
        for (const std::uint32_t pattern : {1u, 2u, 3u, 4u}) {
            for (const std::int32_t w : {97, 64}) {
                for (const std::int32_t extra : {-1, 0, 1, 3, 131}) {
                    ExpectTiledEqualsWhole(30, 0x101, w, 96 * threads + extra, threads, pattern);
                }
            }
        }
    }
}

TEST(Colorinterpolation, SubsampledModesTileLikeTheWholeImage)
{
    for (const std::int32_t mode : {1, 5}) {
        for (const std::uint8_t threads : {2, 4}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", T = " + std::to_string(threads));
            const std::int32_t w = 96;
            const std::int32_t h = 32 * 3 * threads + 11;
            const std::int32_t outWidth = mode == 1 ? w / 6 : w / 2;
            StageContext context(threads);
            MosaicImage input(w, h, 2, 12);
            ColourImage whole(outWidth, h);
            ColourImage tiled(outWidth, h);
            EXPECT_EQ(context.Run(input, whole, 30, Window(0, 0, w, h), 0x201, 0, mode, true), 0);
            EXPECT_EQ(context.Run(input, tiled, 30, Window(0, 0, w, h), 0x201, 0, mode, false), 0);
            EXPECT_TRUE(tiled.planes == whole.planes);
        }
    }
}

// The HighFrame entries in tiles of rows equal the whole image at 2, 3 and 8 workers, with the
// facade's strips cleared (0x001), computed on every side (0x101) or repaired (0x201).
TEST(Colorinterpolation, HighFrameModesTileLikeTheWholeImage)
{
    for (const ReadoutCase& c : kFacadeModes) {
        for (const std::int32_t options : {0x001, 0x101, 0x201}) {
            for (const std::int32_t w : {240, 251}) {
                for (const std::uint8_t threads : {2, 3, 8}) {
                    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", options " + std::to_string(options) +
                                 ", width " + std::to_string(w) + ", T = " + std::to_string(threads));
                    const std::int32_t h = 32 * 3 * threads + 11;
                    StageContext context(threads);
                    MosaicImage input(w, h, 2, 12);
                    ColourImage whole(c.outWidth(w), h * c.rowFactor);
                    ColourImage tiled(c.outWidth(w), h * c.rowFactor);
                    EXPECT_EQ(context.Run(input, whole, 7, Window(0, 0, w, h), options, 0, c.mode, true), 0);
                    EXPECT_EQ(context.Run(input, tiled, 7, Window(0, 0, w, h), options, 0, c.mode, false), 0);
                    EXPECT_TRUE(tiled.planes == whole.planes);
                }
            }
        }
    }
}

// A tile of the HighFrame modes leaves out the rows beside its inner edges that its seams' merges
// replace, and the border tiles read the frame's rows where they are: every Bayer phase (the
// parities of a window at an odd row or column), odd widths, 12 to 16 bits, frames at, just
// above and well above the tiling threshold of three times the border lines per tile, 1, 2, 3
// and 8 workers, border strips cleared, computed or repaired; output planes start with a marker.
TEST(Colorinterpolation, HighFrameTilesLeaveTheMergedRowsToTheirSeams)
{
    struct Case {
        std::int32_t mode;
        std::uint32_t pattern, bits;
        std::int32_t width;
        std::uint8_t threads;
        std::int32_t extraRows, options;
    };
    const Case cases[] = {
        {2, 1, 12, 251, 2, 0, 0x201},  {2, 4, 14, 199, 3, 1, 0x201},  {4, 3, 16, 253, 8, 0, 0x201},
        {4, 2, 14, 240, 3, 37, 0x101}, {6, 4, 12, 97, 2, 2, 0x201},   {6, 1, 14, 131, 8, 1, 0x001},
        {6, 3, 14, 131, 1, 5, 0x201},  {8, 2, 16, 199, 3, 0, 0x201},  {8, 3, 12, 251, 8, 3, 0x101},
        {1, 3, 14, 253, 3, 1, 0x201},  {3, 4, 12, 251, 2, 0, 0x201},  {5, 1, 16, 199, 8, 0, 0x001},
        {7, 4, 14, 197, 3, 2, 0x201},  {13, 3, 12, 251, 2, 1, 0x101}, {13, 2, 14, 240, 8, 0, 0x001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", pattern " + std::to_string(c.pattern) + ", " +
                     std::to_string(c.bits) + " bits, width " + std::to_string(c.width) + ", T = " +
                     std::to_string(c.threads) + ", rows past the threshold " + std::to_string(c.extraRows) +
                     ", options " + std::to_string(c.options));
        const ReadoutCase& mode =
            *std::find_if(std::begin(kFacadeModes), std::end(kFacadeModes), [&](const ReadoutCase& m) {
                return m.mode == c.mode;
            });
        const std::int32_t h = 32 * 3 * std::max<std::int32_t>(c.threads, 2) + c.extraRows;
        StageContext context(c.threads);
        context.stage->SetMaxValue((1 << c.bits) - 1);
        MosaicImage input(c.width, h, c.pattern, static_cast<std::uint32_t>(h + c.width), c.bits);
        ColourImage whole(mode.outWidth(c.width), h * mode.rowFactor);
        ColourImage tiled(mode.outWidth(c.width), h * mode.rowFactor);
        ASSERT_EQ(context.Run(input, whole, 7, Window(0, 0, c.width, h), c.options, 0, c.mode, true), 0);
        ASSERT_EQ(context.Run(input, tiled, 7, Window(0, 0, c.width, h), c.options, 0, c.mode, false), 0);
        EXPECT_TRUE(tiled.planes == whole.planes);
    }
}

// The D line's bands run into planes of their own and copy their rows out: with output planes
// wider and taller than the mode's output too, they give the whole run's planes.
TEST(Colorinterpolation, DLineBandsGiveTheWholeRunsPlanesInLargerOutputs)
{
    for (const std::int32_t options : {0x101, 0x201}) {
        for (const std::uint8_t threads : {2, 3}) {
            SCOPED_TRACE("options " + std::to_string(options) + ", T = " + std::to_string(threads));
            const std::int32_t w = 251;
            const std::int32_t h = 32 * 3 * threads + 11;
            StageContext context(threads);
            MosaicImage input(w, h, 2, 12);
            ColourImage whole((4 * w + 3) / 10 + 3, 2 * h + 2);
            ColourImage bands((4 * w + 3) / 10 + 3, 2 * h + 2);
            ASSERT_EQ(context.Run(input, whole, 7, Window(0, 0, w, h), options, 0, 14, true), 0);
            ASSERT_EQ(context.Run(input, bands, 7, Window(0, 0, w, h), options, 0, 14, false), 0);
            EXPECT_TRUE(bands.planes == whole.planes);
        }
    }
}

// The row resampling modes in bands of rows equal the whole run at 2, 3 and 8 workers, with the
// border fill on (0x101) or off, at an odd width, with the Bayer offset's parities shifting the
// first row and column, and 12-, 14- and 16-bit samples. Modes 9 and 11, whose output height
// follows the frame's, are compared over their filled part; modes 10 and 12 (fixed output sizes)
// over the whole planes, the caller's samples past the filled part included.
TEST(Colorinterpolation, ResamplingModesRunInPiecesLikeTheWholeImage)
{
    // The groups of ten filled: the column parity of pattern 4 leaves one out of 1530 columns.
    struct Frame {
        std::int32_t width;
        std::uint32_t bits, pattern;
        std::int32_t groups;
    };
    const Frame frames[] = {{1536, 14, 1, 153}, {1531, 12, 3, 153}, {1530, 16, 4, 152}};
    for (const ResamplingCase& c : kResamplingModes) {
        for (const std::int32_t options : {0x001, 0x101, 0x201}) {
            for (const Frame& f : frames) {
                for (const std::uint8_t threads : {2, 3, 8}) {
                    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", options " + std::to_string(options) +
                                 ", width " + std::to_string(f.width) + ", bits " + std::to_string(f.bits) +
                                 ", T = " + std::to_string(threads));
                    const bool bands = c.outHeight != 0;
                    const std::int32_t h = bands ? c.outHeight / 2 : 32 * 3 * threads + 11;
                    const std::int32_t outHeight = bands ? c.outHeight : h;
                    StageContext context(threads);
                    MosaicImage input(f.width, h, f.pattern, 12 + f.bits, f.bits);
                    ColourImage whole(c.outWidth, outHeight);
                    ColourImage pieces(c.outWidth, outHeight);
                    ASSERT_EQ(context.Run(input, whole, 7, Window(0, 0, f.width, h), options, 0, c.mode, true), 0);
                    ASSERT_EQ(context.Run(input, pieces, 7, Window(0, 0, f.width, h), options, 0, c.mode, false), 0);
                    EXPECT_EQ(context.lastSteps.WindowHeight, outHeight);
                    if (bands || options == 0x101) {
                        EXPECT_TRUE(pieces.planes == whole.planes);
                        continue;
                    }
                    const std::ptrdiff_t filled = c.columnsPerGroup * (f.groups - c.groupsAhead);
                    for (std::int32_t row = 0; row < (h & ~1); ++row) {
                        const auto at = static_cast<std::ptrdiff_t>(row) * c.outWidth;
                        for (const auto& [a, b] : {std::pair{&whole.planes.red, &pieces.planes.red},
                                                   {&whole.planes.green, &pieces.planes.green},
                                                   {&whole.planes.blue, &pieces.planes.blue}}) {
                            ASSERT_TRUE(std::equal(a->begin() + at, a->begin() + at + filled, b->begin() + at))
                                << "row " << row;
                        }
                    }
                }
            }
        }
    }
}

// One stage runs the two-row resampling modes' bands frame after frame (its band objects keep
// their rows from run to run): with the border fill switched on and off, the mode switched, the
// frame shrunk, 3 and 8 workers, every frame gives the planes of a whole run.
TEST(Colorinterpolation, ResamplingBandsRunFrameAfterFrameLikeTheWholeImage)
{
    struct Frame {
        std::int32_t mode, options, width, height;
    };
    const Frame frames[] = {{10, 0x101, 1536, 466}, {10, 0x001, 1531, 466}, {12, 0x101, 1536, 233},
                            {10, 0x201, 1536, 400}, {12, 0x001, 1530, 201}, {12, 0x101, 1536, 233}};
    for (const std::uint8_t threads : {3, 8}) {
        StageContext bands(threads);
        StageContext whole;
        for (const Frame& f : frames) {
            SCOPED_TRACE("mode " + std::to_string(f.mode) + ", options " + std::to_string(f.options) + ", " +
                         std::to_string(f.width) + " x " + std::to_string(f.height) + ", T = " +
                         std::to_string(threads));
            const ResamplingCase& c = f.mode == 10 ? kResamplingModes[1] : kResamplingModes[3];
            MosaicImage input(f.width, f.height, 1, static_cast<std::uint32_t>(f.width + f.height));
            ColourImage expected(c.outWidth, c.outHeight);
            ColourImage pieces(c.outWidth, c.outHeight);
            ASSERT_EQ(whole.Run(input, expected, 7, Window(0, 0, f.width, f.height), f.options, 0, f.mode, true), 0);
            ASSERT_EQ(bands.Run(input, pieces, 7, Window(0, 0, f.width, f.height), f.options, 0, f.mode, false), 0);
            EXPECT_TRUE(pieces.planes == expected.planes);
        }
    }
}

// The facade reads up to its border width past a tile's edge: the stage's border lines cover
// it, so that tall enough images still tile. The strips along the frame's four edges run as
// jobs of their own, four pieces each meeting at even rows and columns, when every piece holds
// a strip's reach (the odd width 1031 at three workers); smaller frames keep them in the tiles.
TEST(Colorinterpolation, FacadeCodesTileLikeTheWholeImage)
{
    for (const std::int32_t code : {7, 8, 44, 45}) {
        StageContext context;
        const std::int32_t algorithm = code == 7 ? 2018 : (code == 8 ? 2133 : (code == 44 ? 2019 : 2020));
        ZaleqInterpolationsInterface& facade = *context.stage->Facade(0);
        const std::int32_t lines = std::max(32, 2 * facade.GetMaxRand(algorithm));
        for (const std::int32_t w : {128, 1031}) {
            for (const std::uint8_t threads : {2, 3}) {
                EXPECT_EQ(ExpectTiledEqualsWhole(code, 0x101, w, lines * 3 * threads + 7, threads), lines);
            }
        }
    }
}

// With the strips computed at the frame's edges a tile works from a copy of the frame around it
// (mirrored past the frame's edges) and writes its seams' merged rows itself: every Bayer phase,
// 12 and 14 bits, odd widths and heights, frames at, just below and just above the tiling
// threshold of three times the border lines per tile, and the narrowest frames that take this way
// (63 columns for 2133: the facade's strips mirror 62). Frame after frame in one stage, whose jobs
// may take over the lower rows of a tile still running at any frame.
TEST(Colorinterpolation, TilesFromTheFrameGiveTheWholeImage)
{
    struct Case {
        std::int32_t code;
        std::uint32_t pattern;
        std::uint32_t bits;
        std::int32_t width;
        std::uint8_t threads;
        std::int32_t extraRows;
    };
    const Case cases[] = {
        {8, 2, 12, 131, 2, 0},  {8, 3, 14, 97, 3, 1},   {8, 4, 14, 64, 8, -1}, {8, 1, 12, 90, 8, 1},
        {7, 4, 12, 75, 2, 3},   {44, 3, 14, 131, 3, 0}, {45, 2, 12, 101, 2, 1}, {8, 1, 14, 63, 2, 1},
        {8, 2, 14, 64, 3, 0},
    };
    StageContext probe;
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ", pattern " + std::to_string(c.pattern) + ", " +
                     std::to_string(c.bits) + " bits, width " + std::to_string(c.width) + ", T = " +
                     std::to_string(c.threads) + ", rows past the threshold " + std::to_string(c.extraRows));
        const std::int32_t algorithm = c.code == 7 ? 2018 : (c.code == 8 ? 2133 : (c.code == 44 ? 2019 : 2020));
        const std::int32_t lines = std::max(32, 2 * probe.stage->Facade(0)->GetMaxRand(algorithm));
        StageContext context(c.threads);
        context.stage->SetMaxValue((1 << c.bits) - 1);
        const std::int32_t h = lines * 3 * c.threads + c.extraRows;
        MosaicImage input(c.width, h, c.pattern, static_cast<std::uint32_t>(h + c.width), c.bits);
        ColourImage whole(c.width, h);
        ASSERT_EQ(context.Run(input, whole, c.code, Window(0, 0, c.width, h), 0x101, 0, 0, true), 0);
        for (int frame = 0; frame < 3; ++frame) {
            ColourImage tiled(c.width, h);
            ASSERT_EQ(context.Run(input, tiled, c.code, Window(0, 0, c.width, h), 0x101, 0, 0, false), 0);
            EXPECT_EQ(context.stage->BorderLines(), lines);
            EXPECT_TRUE(tiled.planes == whole.planes) << "frame " << frame;
        }
    }
}

// Every colour-tone code in both kernel forms, and the live default through the stage at 1, 3
// and 8 workers in both forms: byte for byte the planes of the plain form on the whole frame.
TEST(Colorinterpolation, ColourToneCodesAgreeInEveryKernelFormAndWorkerCount)
{
    using gravimund::simd::Form;
    const int codes[] = {2105, 2109, 2113, 2114, 2116, 2117, 2118, 2119, 2120, 2131, 2132, 2133};
    const std::int32_t w = 131;
    std::int32_t h = 0;
    {
        StageContext probe;
        h = std::max(32, 2 * probe.stage->Facade(0)->GetMaxRand(2133)) * 3 * 8 + 13;
    }
    for (const std::uint32_t bits : {12u, 14u}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        MosaicImage input(w, h, 1, 58 + bits, bits);
        StageContext facadeContext;
        facadeContext.stage->SetMaxValue((1 << bits) - 1);
        ZaleqInterpolationsInterface& facade = *facadeContext.stage->Facade(0);
        std::vector<ColourPlanes> plain;
        for (const int code : codes) {
            gravimund::demosaic::UseKernelForm(Form::Plain);
            int answer = -1;
            plain.push_back(FacadeInterpolation(facade, input, code, 1, 0, 0, w, h, &answer).planes);
            ASSERT_EQ(answer, 0) << code;
            for (const Form form : {Form::Avx2, Form::Avx512}) {
                gravimund::demosaic::UseKernelForm(form);
                EXPECT_TRUE(FacadeInterpolation(facade, input, code, 1, 0, 0, w, h).planes == plain.back()) << code;
            }
        }
        for (const Form form : {Form::Plain, Form::Avx2, Form::Avx512}) {
            gravimund::demosaic::UseKernelForm(form);
            for (const std::uint8_t workers : {1, 3, 8}) {
                SCOPED_TRACE(std::to_string(workers) + " workers, form " + std::to_string(static_cast<int>(form)));
                StageContext context(workers);
                context.stage->SetMaxValue((1 << bits) - 1);
                ColourImage output(w, h);
                ASSERT_EQ(context.Run(input, output, 8, Window(0, 0, w, h), 0x101, 0, 0, workers == 1), 0);
                EXPECT_TRUE(output.planes == plain.back());
            }
        }
    }
    gravimund::demosaic::UseKernelForm(gravimund::simd::WidestForm());
}

}  // namespace
}  // namespace vyk::lumbrix
