// DemosaicBilinearImage on a 2048 × 1536 14-bit mosaic beside OpenCV's bilinear 16-bit Bayer
// demosaic (into its interleaved three-channel layout), both on one thread.
#include "PipelineFrame.h"

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/DemosaicBilinear.h"

namespace {

using namespace vyk::bench;

void BM_DemosaicBilinearImage(benchmark::State& state)
{
    std::vector<std::uint16_t> mosaic = RandomMosaic(21);
    std::vector<std::uint16_t> red(kSamples), green(kSamples), blue(kSamples);
    for (auto _ : state) {
        vyk::lumbrix::DemosaicBilinearImage(0, mosaic.data(), kWidth, kHeight, kBits, red.data(), green.data(),
                                            blue.data());
        benchmark::ClobberMemory();
    }
    MegapixelRate(state);
}

void BM_OpenCvDemosaicBilinear(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<std::uint16_t> mosaic = RandomMosaic(21);
    const cv::Mat source(kHeight, kWidth, CV_16UC1, mosaic.data());
    cv::Mat target(kHeight, kWidth, CV_16UC3);
    for (auto _ : state) {
        cv::demosaicing(source, target, cv::COLOR_BayerGR2BGR);
        benchmark::ClobberMemory();
    }
    MegapixelRate(state);
}

BENCHMARK(BM_DemosaicBilinearImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDemosaicBilinear)->Unit(benchmark::kMillisecond);

}  // namespace
