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

#include "bench/imaging_filters/NoisyScene.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/KantenGlaettung000.h"
#include "imaging/filters/RauschfilterLM010.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"

namespace {

using bench::kCols;
using bench::kRows;

constexpr int kMax = 16383;
constexpr int kGreenThreshold = 300;
constexpr int kColourThreshold = 200;

// Red, green and blue as shares of the clean scene, each with noise of its own.
struct ColourScene {
    ColourScene()
    {
        const double shares[3] = {0.7, 1.0, 0.5};
        for (int p = 0; p < 3; ++p) {
            bench::Scene().clean.convertTo(clean[p], CV_16U, shares[p]);
            noisy[p].create(kRows, kCols, CV_16U);
            std::mt19937 random(31 + p);
            std::normal_distribution<double> noise(0.0, 120.0);
            for (int i = 0; i < kRows * kCols; ++i) {
                const double v = clean[p].ptr<uint16_t>()[i] + noise(random);
                noisy[p].ptr<uint16_t>()[i] = static_cast<uint16_t>(std::clamp(v, 0.0, double(kMax)));
            }
        }
    }
    double Psnr(const cv::Mat (&result)[3]) const
    {
        double mse = 0.0;
        for (int p = 0; p < 3; ++p) {
            cv::Mat a, b;
            clean[p].convertTo(a, CV_64F);
            result[p].convertTo(b, CV_64F);
            mse += cv::norm(a, b, cv::NORM_L2SQR) / (3.0 * kRows * kCols);
        }
        return 10.0 * std::log10(double(kMax) * kMax / mse);
    }
    cv::Mat clean[3];
    cv::Mat noisy[3];
};

const ColourScene& Scene()
{
    static const ColourScene scene;
    return scene;
}

int Threads(const benchmark::State& state)
{
    return state.range(0) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
}

// run(in[3], out[3]) over horizontal bands of the planes, one per thread; the inputs are copies
// of the noisy planes made outside the timing (the filters overwrite their inputs).
template <class Run>
void Banded(benchmark::State& state, cv::Mat (&out)[3], Run run)
{
    const int threads = Threads(state);
    const int band = (kRows + threads - 1) / threads;
    cv::Mat in[3];
    for (int p = 0; p < 3; ++p)
        out[p].create(kRows, kCols, CV_16U);
    for (auto _ : state) {
        state.PauseTiming();
        for (int p = 0; p < 3; ++p)
            Scene().noisy[p].copyTo(in[p]);
        state.ResumeTiming();
        const auto filterBand = [&](int first, int rows) {
            CI2Matrix i[3], o[3];
            for (int p = 0; p < 3; ++p) {
                i[p].Init(rows, kCols, in[p].ptr<uint16_t>(first));
                o[p].Init(rows, kCols, out[p].ptr<uint16_t>(first));
            }
            run(i, o);
        };
        if (threads == 1) {
            filterBand(0, kRows);
            continue;
        }
        std::vector<std::thread> workers;
        for (int first = 0; first < kRows; first += band)
            workers.emplace_back(filterBand, first, std::min(band, kRows - first));
        for (std::thread& t : workers)
            t.join();
    }
}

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
    Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
        RauschfilterLM000 lm000;
        RauschfilterLM010 lm010;
        RauschfilterLM000& filter = state.range(1) == 0 ? lm000 : lm010;
        NoiseSettings(filter);
        filter.Filterung(&in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
    state.counters["PSNR"] = Scene().Psnr(out);
    state.counters["noisy_PSNR"] = Scene().Psnr(Scene().noisy);
}

// The mixing rules as array operations in 32 bits; the result goes over smooth.
void CvMixA(const cv::Mat& o, cv::Mat& s, const cv::Mat& d, int t)
{
    cv::Mat o32, s32, d32;
    o.convertTo(o32, CV_32S);
    s.convertTo(s32, CV_32S);
    cv::min(d, t, d32);
    d32.convertTo(d32, CV_32S);
    cv::Mat mixed = (d32.mul(o32) + (t - d32).mul(s32)) / t;
    mixed.convertTo(s, CV_16U);
}

void CvMixB(const cv::Mat& o, cv::Mat& s, const cv::Mat& da, int ta, const cv::Mat& db, int tb)
{
    cv::Mat o32, s32, a32, b32;
    o.convertTo(o32, CV_32S);
    s.convertTo(s32, CV_32S);
    da.convertTo(a32, CV_32S);
    db.convertTo(b32, CV_32S);
    const cv::Mat byA = a32 * tb < b32 * ta;
    cv::Mat mixed = (b32.mul(o32) + (tb - b32).mul(s32)) / tb;
    const cv::Mat mixedA = (a32.mul(o32) + (ta - a32).mul(s32)) / ta;
    mixedA.copyTo(mixed, byA);
    o32.copyTo(mixed, (a32 > ta) | (b32 > tb));
    mixed.convertTo(s, CV_16U);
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
        const cv::Mat* in = Scene().noisy;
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
    state.counters["PSNR"] = Scene().Psnr(out);
    cv::setNumThreads(-1);
}

void BM_CvNonLocalMeans(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out[3];
    const std::vector<float> h = {350.0f};
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p)
            cv::fastNlMeansDenoising(Scene().noisy[p], out[p], h, 7, 21, cv::NORM_L1);
    }
    state.counters["PSNR"] = Scene().Psnr(out);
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
    Banded(state, out, [&](CI2Matrix* in, CI2Matrix* o) {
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
            const cv::Mat& in = Scene().noisy[p];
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
