// RowTable::BinRows on a 16-bit 4080 × 3072 plane by 2 × 2 and 3 × 3 beside cv::resize with
// INTER_AREA at the same whole factors. Both round the block mean; the set-up checks that the
// two results agree before anything is timed. Single thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/ImageBuffers.h"

namespace {

constexpr int kWidth = 4080;
constexpr int kHeight = 3072;

struct Plane {
    explicit Plane(int factor)
        : factor(factor), source(kHeight, kWidth, CV_16UC1), target((kHeight / factor), (kWidth / factor), CV_16UC1)
    {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                source.at<std::uint16_t>(y, x) = static_cast<std::uint16_t>((x * 7 + y * 13) & 0x0FFF);
            }
        }
        sourceRows.Attach(source.data, kWidth, kHeight, 2);
        targetRows.Attach(target.data, target.cols, target.rows, 2);
        sourceRows.BinRows(factor, factor, targetRows);
        cv::Mat peer;
        cv::resize(source, peer, target.size(), 0, 0, cv::INTER_AREA);
        if (cv::norm(peer, target, cv::NORM_INF) > 0) {
            std::fprintf(stderr, "BinRows and INTER_AREA disagree at factor %d\n", factor);
            std::abort();
        }
    }
    int factor;
    cv::Mat source;
    cv::Mat target;
    vyk::lumbrix::RowTable sourceRows;
    vyk::lumbrix::RowTable targetRows;
};

void BM_BinRows(benchmark::State& state)
{
    cv::setNumThreads(1);
    Plane plane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plane.sourceRows.BinRows(plane.factor, plane.factor, plane.targetRows);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_OpenCvInterArea(benchmark::State& state)
{
    cv::setNumThreads(1);
    Plane plane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cv::resize(plane.source, plane.target, plane.target.size(), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_BinRows)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvInterArea)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
