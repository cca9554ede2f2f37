// The shift of a pair of 2048 x 1536 Bayer exposures of 14-bit samples, the second with the
// content moved by (0.35, -0.6) px: DistanceMeasure of 005, 006 and 004 (KMS and VVS fits) on
// one thread and, with one measurement object per benchmark thread, on all; the green
// interpolation (2133) alone, to tell its share; OpenCV's phase correlation (Hanning window)
// and ECC alignment (translation) on the two interpolated green planes as float, on one thread
// and on all. Each reports the shift found (ours: about -s for content moved by s, OpenCV's +s)
// and its error in px.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "imaging/base/CBereich.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/DistanceScanImage004.h"
#include "imaging/scan/DistanceScanImage006.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

constexpr int kCols = 2048;
constexpr int kRows = 1536;
constexpr double kShiftX = 0.35;
constexpr double kShiftY = -0.6;

struct Pair {
    scan_test::Exposure first = scan_test::Render(scan_test::Scene(), kCols, kRows, 0, 0, 8.0, 1);
    scan_test::Exposure second = scan_test::Render(scan_test::Scene(), kCols, kRows, kShiftX, kShiftY, 8.0, 1);
};

const Pair& Exposures()
{
    static const Pair pair;
    return pair;
}

CBereich_Offset Region()
{
    CBereich_Offset region;
    region.Init2(16, 16, kCols - 17, kRows - 17, 0);
    return region;
}

void Report(benchmark::State& state, double dx, double dy, double sign)
{
    using benchmark::Counter;
    state.counters["dx"] = Counter(dx, Counter::kAvgThreads);
    state.counters["dy"] = Counter(dy, Counter::kAvgThreads);
    state.counters["err_px"] = Counter(std::hypot(dx - sign * kShiftX, dy - sign * kShiftY), Counter::kAvgThreads);
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kCols) * kRows / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// 0: 005, 1: 006, 2: 004 KMS, 3: 004 VVS.
void BM_DistanceMeasure(benchmark::State& state)
{
    const Pair& pair = Exposures();
    const int method = static_cast<int>(state.range(0));
    std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
    DistanceScanImage005 axes(raw.get());
    DistanceScanImage006 axisThresholds(raw.get());
    DistanceScanImage004 histogram(raw.get());
    int ints[7] = {100, 10000, 0, 80, 0, 1, method == 3 ? 1 : 0};
    histogram.SetParameter(ints, nullptr);
    CI2Matrix first = pair.first.plane;
    CI2Matrix second = pair.second.plane;
    double dx = 0.0;
    double dy = 0.0;
    for (auto _ : state) {
        CBereich_Offset region = Region();
        switch (method) {
        case 0: axes.DistanceMeasure(&region, &first, &second, dx, dy); break;
        case 1: axisThresholds.DistanceMeasure(&region, &first, &second, dx, dy); break;
        default: histogram.DistanceMeasure(&region, &first, &second, dx, dy); break;
        }
    }
    Report(state, dx, dy, -1.0);
}
BENCHMARK(BM_DistanceMeasure)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DistanceMeasure)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()));

void BM_GreenInterpolation(benchmark::State& state)
{
    CI2Matrix mosaic = Exposures().first.plane;
    std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
    CBereich_Offset region = Region();
    CI2Matrix green;
    green.Create(region.lastRow - region.firstRow + 1, region.lastCol - region.firstCol + 1);
    for (auto _ : state)
        raw->InterpolateMitZaehler(2133, &region, &mosaic, &green);
    green.Clear();
}
BENCHMARK(BM_GreenInterpolation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two interpolated green planes as float.
struct GreenPair {
    GreenPair()
    {
        std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
        CBereich_Offset region = Region();
        const int rows = region.lastRow - region.firstRow + 1;
        const int cols = region.lastCol - region.firstCol + 1;
        for (int k = 0; k < 2; ++k) {
            cv::Mat green(rows, cols, CV_16U);
            CI2Matrix view;
            view.Init(rows, cols, green.ptr<uint16_t>());
            CI2Matrix mosaic = k == 0 ? Exposures().first.plane : Exposures().second.plane;
            raw->InterpolateMitZaehler(2133, &region, &mosaic, &view);
            green.convertTo(planes[k], CV_32F);
        }
    }
    cv::Mat planes[2];
};

const GreenPair& Greens()
{
    static const GreenPair greens;
    return greens;
}

// range(0): OpenCV threads (1, or 0 for all).
void BM_PhaseCorrelate(benchmark::State& state)
{
    const GreenPair& g = Greens();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat window;
    cv::createHanningWindow(window, g.planes[0].size(), CV_32F);
    cv::Point2d shift;
    for (auto _ : state)
        shift = cv::phaseCorrelate(g.planes[0], g.planes[1], window);
    Report(state, shift.x, shift.y, 1.0);
}
BENCHMARK(BM_PhaseCorrelate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindTransformECC(benchmark::State& state)
{
    const GreenPair& g = Greens();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat warp;
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 50, 1e-5);
    for (auto _ : state) {
        warp = cv::Mat::eye(2, 3, CV_32F);
        cv::findTransformECC(g.planes[0], g.planes[1], warp, cv::MOTION_TRANSLATION, criteria, cv::noArray(), 5);
    }
    Report(state, warp.at<float>(0, 2), warp.at<float>(1, 2), 1.0);
}
BENCHMARK(BM_FindTransformECC)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
