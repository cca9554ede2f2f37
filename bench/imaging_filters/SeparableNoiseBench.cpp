// The separable edge-weighted noise filters RauschfilterLM003 and RauschfilterLM003D (two
// iterations in each stage) and one pass of RauschfilterKrmGlt002 on three 2048 x 1536 14-bit
// colour planes with noise, beside the LM003 chain composed of OpenCV calls (row means,
// absolute differences, weighted row sums and transpositions, the mix as array operations) and,
// for the curvature pass, OpenCV's 3 x 3 median and Gauss, on one thread and on all. The turns
// of an LM003 run (six transposed copies and three copies) are timed on their own for their
// share.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/imaging_filters/ColourScene.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/RauschfilterKrmGlt.h"
#include "imaging/filters/RauschfilterLM003.h"

namespace {

using bench::Colours;
using bench::kCols;
using bench::kMax;
using bench::kRows;
using bench::Threads;

constexpr int kGreenThreshold = 300;
constexpr int kColourThreshold = 200;
constexpr int kGaussSize = 2;
constexpr int kBoxSize = 3;

// 0 RauschfilterLM003, 1 RauschfilterLM003D with two iterations, 2 one RauschfilterKrmGlt002 pass.
void BM_Separable(benchmark::State& state)
{
    cv::Mat out[3];
    const int variant = static_cast<int>(state.range(1));
    bench::Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
        int ints[40] = {};
        for (int i = 0; i < 3; ++i) {
            const int stage[4] = {1, kGaussSize, 0, kBoxSize};
            std::copy(std::begin(stage), std::end(stage), ints + 4 + 4 * i);
        }
        ints[16] = kGreenThreshold;
        ints[17] = kColourThreshold;
        ints[18] = kColourThreshold;
        ints[19] = 2;
        ints[20] = 2;
        ints[31] = ints[32] = ints[33] = 1;
        ints[34] = 1;
        ints[35] = 256;
        ints[36] = 6;
        ints[37] = 6;
        int general[1] = {kMax};
        if (variant == 2) {
            RauschfilterKrmGlt002 filter;
            filter.SetParameter(ints, nullptr);
            filter.Filterung(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
            return;
        }
        RauschfilterLM003 plain;
        RauschfilterLM003D iterated;
        WurzelLuts000 roots;
        RauschfilterLM003& filter = variant == 0 ? plain : iterated;
        filter.SetParameter(ints, nullptr);
        filter.SetParameterZQIA(general, nullptr);
        if (variant == 1)
            iterated.SetWurzelLuts(&roots);
        filter.Filterung(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
    state.counters["PSNR"] = Colours().Psnr(out);
    state.counters["noisy_PSNR"] = Colours().Psnr(Colours().noisy);
}

// The turns of one LM003 run: each of the six stages leaves a transposed copy, and the second
// pass starts with three copies.
void BM_Turns(benchmark::State& state)
{
    cv::Mat planes[3], turned[3], copies[3];
    CI2Matrix src[3], dst[3], copy[3];
    for (int p = 0; p < 3; ++p) {
        planes[p] = Colours().noisy[p].clone();
        turned[p].create(kCols, kRows, CV_16U);
        copies[p].create(kRows, kCols, CV_16U);
        src[p].Init(kRows, kCols, planes[p].ptr<uint16_t>());
        dst[p].Init(kCols, kRows, turned[p].ptr<uint16_t>());
        copy[p].Init(kRows, kCols, copies[p].ptr<uint16_t>());
    }
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            BildSpiegelung(&src[p], &dst[p]);
            SchnelleBildCopy(&src[p], &copy[p]);
            BildSpiegelung(&dst[p], &src[p]);
        }
    }
}

// The row chain of one stage along the rows of orig, the result turned into turnedOut.
void CvRowStage(const cv::Mat& orig, cv::Mat& turnedOut, cv::Mat& structure, const cv::Mat* greenMap, int t,
                int tb)
{
    static const cv::Mat gauss = (cv::Mat_<float>(1, 5) << 1.f / 16, 4.f / 16, 6.f / 16, 4.f / 16, 1.f / 16);
    static const cv::Mat one = (cv::Mat_<float>(1, 1) << 1.f);
    const cv::Size window(2 * kBoxSize + 1, 1);
    cv::Mat l, smooth, difference, weights, sums, weighted, mean;
    cv::sepFilter2D(orig, l, -1, gauss, one);
    cv::blur(l, smooth, window);
    cv::absdiff(l, smooth, difference);
    cv::blur(difference, structure, window);
    cv::subtract(cv::Scalar(greenMap != nullptr ? tb : t), structure, weights);
    cv::boxFilter(weights, sums, CV_32F, window, cv::Point(-1, -1), false);
    cv::Mat lw, w32;
    l.convertTo(lw, CV_32F);
    weights.convertTo(w32, CV_32F);
    cv::boxFilter(lw.mul(w32), weighted, CV_32F, window, cv::Point(-1, -1), false);
    cv::divide(weighted, sums, mean);
    mean.convertTo(smooth, CV_16U);
    if (greenMap != nullptr) {
        bench::CvMixB(orig, smooth, *greenMap, t, structure, tb);
    } else {
        bench::CvMixA(orig, smooth, structure, t);
    }
    cv::transpose(smooth, turnedOut);
}

void BM_CvSeparableChain(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out[3];
    const int tb = static_cast<int>(std::sqrt(double(kColourThreshold) * kColourThreshold +
                                              double(kGreenThreshold) * kGreenThreshold));
    for (auto _ : state) {
        const cv::Mat* noisy = Colours().noisy;
        cv::Mat planes[3];
        cv::subtract(noisy[0] + (kMax + 1), noisy[1], planes[0]);
        planes[1] = noisy[1];
        cv::subtract(noisy[2] + (kMax + 1), noisy[1], planes[2]);
        for (int pass = 0; pass < 2; ++pass) {
            cv::Mat greenMap, structure;
            CvRowStage(planes[1], out[1], greenMap, nullptr, kGreenThreshold, 0);
            CvRowStage(planes[0], out[0], structure, &greenMap, kGreenThreshold, tb);
            CvRowStage(planes[2], out[2], structure, &greenMap, kGreenThreshold, tb);
            for (int p = 0; p < 3; ++p)
                planes[p] = out[p];
        }
        for (int p : {0, 2}) {
            cv::Mat sum;
            cv::add(out[p], out[1], sum, cv::noArray(), CV_32S);
            sum -= kMax + 1;
            cv::min(cv::max(sum, 0), kMax, sum);
            sum.convertTo(out[p], CV_16U);
        }
    }
    state.counters["PSNR"] = Colours().Psnr(out);
    cv::setNumThreads(-1);
}

// One 3 x 3 median (0) or Gauss (1) on each of the three planes.
void BM_CvCurvaturePeer(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out[3];
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            if (state.range(1) == 0)
                cv::medianBlur(Colours().noisy[p], out[p], 3);
            else
                cv::GaussianBlur(Colours().noisy[p], out[p], cv::Size(3, 3), 0);
        }
    }
    state.counters["PSNR"] = Colours().Psnr(out);
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_Separable)
    ->ArgNames({"all_threads", "variant"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Turns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvSeparableChain)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvCurvaturePeer)
    ->ArgNames({"all_threads", "gauss"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
