// Lens-distortion correction on three 2048 × 1536 16-bit planes (map build, nearest and
// interpolating correction, each alone) beside cv::initUndistortRectifyMap and cv::remap with the
// same radial/tangential model (INTER_NEAREST and INTER_LINEAR; the peer interpolates
// bilinearly, we average a column and a row interpolation) with one thread and with all; tone
// mapping of 16-bit RGB 2048² (global, and local with filter 2) beside the photographic operator
// of cv::createTonemapReinhard on the float image; the dynamic-range adaptations on 2048² (no
// peer). Ours run on one thread.
#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/CKameraVerzeichnungskorrektur000.h"
#include "imaging/development/CToneMapping.h"
#include "imaging/development/RGBDynamikanpassung.h"

namespace {

constexpr int kLensRows = 1536;
constexpr int kLensColumns = 2048;
constexpr int kToneSide = 2048;
constexpr double kCamera[9] = {1800, 0, 1024, 0, 1800, 768, 0, 0, 1};
constexpr double kCoefficients[4] = {-0.12, 0.03, 0.0005, -0.0003};

std::vector<uint16_t> Noise(size_t count, int top, unsigned seed)
{
    std::vector<uint16_t> samples(count);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, top);
    for (auto& value : samples)
        value = static_cast<uint16_t>(sample(random));
    return samples;
}

struct LensPlanes {
    LensPlanes()
    {
        for (int p = 0; p < 3; ++p) {
            in[p] = Noise(size_t{kLensRows} * kLensColumns, 16383, 11 + p);
            out[p].resize(in[p].size());
        }
        input.Init(kLensRows, kLensColumns, in[0].data(), in[1].data(), in[2].data());
        output.Init(kLensRows, kLensColumns, out[0].data(), out[1].data(), out[2].data());
    }
    std::vector<uint16_t> in[3];
    std::vector<uint16_t> out[3];
    C3I2Matrizen input;
    C3I2Matrizen output;
};

LensPlanes& Lens()
{
    static LensPlanes planes;
    return planes;
}

void BM_InitKorrektur(benchmark::State& state)
{
    CKameraVerzeichnungskorrektur000 lens;
    for (auto _ : state) {
        lens.SetParameter(kCamera, 0, kCoefficients, kLensColumns, kLensRows);
        lens.InitKorrektur();
    }
}
BENCHMARK(BM_InitKorrektur)->Unit(benchmark::kMillisecond);

void BM_Correction(benchmark::State& state)
{
    CKameraVerzeichnungskorrektur000 lens;
    lens.SetParameter(kCamera, 0, kCoefficients, kLensColumns, kLensRows);
    lens.InitKorrektur();
    LensPlanes& planes = Lens();
    const bool interpolate = state.range(0) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(interpolate ? lens.KorrekturMatrizen(&planes.input, &planes.output)
                                             : lens.Korrektur(&planes.input, &planes.output));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Correction)->ArgName("interpolate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

cv::Mat CameraMatrix()
{
    return (cv::Mat_<double>(3, 3) << kCamera[0], kCamera[1], kCamera[2], kCamera[3], kCamera[4], kCamera[5],
            kCamera[6], kCamera[7], kCamera[8]);
}

cv::Mat Distortion()
{
    return (cv::Mat_<double>(1, 4) << kCoefficients[0], kCoefficients[1], kCoefficients[2], kCoefficients[3]);
}

void SetThreads(benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 0 ? -1 : static_cast<int>(state.range(0)));
}

void BM_CvInitUndistortRectifyMap(benchmark::State& state)
{
    SetThreads(state);
    cv::Mat map1, map2;
    for (auto _ : state) {
        cv::initUndistortRectifyMap(CameraMatrix(), Distortion(), cv::Mat(), CameraMatrix(),
                                    cv::Size(kLensColumns, kLensRows), CV_16SC2, map1, map2);
    }
}
BENCHMARK(BM_CvInitUndistortRectifyMap)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three planes one by one, with the fixed-point maps the peer is fastest with.
void BM_CvRemap(benchmark::State& state)
{
    SetThreads(state);
    const int interpolation = state.range(1) != 0 ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    cv::Mat map1, map2;
    cv::initUndistortRectifyMap(CameraMatrix(), Distortion(), cv::Mat(), CameraMatrix(),
                                cv::Size(kLensColumns, kLensRows), CV_16SC2, map1, map2);
    LensPlanes& planes = Lens();
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            const cv::Mat in(kLensRows, kLensColumns, CV_16UC1, planes.in[p].data());
            cv::Mat out(kLensRows, kLensColumns, CV_16UC1, planes.out[p].data());
            cv::remap(in, out, map1, map2, interpolation, cv::BORDER_REPLICATE);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CvRemap)
    ->ArgNames({"threads", "linear"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct TonePlanes {
    TonePlanes()
    {
        const size_t n = size_t{kToneSide} * kToneSide;
        for (int p = 0; p < 3; ++p) {
            in[p] = Noise(n, 65535, 21 + p);
            out[p].resize(n);
        }
    }
    std::vector<uint16_t> in[3];
    std::vector<uint16_t> out[3];
};

TonePlanes& Tone()
{
    static TonePlanes planes;
    return planes;
}

void BM_ToneMapRGB(benchmark::State& state)
{
    const int filter = static_cast<int>(state.range(0));
    TonePlanes& planes = Tone();
    CToneMapping mapping;
    mapping.SetParameter(1.0, 0.8, filter);
    for (auto _ : state) {
        mapping.Init(kToneSide, kToneSide, 5, 0);
        benchmark::DoNotOptimize(mapping.ToneMapRGBLocal(planes.in[0].data(), planes.in[1].data(),
                                                         planes.in[2].data(), planes.out[0].data(),
                                                         planes.out[1].data(), planes.out[2].data()));
    }
}
BENCHMARK(BM_ToneMapRGB)->ArgName("filter")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CvTonemapReinhard(benchmark::State& state)
{
    SetThreads(state);
    TonePlanes& planes = Tone();
    std::vector<cv::Mat> channels;
    for (int p = 2; p >= 0; --p) {
        cv::Mat plane(kToneSide, kToneSide, CV_16UC1, planes.in[p].data());
        cv::Mat scaled;
        plane.convertTo(scaled, CV_32F, 1.0 / 65535);
        channels.push_back(scaled);
    }
    cv::Mat image;
    cv::merge(channels, image);
    const auto tonemap = cv::createTonemapReinhard(1.0f, 0.0f, 1.0f, 0.0f);
    cv::Mat result;
    for (auto _ : state) {
        tonemap->process(image, result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CvTonemapReinhard)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class Adaptation>
void BM_Anpassen(benchmark::State& state)
{
    const size_t n = size_t{kToneSide} * kToneSide;
    std::vector<uint16_t> source[3];
    for (int p = 0; p < 3; ++p)
        source[p] = Noise(n, 16383, 31 + p);
    std::vector<uint16_t> work[3];
    CI2Matrix planes[3];
    Adaptation adaptation;
    for (auto _ : state) {
        state.PauseTiming();
        for (int p = 0; p < 3; ++p) {
            work[p] = source[p];
            planes[p].Init(kToneSide, kToneSide, work[p].data());
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(adaptation.Anpassen(1000, &planes[0], &planes[1], &planes[2]));
    }
}
BENCHMARK_TEMPLATE(BM_Anpassen, RGBDynamikanpassung000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Anpassen, RGBDynamikanpassung001)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
