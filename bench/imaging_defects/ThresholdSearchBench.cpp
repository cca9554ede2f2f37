// The threshold searches BlemishSuche4 and BlemishSuche2 on 2048 x 1536 Bayer dark frames of 12
// and 14 bits (seeded Gaussian noise, sigma 10, around 100 and around 400, with 1000 hot points,
// 10 columns and 5 rows injected), on one thread and with one search object per benchmark
// thread on its own frame; beside OpenCV's nearest detection: a 3 x 3 median of each of the four
// Bayer sub-planes, the absolute difference to the plane and a threshold at five standard
// deviations, with one OpenCV thread and with all (-1). Counters: the defects found (points, column
// and row runs, or flagged pixels) and the injected hot points among them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishSuche.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;

struct DarkFrame {
    explicit DarkFrame(int level) : samples(static_cast<std::size_t>(kRows * kCols))
    {
        std::mt19937 random(static_cast<unsigned>(level));
        std::normal_distribution<double> noise(level, 10.0);
        for (auto& s : samples)
            s = static_cast<std::uint16_t>(std::clamp(std::lround(noise(random)), 0L, 65535L));
        std::uniform_int_distribution<int> row(8, kRows - 9), column(8, kCols - 9);
        while (hot.size() < 1000) {
            const std::pair<int, int> at{row(random), column(random)};
            if (hot.insert(at).second)
                At(at.first, at.second) = static_cast<std::uint16_t>(level + 300 + (at.first % 500));
        }
        for (int i = 0; i < 10; ++i) {
            const int c = 100 + 190 * i;
            for (int r = 200; r < 1300; ++r)
                At(r, c) = static_cast<std::uint16_t>(At(r, c) + 80);
        }
        for (int i = 0; i < 5; ++i) {
            const int r = 150 + 280 * i;
            for (int c = 300; c < 1800; ++c)
                At(r, c) = static_cast<std::uint16_t>(At(r, c) + 80);
        }
    }
    std::uint16_t& At(int r, int c) { return samples[static_cast<std::size_t>(r * kCols + c)]; }

    std::vector<std::uint16_t> samples;
    std::set<std::pair<int, int>> hot;
};

const DarkFrame& Frame(int bits)
{
    static const DarkFrame twelve(100), fourteen(400);
    return bits == 12 ? twelve : fourteen;
}

template <class Search>
void BM_Search(benchmark::State& state)
{
    const DarkFrame& frame = Frame(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> own = frame.samples;
    CI2Matrix image;
    image.Init(kRows, kCols, own.data());
    Search search;
    CBlemishPixel map;
    for (auto _ : state) {
        search.Suchen(&image, &map);
        benchmark::DoNotOptimize(map.pointCount);
    }
    int hits = 0;
    for (const PunktDefekt& p : map.points.Valid())
        hits += frame.hot.count({p.row, p.column}) != 0 ? 1 : 0;
    state.counters["points"] = map.pointCount;
    state.counters["columns"] = map.columnCount;
    state.counters["rows"] = map.rowCount;
    state.counters["hot_found"] = hits;
}

// Each of the four sub-planes: median, absolute difference, threshold at five deviations.
void BM_OpenCvMedian(benchmark::State& state)
{
    const DarkFrame& frame = Frame(static_cast<int>(state.range(0)));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    const cv::Mat mosaic(kRows, kCols, CV_16UC1, const_cast<std::uint16_t*>(frame.samples.data()));
    cv::Mat planes[4], medians[4], differences[4], flags[4];
    int flagged = 0;
    for (auto _ : state) {
        flagged = 0;
        for (int k = 0; k < 4; ++k) {
            planes[k].create(kRows / 2, kCols / 2, CV_16UC1);
            for (int r = 0; r < kRows / 2; ++r) {
                const std::uint16_t* from = mosaic.ptr<std::uint16_t>(2 * r + k / 2) + (k % 2);
                std::uint16_t* to = planes[k].ptr<std::uint16_t>(r);
                for (int c = 0; c < kCols / 2; ++c)
                    to[c] = from[2 * c];
            }
            cv::medianBlur(planes[k], medians[k], 3);
            cv::absdiff(planes[k], medians[k], differences[k]);
            cv::Scalar mean, deviation;
            cv::meanStdDev(differences[k], mean, deviation);
            cv::threshold(differences[k], flags[k], mean[0] + 5.0 * deviation[0], 65535, cv::THRESH_BINARY);
            flagged += cv::countNonZero(flags[k]);
        }
        benchmark::DoNotOptimize(flagged);
    }
    int hits = 0;
    for (const auto& [r, c] : frame.hot)
        hits += flags[(r % 2) * 2 + (c % 2)].at<std::uint16_t>(r / 2, c / 2) != 0 ? 1 : 0;
    state.counters["flagged"] = flagged;
    state.counters["hot_found"] = hits;
    cv::setNumThreads(-1);
}

const int kThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

}  // namespace

BENCHMARK_TEMPLATE(BM_Search, BlemishSuche4)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishSuche4)
    ->Arg(14)
    ->Threads(kThreads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishSuche2)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishSuche2)
    ->Arg(14)
    ->Threads(kThreads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenCvMedian)->Args({12, 1})->Args({14, 1})->Args({14, -1})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
