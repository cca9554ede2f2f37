// The edge-weighted noise filters (RauschfilterLM000 with a Gauss first and a box second
// low-pass, RauschfilterLM010), the sharpening filters SchaerfeFilter000 and 005 and the edge
// smoothing KantenGlaettung000 on three 2048 x 1536 14-bit colour planes with noise, beside the
// LM000 chain composed of OpenCV calls, OpenCV's non-local means as a denoising reference and
// an unsharp mask and a Laplacian sharpening, on one thread and on all. Denoisers report the
// PSNR against the clean planes; "all threads" runs of ours filter one horizontal band per
// thread with an object of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "bench/imaging_filters/ColourScene.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/KantenGlaettung000.h"
#include "imaging/filters/RauschfilterLM010.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"

namespace {

using bench::CvMixA;
using bench::CvMixB;
using bench::kCols;
using bench::kMax;
using bench::kRows;
using bench::Colours;
using bench::Threads;

constexpr int kGreenThreshold = 300;
constexpr int kColourThreshold = 200;

template <class Filter>
void NoiseSettings(Filter& filter)
{
    int ints[40] = {};
    const int lowPass[12] = {1, 2, 0, 4, 1, 2, 0, 4, 1, 2, 0, 4};
    std::copy(std::begin(lowPass), std::end(lowPass), ints + 4);
    ints[16] = kGreenThreshold;
    ints[17] = kColourThreshold;
    ints[18] = kColourThreshold;
    int general[1] = {kMax};
    filter.SetParameter(ints, nullptr);
    filter.SetParameterZQIA(general, nullptr);
}

// 0 RauschfilterLM000, 1 RauschfilterLM010.
void BM_Noise(benchmark::State& state)
{
    cv::Mat out[3];
    bench::Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
        RauschfilterLM000 lm000;
        RauschfilterLM010 lm010;
        RauschfilterLM000& filter = state.range(1) == 0 ? lm000 : lm010;
        NoiseSettings(filter);
        filter.Filterung(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
    state.counters["PSNR"] = Colours().Psnr(out);
    state.counters["noisy_PSNR"] = Colours().Psnr(Colours().noisy);
}

// One stage: Gauss 5 x 5, box 9 x 9, the absolute difference as the structure map.
void CvStage(const cv::Mat& orig, cv::Mat& smooth, cv::Mat& structure)
{
    cv::Mat first;
    cv::GaussianBlur(orig, first, cv::Size(5, 5), 0);
    cv::blur(first, smooth, cv::Size(9, 9));
    cv::absdiff(smooth, first, structure);
}

void BM_CvNoiseChain(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out[3];
    for (auto _ : state) {
        const cv::Mat* in = Colours().noisy;
        cv::Mat r, b, greenStructure, structure;
        cv::subtract(in[0] + (kMax + 1), in[1], r);
        cv::subtract(in[2] + (kMax + 1), in[1], b);
        CvStage(in[1], out[1], greenStructure);
        CvMixA(in[1], out[1], greenStructure, kGreenThreshold);
        const int tb = static_cast<int>(std::sqrt(double(kColourThreshold) * kColourThreshold +
                                                  double(kGreenThreshold) * kGreenThreshold));
        const cv::Mat* differences[2] = {&r, &b};
        for (int k = 0; k < 2; ++k) {
            cv::Mat& o = out[k == 0 ? 0 : 2];
            CvStage(*differences[k], o, structure);
            CvMixB(*differences[k], o, greenStructure, kGreenThreshold, structure, tb);
            cv::Mat sum;
            cv::add(o, out[1], sum, cv::noArray(), CV_32S);
            sum -= kMax + 1;
            cv::min(cv::max(sum, 0), kMax, sum);
            sum.convertTo(o, CV_16U);
        }
    }
    state.counters["PSNR"] = Colours().Psnr(out);
    cv::setNumThreads(-1);
}

void BM_CvNonLocalMeans(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out[3];
    const std::vector<float> h = {350.0f};
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p)
            cv::fastNlMeansDenoising(Colours().noisy[p], out[p], h, 7, 21, cv::NORM_L1);
    }
    state.counters["PSNR"] = Colours().Psnr(out);
    cv::setNumThreads(-1);
}

// 0 SchaerfeFilter000, 5 SchaerfeFilter005 (with the facade's tables), 10 KantenGlaettung000.
void BM_Sharpen(benchmark::State& state)
{
    DaempfungsLut000 damping;
    WurzelLuts000 roots;
    damping.Berechne(256);
    cv::Mat out[3];
    int ints[14] = {2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 256, 256, 6, 6};
    int general[1] = {kMax};
    bench::Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
        if (state.range(1) == 10) {
            KantenGlaettung000 edges;
            edges.SetParameter(ints, nullptr);
            edges.SetParameterZQIA(general, nullptr);
            edges.Glaettung(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
            return;
        }
        SchaerfeFilter000 plain;
        SchaerfeFilter005 damped;
        SchaerfeFilter000& filter = state.range(1) == 0 ? plain : damped;
        filter.SetParameter(ints, nullptr);
        filter.SetParameterZQIA(general, nullptr);
        if (state.range(1) == 5) {
            damped.SetDaempfungsLut(&damping);
            damped.SetWurzelLuts(&roots);
        }
        filter.Schaerfung(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
}

// 0 an unsharp mask (Gauss 5 x 5, twice the plane minus the blur), 1 the plane minus its
// Laplacian; on each of the three planes.
void BM_CvSharpen(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out[3], work;
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            const cv::Mat& in = Colours().noisy[p];
            if (state.range(1) == 0) {
                cv::GaussianBlur(in, work, cv::Size(5, 5), 0);
                cv::addWeighted(in, 2.0, work, -1.0, 0.0, out[p]);
            } else {
                cv::Laplacian(in, work, CV_32F);
                cv::Mat sharpened;
                in.convertTo(sharpened, CV_32F);
                cv::subtract(sharpened, work, sharpened);
                sharpened.convertTo(out[p], CV_16U);
            }
        }
    }
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_Noise)
    ->ArgNames({"all_threads", "lm010"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvNoiseChain)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvNonLocalMeans)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Sharpen)
    ->ArgNames({"all_threads", "variant"})
    ->ArgsProduct({{0, 1}, {0, 5, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvSharpen)
    ->ArgNames({"all_threads", "laplacian"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
