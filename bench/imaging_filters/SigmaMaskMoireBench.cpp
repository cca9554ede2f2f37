// The sigma moire filter 004 on three 2048 x 1536 14-bit colour planes, and the mask moire filter
// complete and masked (a tenth of the pixels marked) on 16-bit, 8-bit and interleaved planes with
// FilterLen 5 and 30, beside the mask filter's box steps composed of OpenCV calls, on one thread
// and on all. "All threads" runs of ours filter one horizontal band per thread with an object of
// its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/imaging_filters/ColourScene.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/MaskMoireFilter000.h"
#include "imaging/filters/SigmaMoireFilter000.h"

namespace {

using bench::Colours;
using bench::InBands;
using bench::kCols;
using bench::kMax;
using bench::kRows;
using bench::Threads;

// Arguments: threads (0 one, 1 all).
void BM_SigmaMoire004(benchmark::State& state)
{
    cv::Mat out[3];
    bench::Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
        SigmaMoireFilter004 filter;
        filter.gwMax = kMax;
        filter.Korrektur(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
}

// The scene's planes in 8 bits, interleaved, and a mask with a tenth of its pixels above 128.
struct MaskScene {
    MaskScene()
    {
        for (int p = 0; p < 3; ++p)
            Colours().noisy[p].convertTo(bytes[p], CV_8U, 255.0 / kMax);
        cv::merge(bytes, 3, interleaved);
        mask.create(kRows, kCols, CV_8U);
        std::mt19937 random(5);
        std::uniform_int_distribution<int> value(0, 9);
        for (int i = 0; i < kRows * kCols; ++i)
            mask.ptr<uint8_t>()[i] = value(random) == 0 ? 200 : 0;
    }
    cv::Mat bytes[3];
    cv::Mat interleaved;
    cv::Mat mask;
};

const MaskScene& Masks()
{
    static const MaskScene scene;
    return scene;
}

template <class Plane>
Plane View(const cv::Mat& m, int first, int rows, int cols)
{
    Plane plane;
    using Sample = std::remove_pointer_t<decltype(plane.data)>;
    plane.Init(rows, cols, const_cast<Sample*>(m.ptr<Sample>(first)));
    return plane;
}

// Arguments: threads, FilterLen, form (0 16-bit, 1 8-bit, 2 interleaved), masked (0, 1).
void BM_MaskMoire(benchmark::State& state)
{
    const int len = static_cast<int>(state.range(1));
    const int form = static_cast<int>(state.range(2));
    const bool masked = state.range(3) != 0;
    cv::Mat out16[3], out8[3], outRgb(kRows, kCols, CV_8UC3);
    for (int p = 0; p < 3; ++p) {
        out16[p].create(kRows, kCols, CV_16U);
        out8[p].create(kRows, kCols, CV_8U);
    }
    InBands(state, [&](int first, int rows) {
        MaskMoireFilter000 filter;
        int set[2] = {len, 128};
        filter.SetParameter(set, nullptr);
        CI1Matrix mask = View<CI1Matrix>(Masks().mask, first, rows, kCols);
        if (form == 0) {
            filter.gwMax = kMax;
            CI2Matrix i[3], o[3];
            for (int p = 0; p < 3; ++p) {
                i[p] = View<CI2Matrix>(Colours().noisy[p], first, rows, kCols);
                o[p] = View<CI2Matrix>(out16[p], first, rows, kCols);
            }
            if (masked)
                filter.Korrektur(&mask, &i[0], &i[1], &i[2], &o[0], &o[1], &o[2]);
            else
                filter.Korrektur(&i[0], &i[1], &i[2], &o[0], &o[1], &o[2]);
        } else if (form == 1) {
            filter.gwMax = 255;
            CI1Matrix i[3], o[3];
            for (int p = 0; p < 3; ++p) {
                i[p] = View<CI1Matrix>(Masks().bytes[p], first, rows, kCols);
                o[p] = View<CI1Matrix>(out8[p], first, rows, kCols);
            }
            if (masked)
                filter.Korrektur(&mask, &i[0], &i[1], &i[2], &o[0], &o[1], &o[2]);
            else
                filter.Korrektur(&i[0], &i[1], &i[2], &o[0], &o[1], &o[2]);
        } else {
            filter.gwMax = 255;
            CI1Matrix in = View<CI1Matrix>(Masks().interleaved, first, rows, 3 * kCols);
            CI1Matrix out = View<CI1Matrix>(outRgb, first, rows, 3 * kCols);
            if (masked)
                filter.Korrektur(kCols, &mask, &in, &out);
            else
                filter.Korrektur(kCols, &in, &out);
        }
    });
}

// The complete 16-bit run's steps in OpenCV: tones by division, box means, the rebuild's
// division by the green tone and products with the smoothed tones.
void BM_CvMaskSteps(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    const int len = static_cast<int>(state.range(1));
    const cv::Size window(2 * len + 1, 2 * len + 1);
    cv::Mat red, blue;
    for (auto _ : state) {
        const cv::Mat* in = Colours().noisy;
        cv::Mat sum, r, b, sr, sb, g, s;
        cv::add(in[0], in[1], sum, cv::noArray(), CV_32F);
        cv::add(sum, in[2], sum, cv::noArray(), CV_32F);
        cv::divide(in[0], sum, r, 32767.0, CV_32F);
        cv::divide(in[2], sum, b, 32767.0, CV_32F);
        cv::blur(r, sr, window);
        cv::blur(b, sb, window);
        cv::Mat tones = sr + sb;
        cv::subtract(cv::Scalar(32767.0), tones, g);
        g = cv::max(g, 1.0);
        cv::divide(in[1], g, s, 32767.0, CV_32F);
        cv::multiply(s, sr, red, 1.0 / 32767.0, CV_16U);
        cv::multiply(s, sb, blue, 1.0 / 32767.0, CV_16U);
        benchmark::DoNotOptimize(red.data);
    }
    cv::setNumThreads(-1);
}

// The masked run's extra steps in OpenCV: the count of marked pixels by an unnormalised box
// filter and the mean tones over them.
void BM_CvMaskedCounts(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    const int len = static_cast<int>(state.range(1));
    const cv::Size window(2 * len + 1, 2 * len + 1);
    cv::Mat marks = Masks().mask > 128;
    marks.convertTo(marks, CV_32F, 1.0 / 255.0);
    cv::Mat mean;
    for (auto _ : state) {
        const cv::Mat* in = Colours().noisy;
        cv::Mat counts, sum, tone, toneSum;
        cv::boxFilter(marks, counts, -1, window, cv::Point(-1, -1), false);
        cv::add(in[0], in[1], sum, cv::noArray(), CV_32F);
        cv::add(sum, in[2], sum, cv::noArray(), CV_32F);
        cv::divide(in[0], sum, tone, 32767.0, CV_32F);
        tone = tone.mul(marks);
        cv::boxFilter(tone, toneSum, -1, window, cv::Point(-1, -1), false);
        cv::divide(toneSum, counts, mean);
        cv::Mat difference;
        cv::absdiff(mean, tone, difference);
        benchmark::DoNotOptimize(difference.data);
    }
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_SigmaMoire004)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MaskMoire)
    ->ArgsProduct({{0, 1}, {5, 30}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvMaskSteps)->ArgsProduct({{0, 1}, {5, 30}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvMaskedCounts)->ArgsProduct({{0, 1}, {5, 30}})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
