// The cluster searches BlemishClusterSuche3, 4 and 5, the column search BlemishSpaltenSuche2
// (BlemishSpaltenSuche1 beside it shows the share of the trimmed average) and the map merge on
// 2048 x 1536 Bayer frames of 12 and 14 bits (seeded noise of 1 % around four channel levels,
// with 1000 points, 20 clusters of 5-50 pixels, 10 columns and 5 double columns at +30 % and 10
// faint columns at +2 %), on one thread and with one object per benchmark thread on its own
// frame; beside OpenCV's nearest steps: a 3 x 3 median of the four Bayer sub-planes with a
// comparison at 10 % (marking), connected components of the marks (grouping) and a (1, 2N + 1)
// box filter of the sub-planes (the column average), with one OpenCV thread and with all.
// Counters: the share of each injected kind that was found, and the records in all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishClusterSuche4.h"
#include "imaging/defects/BlemishSpaltenSuche.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kAveraging = 10;

struct Box {
    int row, column, height, width;
};

struct BayerFrame {
    explicit BayerFrame(int bits) : samples(static_cast<std::size_t>(kRows) * kCols)
    {
        const double base = bits == 12 ? 1000.0 : 4000.0;
        const double channel[4] = {1.0, 0.8, 0.8, 0.6};
        std::mt19937 random(static_cast<unsigned>(bits));
        std::normal_distribution<double> noise(0.0, 0.01);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const double level = base * channel[(r % 2) * 2 + c % 2];
                At(r, c) = Clamp(level * (1.0 + noise(random)));
            }
        const auto raise = [&](int r, int c, double factor) { At(r, c) = Clamp(At(r, c) * factor); };
        for (int i = 0; i < 10; ++i) {
            columns.push_back(60 + 200 * i);
            faintColumns.push_back(160 + 200 * i);
            for (int r = 100; r < 1400; ++r) {
                raise(r, columns.back(), 1.3);
                raise(r, faintColumns.back(), 1.02);
            }
        }
        for (int i = 0; i < 5; ++i) {
            doubleColumns.push_back(110 + 400 * i);
            for (int r = 300; r < 900; ++r) {
                raise(r, doubleColumns.back(), 1.3);
                raise(r, doubleColumns.back() + 1, 1.3);
            }
        }
        std::uniform_int_distribution<int> row(20, kRows - 21), column(20, kCols - 21), size(2, 7);
        while (clusters.size() < 20) {
            // Boxes of 2-7 rows and columns, filled to 5-50 pixels.
            const Box box{row(random), column(random), size(random), size(random)};
            if (box.height * box.width < 5 || Near(box.row, box.column, 30))
                continue;
            clusters.push_back(box);
            for (int r = 0; r < box.height; ++r)
                for (int c = 0; c < box.width; ++c)
                    raise(box.row + r, box.column + c, 1.3);
        }
        while (points.size() < 1000) {
            const std::pair<int, int> at{row(random), column(random)};
            if (!Near(at.first, at.second, 12) && points.insert(at).second)
                raise(at.first, at.second, 1.3);
        }
    }

    static std::uint16_t Clamp(double v) { return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L)); }
    std::uint16_t& At(int r, int c) { return samples[static_cast<std::size_t>(r) * kCols + c]; }

    // Whether (r, c) lies within d of an injected defect, so that the kinds stay apart.
    bool Near(int r, int c, int d) const
    {
        const auto nearColumn = [&](int column) { return std::abs(c - column) <= d; };
        if (std::any_of(columns.begin(), columns.end(), nearColumn) ||
            std::any_of(faintColumns.begin(), faintColumns.end(), nearColumn) ||
            std::any_of(doubleColumns.begin(), doubleColumns.end(), [&](int k) { return std::abs(c - k) <= d + 1; }))
            return true;
        for (const Box& b : clusters)
            if (r >= b.row - d && r < b.row + b.height + d && c >= b.column - d && c < b.column + b.width + d)
                return true;
        for (const auto& [pr, pc] : points)
            if (std::abs(pr - r) <= d && std::abs(pc - c) <= d)
                return true;
        return false;
    }

    std::vector<std::uint16_t> samples;
    std::set<std::pair<int, int>> points;
    std::vector<Box> clusters;
    std::vector<int> columns;
    std::vector<int> doubleColumns;
    std::vector<int> faintColumns;
};

const BayerFrame& Frame(int bits)
{
    static const BayerFrame twelve(12), fourteen(14);
    return bits == 12 ? twelve : fourteen;
}

// The share of the wanted columns that some record of the list covers.
template <class Vector>
double ColumnRecall(const Vector& found, const std::vector<int>& wanted)
{
    int hits = 0;
    for (const int column : wanted)
        hits +=
            std::any_of(found.Valid().begin(), found.Valid().end(), [&](const auto& d) { return d.column == column; });
    return static_cast<double>(hits) / static_cast<double>(wanted.size());
}

// Shares of each kind found, as the mean over the benchmark's threads.
void Recall(benchmark::State& state, const BayerFrame& frame, const CBlemishPixel2& map)
{
    const auto share = [&state](const char* name, double value) {
        state.counters[name] = benchmark::Counter(value, benchmark::Counter::kAvgThreads);
    };
    int points = 0;
    for (const PunktDefekt& p : map.points.Valid())
        points += frame.points.count({p.row, p.column}) != 0 ? 1 : 0;
    int clusters = 0;
    for (const Box& b : frame.clusters)
        clusters +=
            std::any_of(map.clusterDefects.Valid().begin(), map.clusterDefects.Valid().end(), [&](const auto& c) {
                return c.firstRow <= b.row && c.firstRow + c.height >= b.row + b.height && c.firstColumn <= b.column &&
                       c.firstColumn + c.width >= b.column + b.width;
            });
    share("points", static_cast<double>(points) / static_cast<double>(frame.points.size()));
    share("clusters", static_cast<double>(clusters) / static_cast<double>(frame.clusters.size()));
    share("columns", ColumnRecall(map.columnDefects, frame.columns));
    share("double_columns", ColumnRecall(map.doubleColumnDefects, frame.doubleColumns));
    share("faint_columns", ColumnRecall(map.columnDefects, frame.faintColumns));
    share("records", map.pointCount + map.columnCount + map.rowCount + map.clusterCount + map.doubleColumnCount);
}

// One search object and one copy of the frame per benchmark thread.
template <class Search>
void BM_Search(benchmark::State& state)
{
    const BayerFrame& frame = Frame(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> own = frame.samples;
    CI2Matrix image;
    image.Init(kRows, kCols, own.data());
    AblaufUeberwachung monitor(99);
    auto search = std::make_unique<Search>(&monitor);
    CBlemishPixel2 map;
    for (auto _ : state) {
        search->Suchen(&image, &map);
        benchmark::DoNotOptimize(map.pointCount);
    }
    Recall(state, frame, map);
}

void BM_Merge(benchmark::State& state)
{
    const BayerFrame& frame = Frame(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> own = frame.samples;
    CI2Matrix image;
    image.Init(kRows, kCols, own.data());
    BlemishClusterSuche4 search4(nullptr);
    BlemishClusterSuche5 search5(nullptr);
    CBlemishPixel2 found4, found5;
    search4.Suchen(&image, &found4);
    search5.Suchen(&image, &found5);
    CBlemishPixel2 merged;
    for (auto _ : state) {
        state.PauseTiming();
        merged = found4;
        state.ResumeTiming();
        merged.AddCBlemishPixel2(&found5);
        benchmark::DoNotOptimize(merged.pointCount);
    }
    Recall(state, frame, merged);
}

cv::Mat SubPlane(const cv::Mat& mosaic, int k)
{
    cv::Mat plane(kRows / 2, kCols / 2, CV_16UC1);
    for (int r = 0; r < kRows / 2; ++r) {
        const std::uint16_t* from = mosaic.ptr<std::uint16_t>(2 * r + k / 2) + (k % 2);
        std::uint16_t* to = plane.ptr<std::uint16_t>(r);
        for (int c = 0; c < kCols / 2; ++c)
            to[c] = from[2 * c];
    }
    return plane;
}

struct OpenCvPlanes {
    explicit OpenCvPlanes(const BayerFrame& frame)
        : mosaic(kRows, kCols, CV_16UC1, const_cast<std::uint16_t*>(frame.samples.data()))
    {
        for (int k = 0; k < 4; ++k)
            planes[k] = SubPlane(mosaic, k);
    }
    cv::Mat mosaic;
    cv::Mat planes[4];
};

// Marks where a sub-plane leaves its 3 x 3 median by more than 10 % of it.
void BM_OpenCvMarking(benchmark::State& state)
{
    const OpenCvPlanes p(Frame(static_cast<int>(state.range(0))));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    cv::Mat median, difference, limit, marks[4];
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            cv::medianBlur(p.planes[k], median, 3);
            cv::absdiff(p.planes[k], median, difference);
            median.convertTo(limit, CV_16UC1, 0.1);
            cv::compare(difference, limit, marks[k], cv::CMP_GT);
        }
        benchmark::DoNotOptimize(marks[3].data);
    }
    cv::setNumThreads(-1);
}

// Groups the marks of the whole mosaic into 8-connected components with their boxes.
void BM_OpenCvGrouping(benchmark::State& state)
{
    const OpenCvPlanes p(Frame(static_cast<int>(state.range(0))));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    cv::Mat marks = cv::Mat::zeros(kRows, kCols, CV_8UC1);
    cv::Mat median, difference, limit, planeMarks;
    for (int k = 0; k < 4; ++k) {
        cv::medianBlur(p.planes[k], median, 3);
        cv::absdiff(p.planes[k], median, difference);
        median.convertTo(limit, CV_16UC1, 0.1);
        cv::compare(difference, limit, planeMarks, cv::CMP_GT);
        for (int r = 0; r < kRows / 2; ++r)
            for (int c = 0; c < kCols / 2; ++c)
                marks.at<std::uint8_t>(2 * r + k / 2, 2 * c + k % 2) = planeMarks.at<std::uint8_t>(r, c);
    }
    cv::Mat labels, stats, centroids;
    int components = 0;
    for (auto _ : state) {
        components = cv::connectedComponentsWithStats(marks, labels, stats, centroids, 8, CV_32S);
        benchmark::DoNotOptimize(components);
    }
    state.counters["components"] = components - 1;
    cv::setNumThreads(-1);
}

// The column average of the column search: a box of 2N + 1 rows on every sub-plane.
void BM_OpenCvColumnMean(benchmark::State& state)
{
    const OpenCvPlanes p(Frame(static_cast<int>(state.range(0))));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    cv::Mat means[4];
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k)
            cv::boxFilter(p.planes[k], means[k], -1, cv::Size(1, 2 * kAveraging + 1));
        benchmark::DoNotOptimize(means[3].data);
    }
    cv::setNumThreads(-1);
}

const int kThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

}  // namespace

#define VYK_SEARCH_BENCHMARK(Search)                                                                                   \
    BENCHMARK_TEMPLATE(BM_Search, Search)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();             \
    BENCHMARK_TEMPLATE(BM_Search, Search)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime()

VYK_SEARCH_BENCHMARK(BlemishClusterSuche3);
VYK_SEARCH_BENCHMARK(BlemishClusterSuche4);
VYK_SEARCH_BENCHMARK(BlemishClusterSuche5);
VYK_SEARCH_BENCHMARK(BlemishSpaltenSuche2);
BENCHMARK_TEMPLATE(BM_Search, BlemishSpaltenSuche1)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Merge)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvMarking)->Args({12, 1})->Args({14, 1})->Args({14, -1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvGrouping)
    ->Args({12, 1})
    ->Args({14, 1})
    ->Args({14, -1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenCvColumnMean)
    ->Args({12, 1})
    ->Args({14, 1})
    ->Args({14, -1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
