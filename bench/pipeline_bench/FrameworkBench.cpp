// The parallel stage framework on a 2048 × 1536 14-bit frame: an empty stage with border lines
// 16 (the cost of a run per frame: jobs, border tiles and seam merges), and the 5-row vertical
// mean test stage, whole on one worker or split on 2..8; beside them the same row routine
// split into as many strips by OpenCV's parallel_for_ with as many threads.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <random>

#include "bench/support/ScalingReference.h"
#include "tests/camaccess/processing/TestStages.h"

namespace {

using namespace vyk::lumbrix;
using testing::EmptyStage;
using testing::GreyImage;
using testing::StageContext;
using testing::VerticalMeanStage;

constexpr std::uint32_t kWidth = 2048;
constexpr std::uint32_t kHeight = 1536;

GreyImage& Input()
{
    static GreyImage image = [] {
        GreyImage frame(kWidth, kHeight);
        std::mt19937 random(14);
        for (std::uint16_t& sample : frame.samples) {
            sample = static_cast<std::uint16_t>(random() & 0x3FFF);
        }
        return frame;
    }();
    return image;
}

template <typename Stage>
void RunStage(benchmark::State& state)
{
    const auto threads = static_cast<std::uint8_t>(state.range(0));
    StageContext<Stage> context(threads, 16);
    GreyImage output(kWidth, kHeight);
    for (auto _ : state) {
        if (context.Run(Input().record, output.record) != 0) {
            state.SkipWithError("the stage failed");
            break;
        }
        benchmark::DoNotOptimize(output.samples.data());
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * 1e-6 *
                                                    static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_EmptyStage(benchmark::State& state) { RunStage<EmptyStage>(state); }
void BM_VerticalMeanStage(benchmark::State& state) { RunStage<VerticalMeanStage>(state); }

void BM_VerticalMeanOpenCvParallelFor(benchmark::State& state)
{
    const auto strips = static_cast<int>(state.range(0));
    cv::setNumThreads(strips);
    GreyImage output(kWidth, kHeight);
    VerticalMeanStage::ApplyRows(Input().record, output.record, 0, kHeight);
    const std::vector<std::uint16_t> whole = output.samples;
    const auto body = [&](const cv::Range& range) {
        for (int s = range.start; s < range.end; ++s) {
            const std::uint32_t first = kHeight * static_cast<std::uint32_t>(s) / static_cast<std::uint32_t>(strips);
            const std::uint32_t last = kHeight * static_cast<std::uint32_t>(s + 1) / static_cast<std::uint32_t>(strips);
            VerticalMeanStage::ApplyRows(Input().record, output.record, first, last - first);
        }
    };
    cv::parallel_for_(cv::Range(0, strips), body, strips);
    if (output.samples != whole) {
        state.SkipWithError("the strips differ from the whole image");
    }
    for (auto _ : state) {
        cv::parallel_for_(cv::Range(0, strips), body, strips);
        benchmark::DoNotOptimize(output.samples.data());
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * 1e-6 *
                                                    static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
    cv::setNumThreads(1);
}

// Checks once that the tiled stage gives the bytes of the whole run.
void BM_VerticalMeanStageCheck(benchmark::State& state)
{
    StageContext<VerticalMeanStage> context(8, 16);
    GreyImage whole(kWidth, kHeight), tiled(kWidth, kHeight);
    context.Run(Input().record, whole.record, nullptr, true);
    for (auto _ : state) {
        context.Run(Input().record, tiled.record);
    }
    if (tiled.samples != whole.samples) {
        state.SkipWithError("tiled and whole runs differ");
    }
}

#define VYK_WORKERS(bm) \
    BENCHMARK(bm)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
VYK_WORKERS(BM_EmptyStage);
const auto* const kSpinReference = bench_support::RegisterSpinReference();
BENCHMARK(BM_VerticalMeanStage)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerticalMeanOpenCvParallelFor)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerticalMeanStageCheck)->Iterations(1);

}  // namespace
