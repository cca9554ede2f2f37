// The box mean of a 16-bit 2048 × 2048 plane with 3 × 3 and 15 × 15 windows beside cv::blur,
// the same running-sum mean. OpenCV rounds and mirrors the border where ours truncates and
// averages only the samples inside the image, so the set-up checks the interior against
// OpenCV's unnormalised box sums divided by the window size. Single thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/BoxFilter.h"

namespace {

constexpr int kSize = 2048;

struct Plane {
    explicit Plane(int window) : window(window), source(kSize, kSize, CV_16UC1), target(kSize, kSize, CV_16UC1)
    {
        cv::randu(source, 0, 4096);
        for (int y = 0; y < kSize; ++y) {
            sourceRows.push_back(source.ptr<std::uint8_t>(y));
            targetRows.push_back(target.ptr<std::uint8_t>(y));
        }
        Run();
        cv::Mat sums;
        cv::boxFilter(source, sums, CV_32S, cv::Size(window, window), cv::Point(-1, -1), false);
        const int edge = window / 2;
        for (int y = edge; y < kSize - edge; ++y) {
            for (int x = edge; x < kSize - edge; ++x) {
                if (sums.at<std::int32_t>(y, x) / (window * window) != target.at<std::uint16_t>(y, x)) {
                    std::fprintf(stderr, "box means disagree at (%d, %d), window %d\n", x, y, window);
                    std::abort();
                }
            }
        }
    }
    void Run() { vyk::lumbrix::BoxFilterRows(window, window, sourceRows.data(), targetRows.data(), kSize, kSize, 2); }

    int window;
    cv::Mat source;
    cv::Mat target;
    std::vector<std::uint8_t*> sourceRows;
    std::vector<std::uint8_t*> targetRows;
};

void BM_BoxFilterRows(benchmark::State& state)
{
    Plane plane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plane.Run();
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_OpenCvBlur(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int window = static_cast<int>(state.range(0));
    cv::Mat source(kSize, kSize, CV_16UC1), target;
    cv::randu(source, 0, 4096);
    for (auto _ : state) {
        cv::blur(source, target, cv::Size(window, window));
        benchmark::DoNotOptimize(target.data);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

BENCHMARK(BM_BoxFilterRows)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvBlur)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
