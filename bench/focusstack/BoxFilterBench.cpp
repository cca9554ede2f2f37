// The focus-stacking box filter on a 2048 × 1536 float picture of three planes: the 3 × 3 mean
// and the sum of squared deviations over 5 × 5, 11 × 11 and 41 × 41 windows, beside OpenCV's
// normalised box filter and its square box filter on the same planes. Ours runs one filter and
// picture per benchmark thread (separate objects share nothing); OpenCV runs with one thread
// and with all of them.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "focusstack/BoxFilter.h"
#include "focusstack/Pictures.h"

#include <memory>
#include <random>
#include <thread>

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr int kPlanes = 3;

std::unique_ptr<Kandolib::VFloatPic> Input()
{
    auto picture = std::make_unique<Kandolib::VFloatPic>();
    picture->InitMemInstance(kWidth, kHeight, kPlanes);
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> value(0.0f, 4095.0f);
    for (int p = 0; p < kPlanes; ++p) {
        for (int y = 0; y < kHeight; ++y) {
            float* line = picture->Line(p, y);
            for (int x = 0; x < kWidth; ++x) {
                line[x] = value(generator);
            }
        }
    }
    return picture;
}

void Ours(benchmark::State& state)
{
    const auto input = Input();
    Kandolib::VFloatPic output;
    Kandolib::VBoxFilter filter;
    filter.SetStatistic(static_cast<int32_t>(state.range(0)));
    filter.SetWindow(static_cast<uint32_t>(state.range(1)), static_cast<uint32_t>(state.range(1)));
    filter.Prepare(*input);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.Execute(*input, output));
        benchmark::ClobberMemory();
    }
}

void OpenCv(benchmark::State& state)
{
    const auto input = Input();
    const bool squares = state.range(0) == 2;
    const int window = static_cast<int>(state.range(1));
    cv::setNumThreads(state.range(2) ? 0 : 1);
    cv::Mat planes[kPlanes];
    cv::Mat means[kPlanes];
    cv::Mat sums[kPlanes];
    for (int p = 0; p < kPlanes; ++p) {
        planes[p] = cv::Mat(kHeight, kWidth, CV_32F, input->Line(p, 0));
    }
    for (auto _ : state) {
        for (int p = 0; p < kPlanes; ++p) {
            cv::boxFilter(planes[p], means[p], CV_32F, cv::Size(window, window), cv::Point(-1, -1), true);
            if (squares) {
                cv::sqrBoxFilter(planes[p], sums[p], CV_32F, cv::Size(window, window), cv::Point(-1, -1), false);
            }
        }
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(-1);
}

const int kAllThreads = static_cast<int>(std::thread::hardware_concurrency());

// (statistic, window) for ours; (statistic, window, all threads) for OpenCV, statistic 2 being
// the box filter plus the square box filter.
BENCHMARK(Ours)->Args({1, 3})->Args({2, 5})->Args({2, 11})->Args({2, 41})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours)->Args({1, 3})->Args({2, 5})->Args({2, 41})->Threads(kAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCv)
    ->Args({1, 3, 0})->Args({2, 5, 0})->Args({2, 11, 0})->Args({2, 41, 0})
    ->Args({1, 3, 1})->Args({2, 5, 1})->Args({2, 41, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
