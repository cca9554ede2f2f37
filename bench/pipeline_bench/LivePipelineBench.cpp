// The live pipeline on a 2048 × 1536 14-bit mosaic: raw factors, colour interpolation (the
// facade's algorithm for code 8, the bilinear kernel for code 30), white correction and the
// colour matrix into 14-bit planes, through the processing context at 1, 2, 4 and 8 workers.
// The 8-bit display step waits for its stage (it is still the copying stand-in). The peer is
// OpenCV's chain at the same thread counts: bilinear demosaicing and the matrix by
// cv::transform.
#include "PipelineFrame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/StepRecord.h"
#include "camaccess/processing/ThreadCount.h"

namespace {

using namespace vyk::bench;
using namespace vyk::lumbrix;

void BM_LivePipeline(benchmark::State& state, std::int32_t interpolation)
{
    SetProcessorCountOverride(static_cast<std::uint32_t>(state.range(0)));
    CBildverarbeitung context;
    std::vector<std::uint16_t> mosaic = RandomMosaic(34);
    std::vector<std::uint16_t> red(kSamples), green(kSamples), blue(kSamples);
    LUMX_IMAGE input{};
    input.Plane = mosaic.data();
    input.Channels = 1;
    input.Width = kWidth;
    input.Height = kHeight;
    input.BitsPerSample = kBits;
    input.CameraClass = 1;
    LUMX_IMAGE output{};
    output.Red = red.data();
    output.Green = green.data();
    output.Blue = blue.data();
    output.Channels = 3;
    output.Width = kWidth;
    output.Height = kHeight;
    output.BitsPerSample = kBits;
    std::array<double, 9> matrix = kMatrix;
    StepRecord steps{};
    const std::int32_t codes[] = {1, interpolation, 10, 15};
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
    for (auto _ : state) {
        if (const std::int32_t result = context.ProcessImage(input, steps, nullptr, output); result != 0) {
            state.SkipWithError(("the pipeline refused the frame: " + std::to_string(result)).c_str());
            break;
        }
        benchmark::ClobberMemory();
    }
    SetProcessorCountOverride(0);
    MegapixelRate(state);
}

void BM_OpenCvPipeline(benchmark::State& state)
{
    cv::setNumThreads(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> mosaic = RandomMosaic(34);
    const cv::Mat source(kHeight, kWidth, CV_16UC1, mosaic.data());
    cv::Mat colour(kHeight, kWidth, CV_16UC3);
    cv::Mat corrected(kHeight, kWidth, CV_16UC3);
    const cv::Matx33f matrix(1.6f, -0.4f, -0.2f, -0.3f, 1.5f, -0.2f, -0.1f, -0.5f, 1.6f);
    for (auto _ : state) {
        cv::demosaicing(source, colour, cv::COLOR_BayerGR2BGR);
        cv::transform(colour, corrected, matrix);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(1);
    MegapixelRate(state);
}

#define VYK_WORKERS(bm) bm->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
VYK_WORKERS(BENCHMARK_CAPTURE(BM_LivePipeline, facade_2133, 8));
VYK_WORKERS(BENCHMARK_CAPTURE(BM_LivePipeline, bilinear, 30));
VYK_WORKERS(BENCHMARK(BM_OpenCvPipeline));

}  // namespace
