// The anisotropic-diffusion denoiser with 8 iterations: three 2048 x 1536 14-bit planes in the
// double, integer and table forms, and a 2048 x 1536 mosaic with packed and with separate
// greens, one thread and, with one denoiser and image set per benchmark thread, all threads;
// beside OpenCV's anisotropic diffusion (contrib), which takes 8-bit three-channel images only,
// on the 8-bit reduction of the same scene, on one thread and on all. The PSNR of each result
// against the clean scene is reported (the peer's on the 8-bit scale).
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include "bench/imaging_filters/NoisyScene.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/ADProcessing001.h"

namespace {

using bench::kCols;
using bench::kRows;
using bench::Scene;

constexpr int kIterations = 8;

ADProcessing001 Denoiser(int doubleForm, int tableForm, int separate)
{
    ADProcessing001 denoiser;
    int ints[40] = {};
    double doubles[6] = {};
    denoiser.GetParameter(ints, doubles);
    ints[21] = kIterations;
    ints[22] = doubleForm;
    ints[25] = tableForm;
    ints[26] = separate;
    denoiser.SetParameter(ints, doubles);
    CBereich_Offset region;
    region.Init2(0, 0, kCols - 1, kRows - 1, 0);
    denoiser.SetBayerMode(&region, 16383);
    return denoiser;
}

// Form 0 double, 1 integer, 2 table.
void BM_ProcessRGB(benchmark::State& state)
{
    const int form = static_cast<int>(state.range(0));
    ADProcessing001 denoiser = Denoiser(form == 0 ? 1 : 0, form == 2 ? 1 : 0, 0);
    cv::Mat planes[3];
    CI2Matrix views[3];
    for (auto _ : state) {
        state.PauseTiming();
        for (int p = 0; p < 3; ++p) {
            planes[p] = Scene().noisy.clone();
            views[p].Init(kRows, kCols, planes[p].ptr<uint16_t>());
        }
        state.ResumeTiming();
        denoiser.ProcessRGB(&views[0], &views[1], &views[2], nullptr);
    }
    // Averaged over the benchmark's threads, each with its own planes.
    state.counters["PSNR"] = benchmark::Counter(Scene().Psnr(planes[1]), benchmark::Counter::kAvgThreads);
    state.counters["noisy_PSNR"] = benchmark::Counter(Scene().Psnr(Scene().noisy), benchmark::Counter::kAvgThreads);
}

// Greens packed (0) or separate (1), integer form.
void BM_ProcessBayer(benchmark::State& state)
{
    ADProcessing001 denoiser = Denoiser(0, 0, static_cast<int>(state.range(0)));
    cv::Mat mosaic;
    CI2Matrix view;
    for (auto _ : state) {
        state.PauseTiming();
        mosaic = Scene().noisy.clone();
        view.Init(kRows, kCols, mosaic.ptr<uint16_t>());
        state.ResumeTiming();
        denoiser.ProcessBayer(&view, nullptr);
    }
    state.counters["PSNR"] = Scene().Psnr(mosaic);
}

void BM_CvAnisotropicDiffusion(benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency()));
    cv::Mat gray8, clean8, in, out;
    Scene().noisy.convertTo(gray8, CV_8U, 255.0 / 16383.0);
    Scene().clean.convertTo(clean8, CV_8U, 255.0 / 16383.0);
    cv::cvtColor(gray8, in, cv::COLOR_GRAY2BGR);
    for (auto _ : state) {
        // Its eight neighbours take the step as our eight-neighbour steps do (a / 2, which keeps
        // it stable); K about the noise level on the 8-bit scale (120 of 16383).
        cv::ximgproc::anisotropicDiffusion(in, out, 0.11f, 2.0f, kIterations);
    }
    cv::Mat channel;
    cv::extractChannel(out, channel, 1);
    const auto psnr8 = [&](const cv::Mat& result) {
        const double mse = cv::norm(result, clean8, cv::NORM_L2SQR) / (static_cast<double>(kRows) * kCols);
        return 10.0 * std::log10(255.0 * 255.0 / mse);
    };
    state.counters["PSNR_8bit"] = psnr8(channel);
    state.counters["noisy_PSNR_8bit"] = psnr8(gray8);
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_ProcessRGB)->ArgName("form")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessRGB)
    ->ArgName("form")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ProcessBayer)->ArgName("separate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvAnisotropicDiffusion)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
