// The live pipeline on a 2048 × 1536 14-bit mosaic: raw factors, colour interpolation (the
// facade's algorithm for codes 8, 44 and 45, the bilinear kernel for code 30), white correction and the
// colour matrix and the 8-bit display bitmap through the display tables, through the processing
// context at 1, 2, 4 and 8 workers; the set-up checks that the bitmap equals the one-worker
// bitmap. The peer is OpenCV's chain at the same thread counts: bilinear demosaicing, the matrix
// by cv::transform, the conversion to 8 bits and cv::LUT. The colour interpolation stage alone
// runs the HighFrame readout modes with facade code 7 at the same worker counts (MP/s of the
// mode's input window), checked against its one-worker planes. The binned path (an odd binning
// factor, facade code 7) runs at the same worker counts, checked against its one-worker planes.
#include "PipelineFrame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/Colorinterpolation.h"
#include "camaccess/processing/StepRecord.h"
#include "camaccess/processing/ThreadCount.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WorkerPool.h"

namespace {

using namespace vyk::bench;
using namespace vyk::lumbrix;

// The record of the benchmark's mosaic, or of a smaller frame in its first samples.
LUMX_IMAGE MosaicRecord(const std::vector<std::uint16_t>& mosaic, std::int32_t width = kWidth,
                        std::int32_t height = kHeight)
{
    LUMX_IMAGE input{};
    input.Plane = const_cast<std::uint16_t*>(mosaic.data());
    input.Channels = 1;
    input.Width = static_cast<std::uint32_t>(width);
    input.Height = static_cast<std::uint32_t>(height);
    input.BitsPerSample = kBits;
    input.CameraClass = 1;
    return input;
}

// The bitmap of one frame processed with `workers` workers by a fresh context; 0 when it ran.
std::int32_t ProcessFrame(std::uint32_t workers, std::int32_t interpolation, const std::vector<std::uint16_t>& mosaic,
                          std::vector<std::uint8_t>& dib, benchmark::State* state)
{
    SetProcessorCountOverride(workers);
    CBildverarbeitung context;
    LUMX_IMAGE input = MosaicRecord(mosaic);
    dib.assign(static_cast<std::size_t>(DibSize(kWidth, kHeight)), 0);
    LUMX_IMAGE output{};
    output.Plane = dib.data();
    output.Channels = LUMX_CHANNELS_DIB;
    output.Width = kWidth;
    output.Height = kHeight;
    output.BitsPerSample = 8;
    std::array<double, 9> matrix = kMatrix;
    StepRecord steps{};
    const std::int32_t codes[] = {1, interpolation, 10, 15, 34};
    std::copy(std::begin(codes), std::end(codes), steps.Steps);
    steps.MatrixData = matrix.data();
    steps.WindowWidth = kWidth;
    steps.WindowHeight = kHeight;
    steps.Binning = 1;
    steps.BayerFactors[0] = steps.BayerFactors[1] = steps.BayerFactors[2] = steps.BayerFactors[3] = 1.1;
    steps.ColorFactors[0] = 1.3;
    steps.ColorFactors[1] = 1.0;
    steps.ColorFactors[2] = 1.6;
    context.SetMaxValue((1 << kBits) - 1);
    std::vector<std::uint8_t> display(std::size_t{1} << kBits);
    for (std::size_t i = 0; i < display.size(); ++i) {
        display[i] = static_cast<std::uint8_t>(i >> (kBits - 8));
    }
    context.SetDibLuts(display.data(), display.data(), display.data(), display.data(),
                       static_cast<std::int32_t>(display.size()));
    std::int32_t result = context.ProcessImage(input, steps, nullptr, output);
    if (state != nullptr) {
        for (auto _ : *state) {
            if (result != 0) {
                break;
            }
            result = context.ProcessImage(input, steps, nullptr, output);
            benchmark::ClobberMemory();
        }
    }
    SetProcessorCountOverride(0);
    return result;
}

// Runs once with one worker for the reference, then timed with the benchmark's worker count, and
// checks that the timed output equals the reference.
template <class Output, class RunWith>
void AgainstOneWorker(benchmark::State& state, const char* what, RunWith run)
{
    Output reference, output;
    if (const std::int32_t result = run(1u, reference, nullptr); result != 0) {
        state.SkipWithError(("the frame was refused: " + std::to_string(result)).c_str());
        return;
    }
    if (const std::int32_t result = run(static_cast<std::uint32_t>(state.range(0)), output, &state); result != 0) {
        state.SkipWithError(("the frame was refused: " + std::to_string(result)).c_str());
        return;
    }
    if (output != reference) {
        state.SkipWithError((std::string("the ") + what + " differs from the one-worker run").c_str());
        return;
    }
    MegapixelRate(state);
}

void BM_LivePipeline(benchmark::State& state, std::int32_t interpolation)
{
    const std::vector<std::uint16_t> mosaic = RandomMosaic(34);
    AgainstOneWorker<std::vector<std::uint8_t>>(
        state, "bitmap", [&](std::uint32_t workers, std::vector<std::uint8_t>& dib, benchmark::State* timed) {
            return ProcessFrame(workers, interpolation, mosaic, dib, timed);
        });
}

void BM_OpenCvPipeline(benchmark::State& state)
{
    cv::setNumThreads(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> mosaic = RandomMosaic(34);
    const cv::Mat source(kHeight, kWidth, CV_16UC1, mosaic.data());
    cv::Mat colour(kHeight, kWidth, CV_16UC3);
    cv::Mat corrected(kHeight, kWidth, CV_16UC3);
    cv::Mat eightBit(kHeight, kWidth, CV_8UC3);
    cv::Mat display(kHeight, kWidth, CV_8UC3);
    cv::Mat table(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        table.at<std::uint8_t>(i) = static_cast<std::uint8_t>(255 - i);
    }
    const cv::Matx33f matrix(1.6f, -0.4f, -0.2f, -0.3f, 1.5f, -0.2f, -0.1f, -0.5f, 1.6f);
    for (auto _ : state) {
        cv::demosaicing(source, colour, cv::COLOR_BayerGR2BGR);
        cv::transform(colour, corrected, matrix);
        corrected.convertTo(eightBit, CV_8U, 1.0 / double(1 << (kBits - 8)));
        cv::LUT(eightBit, table, display);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(1);
    MegapixelRate(state);
}

// The planes of one readout mode's frame through the colour interpolation stage with `workers`
// workers; 0 when it ran. The row resampling modes take the 1536-column window their fixed output
// sizes are made for: 1536 rows for one output row per input row, and for the modes of two output
// rows per input row as many as their output holds.
struct ModeFrame {
    std::int32_t inWidth, inHeight, width, height;
};

ModeFrame ModeSize(std::int32_t mode)
{
    switch (mode) {
    case 1: return {kWidth, kHeight, kWidth / 6, kHeight};
    case 2: return {kWidth, kHeight, kWidth / 3, 2 * kHeight};
    case 3: return {kWidth, kHeight, kWidth / 8, kHeight};
    case 4: return {kWidth, kHeight, kWidth / 4, 2 * kHeight};
    case 5:
    case 7: return {kWidth, kHeight, kWidth / 2, kHeight};
    case 6:
    case 8: return {kWidth, kHeight, kWidth, 2 * kHeight};
    case 9: return {1536, 1536, 614, 1536};
    case 10: return {1536, 466, 1228, 932};
    case 11: return {1536, 1536, 306, 1536};
    case 12: return {1536, 233, 614, 466};
    case 13: return {kWidth, kHeight, (2 * kWidth + 1) / 10, kHeight};
    default: return {kWidth, kHeight, (4 * kWidth + 3) / 10, 2 * kHeight};
    }
}

// The colour interpolation stage's settings for one benchmark frame.
struct StageCase {
    std::int32_t mode;
    std::int32_t options;
    std::int32_t binning;
    ModeFrame size;
};

// The planes of `mosaic` through the colour interpolation stage with `workers` workers, once and
// then once per timed iteration; 0 when every run did.
std::int32_t RunStage(std::uint8_t workers, const StageCase& c, const std::vector<std::uint16_t>& mosaic,
                      std::array<std::vector<std::uint16_t>, 3>& planes, benchmark::State* state)
{
    WorkerPool pool;
    Colorinterpolation stage(&pool);
    stage.SetThreadCount(workers);
    stage.SetMode(c.mode);
    stage.SetOptions(c.options);
    stage.SetAlgorithm(c.binning);
    const ModeFrame& size = c.size;
    LUMX_IMAGE input = MosaicRecord(mosaic, size.inWidth, size.inHeight);
    for (auto& plane : planes) {
        plane.assign(static_cast<std::size_t>(size.width) * size.height, 0);
    }
    LUMX_IMAGE output{};
    output.Red = planes[0].data();
    output.Green = planes[1].data();
    output.Blue = planes[2].data();
    output.Channels = 3;
    output.Width = static_cast<std::uint32_t>(size.width);
    output.Height = static_cast<std::uint32_t>(size.height);
    output.BitsPerSample = 16;
    TiledImage in, out;
    in.attach(&input);
    out.attach(&output);
    StepRecord window{};
    window.WindowWidth = size.inWidth;
    window.WindowHeight = size.inHeight;
    window.Binning = 1;
    // The stage writes the record back: every run starts from the window again.
    StepRecord steps = window;
    std::int32_t result = stage.Run(&in, &out, 7, &steps, workers == 1);
    if (state != nullptr) {
        for (auto _ : *state) {
            if (result != 0) {
                break;
            }
            steps = window;
            result = stage.Run(&in, &out, 7, &steps, workers == 1);
            benchmark::ClobberMemory();
        }
    }
    return result;
}

void BM_HighFrameMode(benchmark::State& state, std::int32_t mode)
{
    const std::vector<std::uint16_t> mosaic = RandomMosaic(35);
    using Planes = std::array<std::vector<std::uint16_t>, 3>;
    AgainstOneWorker<Planes>(state, "planes", [&](std::uint32_t workers, Planes& planes, benchmark::State* timed) {
        return RunStage(static_cast<std::uint8_t>(workers), {mode, 0x201, 0, ModeSize(mode)}, mosaic, planes, timed);
    });
    const ModeFrame size = ModeSize(mode);
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * size.inWidth *
                                                    size.inHeight * 1e-6,
                                                benchmark::Counter::kIsRate);
}

void BM_BinnedFrame(benchmark::State& state, std::int32_t factor)
{
    const std::vector<std::uint16_t> mosaic = RandomMosaic(36);
    using Planes = std::array<std::vector<std::uint16_t>, 3>;
    AgainstOneWorker<Planes>(state, "planes", [&](std::uint32_t workers, Planes& planes, benchmark::State* timed) {
        return RunStage(static_cast<std::uint8_t>(workers),
                        {0, 0x101, factor, {kWidth, kHeight, (kWidth / factor) & ~1, kHeight}}, mosaic, planes, timed);
    });
}

#define VYK_WORKERS(bm) bm->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
VYK_WORKERS(BENCHMARK_CAPTURE(BM_LivePipeline, facade_2133, 8));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_LivePipeline, facade_2019, 44));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_LivePipeline, facade_2020, 45));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_LivePipeline, bilinear, 30));
VYK_WORKERS(BENCHMARK(BM_OpenCvPipeline));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode1_A12, 1));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode2_B12, 2));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode3_A16, 3));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode4_B16, 4));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode5_A4, 5));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode6_B4, 6));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode7_A8, 7));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode8_B8, 8));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode9_R10_4_1_1, 9));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode10_R10_8_1_2, 10));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode11_R10_2_1_1, 11));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode12_R10_4_1_2, 12));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode13_A10, 13));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_HighFrameMode, mode14_D10, 14));

VYK_WORKERS(BENCHMARK_CAPTURE(BM_BinnedFrame, binned_F3, 3));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_BinnedFrame, binned_F5, 5));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_BinnedFrame, binned_F7, 7));

}  // namespace
