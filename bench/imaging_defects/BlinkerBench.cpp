// The flickering-pixel kernels and searches on 2048 x 1536 Bayer frames of 12 and 14 bits (a smooth
// scene with 1 % noise and 200 injected flickering pixels, half hot, half dark): BlinkerSucheKern
// (the facade's defaults), BlinkerKorrekturKern in mode 2, BlemishBlinkerSucheB001::Suchen and
// BlemishBlinkerSuche003::Suchen over the whole frame, on one thread and with one frame per
// benchmark thread; beside OpenCV's nearest operation: a 3 x 3 median of each of the four Bayer
// sub-planes, the absolute difference to it and a threshold at half the level, with one OpenCV
// thread and with all (-1). Counter: the injected flickering pixels found (replaced, corrected,
// reported or flagged).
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

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishBlinkerSuche.h"
#include "imaging/defects/BlinkerKernParameter.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

// Both sizes have to stay even, because the OpenCV benchmark splits the mosaic into four planes of
// kRows / 2 x kCols / 2 samples.
constexpr int kRows = 1536;
constexpr int kCols = 2048;

// Builds the damaged frame once and keeps the injected positions beside it, so that a benchmark
// can count its hits without a second, undamaged image.
struct Flickering {
    explicit Flickering(int bits) : top((1 << bits) - 1), samples(static_cast<std::size_t>(kRows) * kCols)
    {
        const double channel[4] = {1.0, 0.8, 0.8, 0.6};
        // The bit depth is the seed, so repeated runs with the same standard library measure the
        // same frame.
        std::mt19937 random(static_cast<unsigned>(bits));
        std::normal_distribution<double> noise(0.0, 0.01);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const double scene = 1.0 + 0.3 * std::sin(c / 50.0) * std::cos(r / 70.0);
                // Before noise the level lies between 0.126 and 0.39 of top, about 516 to 1597 at
                // 12 bits, which leaves room above it for hot pixels.
                const double v = 0.3 * top * channel[(r % 2) * 2 + c % 2] * scene * (1.0 + noise(random));
                samples[Index(r, c)] = static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, long(top)));
            }
        std::uniform_int_distribution<int> row(8, kRows - 9), column(8, kCols - 9);
        // The size of the set both ends the loop and picks hot or dark. A candidate less than 8
        // rows and less than 8 columns from an earlier one is drawn again; this rejects duplicates
        // too, so each insert adds an entry.
        while (injected.size() < 200) {
            const std::pair<int, int> at{row(random), column(random)};
            bool near = false;
            for (const auto& [r, c] : injected)
                near = near || (std::abs(r - at.first) < 8 && std::abs(c - at.second) < 8);
            if (near)
                continue;
            std::uint16_t& s = samples[Index(at.first, at.second)];
            // The size is read before the insert, so the kinds alternate, starting with hot. At 12
            // bits a sample of 1000 becomes 4000 when hot and 125 when dark; a hot 1200 would give
            // 4800 and is capped at 4095.
            s = injected.size() % 2 == 0 ? static_cast<std::uint16_t>(std::min(top, 4 * s)) : static_cast<std::uint16_t>(s / 8);
            injected.insert(at);
        }
    }
    static std::size_t Index(int r, int c) { return static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c); }

    // The injected pixels whose sample in out differs from the frame's.
    int Changed(const std::vector<std::uint16_t>& out) const
    {
        int n = 0;
        // A change of any size counts, so the result tells whether a pixel was noticed, not how
        // good its new value is.
        for (const auto& [r, c] : injected)
            n += out[Index(r, c)] != samples[Index(r, c)];
        return n;
    }
    int Reported(const CBlemishPixel2& map) const
    {
        int n = 0;
        // Records at other positions add nothing here; they show up in the "reported" counter of
        // BM_Search.
        for (const PunktDefekt& p : map.points.Valid())
            n += injected.count({p.row, p.column}) != 0 ? 1 : 0;
        return n;
    }

    int top;
    std::vector<std::uint16_t> samples;
    std::set<std::pair<int, int>> injected;
};

const Flickering& Frame(int bits)
{
    // Both frames are built on the first call. Initialising local statics is thread-safe, so
    // benchmark threads can share them, and callers fetch their frame before the timing loop,
    // which keeps the build out of the measured time.
    static const Flickering twelve(12), fourteen(14);
    return bits == 12 ? twelve : fourteen;
}

void BM_SucheKern(benchmark::State& state)
{
    const Flickering& frame = Frame(static_cast<int>(state.range(0)));
    const BlinkerKernParameter levels(static_cast<std::uint16_t>(state.range(0)));
    // Starting from a copy makes a sample that the kernel leaves alone count as unchanged in
    // Changed.
    std::vector<std::uint16_t> out = frame.samples;
    for (auto _ : state) {
        // The column count comes before the row count here, the reverse of the CI2Matrix::Init
        // call in BM_Search.
        levels.BlinkerSucheKern(kCols, kRows, frame.samples.data(), out.data(), 8, 0.5f, 8, 0.5f);
        benchmark::DoNotOptimize(out.data());
    }
    // Counters are summed over the threads; kAvgThreads divides by their number, so 8 threads with
    // 190 hits each show 190 and not 1520.
    state.counters["found"] = benchmark::Counter(frame.Changed(out), benchmark::Counter::kAvgThreads);
}

void BM_KorrekturKern(benchmark::State& state)
{
    const Flickering& frame = Frame(static_cast<int>(state.range(0)));
    const BlinkerKernParameter levels(static_cast<std::uint16_t>(state.range(0)));
    std::vector<std::uint16_t> own = frame.samples;
    // The kernel works in place, so one untimed run on a fresh copy supplies the count.
    levels.BlinkerKorrekturKern(kCols, kRows, own.data(), 2, 0.5f);
    const int found = frame.Changed(own);
    for (auto _ : state) {
        // Each pass needs the flickering pixels back. The clock stands still while about 6 MB are
        // copied, so that only the correction is timed.
        state.PauseTiming();
        own = frame.samples;
        state.ResumeTiming();
        levels.BlinkerKorrekturKern(kCols, kRows, own.data(), 2, 0.5f);
        benchmark::DoNotOptimize(own.data());
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgThreads);
}

template <class Search>
void BM_Search(benchmark::State& state)
{
    const Flickering& frame = Frame(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> own = frame.samples;
    CI2Matrix image;
    image.Init(kRows, kCols, own.data());
    CBereich whole;
    // The corners are inclusive and the column precedes the row: (0, 0) to (2047, 1535).
    whole.Init(0, 0, kCols - 1, kRows - 1);
    CBlemishPixel2 map;
    Search search(frame.top);
    for (auto _ : state) {
        // Resetting the count keeps records of earlier passes out, so the counters below describe
        // one search and not the sum of all iterations.
        map.points.count = 0;
        search.Suchen(&whole, &image, &map);
        benchmark::DoNotOptimize(map.points.count);
    }
    state.counters["found"] = benchmark::Counter(frame.Reported(map), benchmark::Counter::kAvgThreads);
    state.counters["reported"] = benchmark::Counter(map.points.count, benchmark::Counter::kAvgThreads);
}

// The median of each Bayer sub-plane, its absolute difference to the plane and a threshold.
void BM_OpenCvMedianDetection(benchmark::State& state)
{
    const Flickering& frame = Frame(static_cast<int>(state.range(0)));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    // The matrix is a view of the shared frame without a copy. The const_cast satisfies the
    // constructor; nothing may write through it.
    const cv::Mat mosaic(kRows, kCols, CV_16UC1, const_cast<std::uint16_t*>(frame.samples.data()));
    cv::Mat planes[4], median[4], difference[4], flagged[4], level[4];
    for (int k = 0; k < 4; ++k) {
        planes[k].create(kRows / 2, kCols / 2, CV_16UC1);
        // k / 2 is the row parity and k % 2 the column parity: plane 2 takes odd rows and even
        // columns.
        for (int r = 0; r < kRows / 2; ++r)
            for (int c = 0; c < kCols / 2; ++c)
                planes[k].at<std::uint16_t>(r, c) = mosaic.at<std::uint16_t>(2 * r + k / 2, 2 * c + k % 2);
    }
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            cv::medianBlur(planes[k], median[k], 3);
            cv::absdiff(planes[k], median[k], difference[k]);
            // The limit is half the median. With a median of 1000 it is 500: a hot 4000 differs by
            // 3000 and a dark 125 by 875, so both are flagged.
            median[k].convertTo(level[k], CV_16UC1, 0.5);
            cv::compare(difference[k], level[k], flagged[k], cv::CMP_GT);
        }
        benchmark::DoNotOptimize(flagged[3].data);
    }
    int found = 0;
    // Reverses the split above: mosaic pixel (101, 40) is sample (50, 20) of plane 2.
    for (const auto& [r, c] : frame.injected)
        found += flagged[(r % 2) * 2 + c % 2].at<std::uint8_t>(r / 2, c / 2) != 0 ? 1 : 0;
    state.counters["found"] = found;
    // The thread count is a process-wide OpenCV setting, so the default is restored for whatever
    // runs next.
    cv::setNumThreads(-1);
}

// hardware_concurrency may return 0, hence the lower bound of 1. The constant must stay above the
// registrations, which read it during static initialisation in file order.
const int kThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

}  // namespace

BENCHMARK(BM_SucheKern)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SucheKern)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KorrekturKern)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KorrekturKern)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishBlinkerSucheB001)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishBlinkerSucheB001)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishBlinkerSuche003)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Search, BlemishBlinkerSuche003)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
// The second argument is the OpenCV thread count. Real time matters here, because the CPU time of
// the calling thread would miss OpenCV's workers.
BENCHMARK(BM_OpenCvMedianDetection)->Args({12, 1})->Args({14, 1})->Args({14, -1})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
