// DemosaicBilinearImage on a 2048 × 1536 14-bit mosaic beside OpenCV's bilinear 16-bit Bayer
// demosaic (into its interleaved three-channel layout), both on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/DemosaicBilinear.h"

namespace {

constexpr std::int32_t kWidth = 2048;
constexpr std::int32_t kHeight = 1536;
constexpr std::int32_t kBits = 14;
constexpr std::size_t kSamples = static_cast<std::size_t>(kWidth) * kHeight;

std::vector<std::uint16_t> Mosaic()
{
    std::vector<std::uint16_t> mosaic(kSamples);
    std::mt19937 random(21);
    std::uniform_int_distribution<int> sample(0, (1 << kBits) - 1);
    for (auto& v : mosaic) {
        v = static_cast<std::uint16_t>(sample(random));
    }
    return mosaic;
}

void Rate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSamples * 1e-6,
                                                benchmark::Counter::kIsRate);
}

void BM_DemosaicBilinearImage(benchmark::State& state)
{
    std::vector<std::uint16_t> mosaic = Mosaic();
    std::vector<std::uint16_t> red(kSamples), green(kSamples), blue(kSamples);
    for (auto _ : state) {
        vyk::lumbrix::DemosaicBilinearImage(0, mosaic.data(), kWidth, kHeight, kBits, red.data(), green.data(),
                                            blue.data());
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_OpenCvDemosaicBilinear(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<std::uint16_t> mosaic = Mosaic();
    const cv::Mat source(kHeight, kWidth, CV_16UC1, mosaic.data());
    cv::Mat target(kHeight, kWidth, CV_16UC3);
    for (auto _ : state) {
        cv::demosaicing(source, target, cv::COLOR_BayerGR2BGR);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

BENCHMARK(BM_DemosaicBilinearImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDemosaicBilinear)->Unit(benchmark::kMillisecond);

}  // namespace
