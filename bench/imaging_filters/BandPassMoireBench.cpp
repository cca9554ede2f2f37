// The band-pass moire filters on three 2048 x 1536 14-bit colour planes: the 011 production run
// with long lengths 5, 20 and 60 and the 013 run with 20, beside the same Gauss, box and
// difference steps composed of OpenCV calls on the share planes, on one thread and on all.
// "All threads" runs of ours correct one horizontal band per thread with an object of its own.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/imaging_filters/ColourScene.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/BPMoireFilterVarianten.h"

namespace {

using bench::Colours;
using bench::kCols;
using bench::kMax;
using bench::kRows;
using bench::Threads;

constexpr int kMoireThreshold = 50;
constexpr int kEdgeThreshold = 400;

// Arguments: threads (0 one, 1 all), long length, variant (11 or 13).
void BM_BandPassMoire(benchmark::State& state)
{
    cv::Mat out[3];
    const int longLength = static_cast<int>(state.range(1));
    bench::Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
        BPMoireFilter011 production;
        BPMoireFilter013 objects;
        BPMoireFilter011& filter = state.range(2) == 11 ? production : objects;
        int set[4] = {1, longLength, kMoireThreshold, kEdgeThreshold};
        int general[1] = {kMax};
        filter.SetParameter(set, nullptr);
        filter.SetParameterZQIA(general, nullptr);
        CBereich_Offset region;
        region.Init2(0, 0, in[0].cols - 1, in[0].rows - 1, 0);
        filter.BPMoireFilter001::Korrektur(&region, &in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
}

// The shares of the noisy planes, made once outside the timing.
struct SharePlanes {
    SharePlanes()
    {
        const cv::Mat* in = Colours().noisy;
        cv::Mat sum;
        cv::add(in[0], in[1], sum, cv::noArray(), CV_32S);
        cv::add(sum, in[2], sum, cv::noArray(), CV_32S);
        sum = cv::max(sum, 1);
        cv::divide(in[0], sum, red, kMax, CV_16U);
        cv::divide(in[2], sum, blue, kMax, CV_16U);
    }
    cv::Mat red;
    cv::Mat blue;
};

const SharePlanes& Shares()
{
    static const SharePlanes shares;
    return shares;
}

cv::Mat Box(const cv::Mat& src, int n)
{
    cv::Mat dst;
    cv::blur(src, dst, cv::Size(2 * n + 1, 2 * n + 1));
    return dst;
}

cv::Mat Gauss(const cv::Mat& src, int n)
{
    cv::Mat dst;
    cv::GaussianBlur(src, dst, cv::Size(2 * n + 1, 2 * n + 1), 0);
    return dst;
}

cv::Mat AbsDiff(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat d;
    cv::absdiff(a, b, d);
    return d;
}

// Arguments: threads (0 one, 1 all), long length.
void BM_CvBandPassSteps(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    const int s = 1;
    const int l = static_cast<int>(state.range(1));
    const int m = s + (l - s + 1) / 2;
    cv::Mat out[2];
    for (auto _ : state) {
        const cv::Mat& green = Colours().noisy[1];
        cv::Mat t = Gauss(green, s);
        cv::Mat p1 = Box(t, s);
        cv::Mat p2 = AbsDiff(p1, Box(p1, 2 * s));
        cv::Mat fine = Box(AbsDiff(p1, t), 1);
        cv::Mat next = Box(p2, 1);
        const cv::Mat mark = (fine > next) & (fine > kMoireThreshold);
        const cv::Mat* shares[2] = {&Shares().red, &Shares().blue};
        for (int k = 0; k < 2; ++k) {
            const cv::Mat ts = Gauss(*shares[k], s);
            const cv::Mat f = Box(ts, s), mid = Box(ts, m), c = Box(ts, l);
            const cv::Mat dfm = AbsDiff(f, mid), dmc = AbsDiff(mid, c);
            const cv::Mat reduce = mark & (dfm > dmc) & (dmc < kEdgeThreshold);
            shares[k]->copyTo(out[k]);
            cv::Mat reduced = *shares[k] + c - f;
            reduced.copyTo(out[k], reduce);
        }
        benchmark::DoNotOptimize(out[0].data);
    }
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_BandPassMoire)
    ->ArgsProduct({{0, 1}, {5, 20, 60}, {11}})
    ->Args({0, 20, 13})
    ->Args({1, 20, 13})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvBandPassSteps)->ArgsProduct({{0, 1}, {5, 20, 60}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
