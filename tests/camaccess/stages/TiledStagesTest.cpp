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

TestImage RandomImage(std::uint32_t planes, std::uint32_t pattern, std::uint32_t width = kWidth,
                      std::uint32_t height = kHeight)
{
    TestImage image = planes == 3 ? TestImage::Rgb(width, height, 12) : TestImage::Mono(width, height, 12);
    std::mt19937 random(planes * 10 + pattern);
    for (int p = 0; p < static_cast<int>(planes); ++p) {
        for (auto& v : image.Plane(p)) {
            v = static_cast<std::uint16_t>(random() % 4096);
        }
    }
    image.Record().CameraClass = pattern;
    return image;
}

// The output bytes of one run of the stage on a copy of the input (in place: the copy is the
// output); threads 1 runs whole.
template <class Stage>
std::vector<std::uint8_t> RunOnce(std::uint8_t threads, std::int32_t code, const TestImage& source, bool dib,
                                  StageData& data, bool inPlace = false)
{
    TestImage input(source);
    const std::uint32_t width = input.Record().Width;
    const std::uint32_t height = input.Record().Height;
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
    TestImage separate =
        dib ? TestImage::Dib(width, height)
            : (input.Record().Channels == 3 ? TestImage::Rgb(width, height, 12) : TestImage::Mono(width, height, 12));
    TestImage& output = inPlace ? input : separate;
    TiledImage in, out;
    in.attach(&input.Record());
    out.attach(&output.Record());
    StepRecord steps = data.Steps();
    steps.WindowWidth = static_cast<std::int32_t>(width);
    steps.WindowHeight = static_cast<std::int32_t>(height);
    EXPECT_EQ(stage.Run(&in, &out, code, &steps, threads == 1), 0) << code << " at " << int{threads};
    pool.reset();
    std::vector<std::uint8_t> bytes;
    if (dib) {
        const auto* plane = static_cast<const std::uint8_t*>(output.Record().Plane);
        bytes.assign(plane, plane + DibSize(width, height));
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

// Raw factors tile only frames of three border heights (48 rows) a tile: frames just below, at and
// above that, and tall enough for tiles of several bands with rows left over, odd and even widths
// (the widest one's bands hold fewer rows than a tile), into memory of their own (the border tiles
// read the input's rows where they are; the tiles share their rows out in bands) and in place (the
// border tiles are copies made before the run).
TEST(TiledStages, RawFactorsAtTheirBorderLinesGiveTheWholeRunsBytes)
{
    StageData data;
    for (const std::uint8_t threads : {2, 3, 8}) {
        for (const std::uint32_t width : {9u, 12u, 2051u}) {
            for (const std::int32_t extra : {-1, 0, 1, 3, 100}) {
                const auto height = static_cast<std::uint32_t>(48 * threads + extra);
                const TestImage mosaic = RandomImage(1, threads % 4 + 1, width, height);
                for (const bool inPlace : {false, true}) {
                    EXPECT_EQ(RunOnce<RawFactors>(threads, 1, mosaic, false, data, inPlace),
                              RunOnce<RawFactors>(1, 1, mosaic, false, data, inPlace))
                        << int{threads} << " tiles, " << width << " x " << height << (inPlace ? ", in place" : "");
                }
            }
        }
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

// The bitmap, then the white-corrected planes, of a white correction in place followed by the
// colour matrix's bitmap: as two runs, or as one run of the bitmap stage that applies the white
// factors first. The run's result code goes to `result`.
std::vector<std::uint8_t> WhiteThenBitmap(std::uint8_t threads, const TestImage& source, bool together, StageData& data,
                                          StepRecord steps, std::int32_t& result)
{
    TestImage planes(source);
    const std::uint32_t width = planes.Record().Width;
    const std::uint32_t height = planes.Record().Height;
    TestImage bitmap = TestImage::Dib(width, height);
    auto pool = std::make_unique<WorkerPool>();
    auto white = std::make_unique<WhiteCorrection>(pool.get());
    auto dib = std::make_unique<DibFilters>(pool.get());
    white->SetThreadCount(threads);
    dib->SetThreadCount(threads);
    dib->SetLuts(&data.luts);
    dib->SetWhiteFirst(together);
    TiledImage in, same, out;
    in.attach(&planes.Record());
    same.attach(&planes.Record());
    out.attach(&bitmap.Record());
    result = together ? 0 : white->Run(&in, &same, 10, &steps, threads == 1);
    if (result == 0) {
        result = dib->Run(&in, &out, 515, &steps, threads == 1);
    }
    pool.reset();
    const auto* bytes = static_cast<const std::uint8_t*>(bitmap.Record().Plane);
    std::vector<std::uint8_t> all(bytes, bytes + DibSize(width, height));
    for (int p = 0; p < 3; ++p) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(planes.Plane(p).data());
        all.insert(all.end(), raw, raw + planes.Plane(p).size() * 2);
    }
    return all;
}

// The white factors applied by the bitmap stage, band by band over the window where it is the
// whole image, give the two steps' bytes and results: bands of 8 rows (640 columns) and of as
// many rows as the white kernel's table threshold needs (10 columns), heights that make one, two
// and three bands, whole and tiled runs, samples above the bit depth (which the white kernel's
// paths treat differently), and refused runs (a factor below 1, no matrix, a window that is not
// the whole image).
TEST(TiledStages, WhiteFactorsBeforeTheBitmapGiveTheTwoStepsBytes)
{
    StageData data;
    struct Frame {
        std::uint32_t width, height;
    };
    const Frame frames[] = {{640, 15}, {640, 16}, {640, 26}, {640, 200}, {10, 819}, {10, 830}};
    for (const Frame& frame : frames) {
        TestImage planes = RandomImage(3, 1, frame.width, frame.height);
        std::mt19937 random(frame.height);
        for (int p = 0; p < 3; ++p) {
            for (int i = 0; i < 40; ++i) {
                planes.Plane(p)[random() % planes.Plane(p).size()] =
                    static_cast<std::uint16_t>(4096 + random() % 61440);
            }
        }
        for (const std::uint8_t threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(::testing::Message()
                         << frame.width << " x " << frame.height << ", " << int{threads} << " tiles");
            StepRecord steps = data.Steps();
            steps.WindowWidth = static_cast<std::int32_t>(frame.width);
            steps.WindowHeight = static_cast<std::int32_t>(frame.height);
            StepRecord dark = steps;
            dark.ColorFactors[1] = 0.9;
            StepRecord noMatrix = steps;
            noMatrix.MatrixData = nullptr;
            StepRecord window = steps;
            window.WindowHeight -= 2;
            for (const StepRecord& record : {steps, dark, noMatrix, window}) {
                std::int32_t apart = -1;
                std::int32_t together = -1;
                EXPECT_EQ(WhiteThenBitmap(threads, planes, true, data, record, together),
                          WhiteThenBitmap(threads, planes, false, data, record, apart));
                EXPECT_EQ(together, apart);
            }
        }
    }
}

}  // namespace
}  // namespace vyk::lumbrix
