// One step of the recursive low-pass on a 2048 × 1536 frame of 14-bit samples, single thread,
// beside OpenCV's running average (float accumulator, no noise adaptivity) on the same frame
// with one thread and with all of them. Each step sees a fresh noisy frame against a reference
// of the scene, so most pixels are still and some move.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CI2Matrix.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr std::size_t kSamples = std::size_t{kRows} * kCols;

struct Frames {
    Frames()
    {
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0.0, 40.0);
        scene.resize(kSamples);
        noisy.resize(kSamples);
        for (std::size_t i = 0; i < kSamples; ++i) {
            const auto row = static_cast<int>(i / kCols);
            const auto col = static_cast<int>(i % kCols);
            const int value = (row * 7 + col * 5) % 16000 + ((col / 256) % 2 == 0 ? 0 : 300);
            scene[i] = static_cast<uint16_t>(value);
            noisy[i] = static_cast<uint16_t>(std::clamp(value + static_cast<int>(noise(random)), 0, 16383));
        }
    }

    std::vector<uint16_t> scene;
    std::vector<uint16_t> noisy;
};

const Frames& TheFrames()
{
    static const Frames frames;
    return frames;
}

void SetPixelRate(benchmark::State& state)
{
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSamples / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// Arguments: variant, mode.
void BM_RekursiverTiefpassStep(benchmark::State& state)
{
    const Frames& frames = TheFrames();
    std::unique_ptr<BildAlgorithmenInterface> object(CreateBildAlgorithmenInterface(16383));
    const std::array<int, 8> block{static_cast<int>(state.range(1)), 14, 6, 32, 7, 1, 6, 2};
    object->SetParameter(1100, block.data(), nullptr);
    std::vector<uint16_t> work = frames.scene;
    CI2Matrix frame;
    frame.Init(kRows, kCols, work.data());
    object->InitRekursivenTiefpassReferenz(&frame, 0);
    const auto variant = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        work = frames.noisy;
        state.ResumeTiming();
        object->RekursiverTiefpassStep(&frame, variant);
        benchmark::ClobberMemory();
    }
    SetPixelRate(state);
}

// Argument: 1 for one thread, 0 for all of OpenCV's threads.
void BM_OpenCvAccumulateWeighted(benchmark::State& state)
{
    const Frames& frames = TheFrames();
    cv::setNumThreads(state.range(0) == 1 ? 1 : -1);
    const cv::Mat frame(kRows, kCols, CV_16UC1, const_cast<uint16_t*>(frames.noisy.data()));
    cv::Mat accumulator;
    cv::Mat(kRows, kCols, CV_16UC1, const_cast<uint16_t*>(frames.scene.data())).convertTo(accumulator, CV_32F);
    for (auto _ : state) {
        cv::accumulateWeighted(frame, accumulator, 0.5);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(-1);
    SetPixelRate(state);
}

}  // namespace

BENCHMARK(BM_RekursiverTiefpassStep)->ArgsProduct({{2, 5}, {0, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvAccumulateWeighted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
