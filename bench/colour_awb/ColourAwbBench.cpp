// The white-balance estimate on 2048 × 1536 frames of 12- and 14-bit samples beside OpenCV's
// grey-world balance (a different method: the set-up prints both white errors on the synthetic
// scene), and its dominant pass, the chroma plane through the camera matrix, beside Little CMS's
// RGB → Lab transform of the same frame and OpenCV's matrix transform with cvtColor to Lab on
// float data. One thread, and several threads with one facade per estimate on each; the set-up
// checks that every thread's estimate equals the single-thread one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <lcms2.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/xphoto/white_balance.hpp>

#include "bench/support/ScalingReference.h"
#include "bench/support/TileThreads.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/ZQAWBProcessing000.h"
#include "imaging/colour/ZaleqAWBInterface.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr long kPixels = static_cast<long>(kRows) * kCols;

using Triple = std::array<double, 3>;

// The camera: its RGB reaches XYZ through this matrix; a warm and a cold reference white.
constexpr double kCamera[9] = {0.49, 0.31, 0.20, 0.177, 0.812, 0.011, 0.0, 0.01, 0.99};
constexpr Triple kWarm = {1.0, 0.75, 0.45};
constexpr Triple kCold = {0.6, 0.8, 1.0};
// The scene's light, between the two references.
constexpr Triple kLight = {0.85, 0.8, 0.7};

// A scene of 32 × 32 patches under kLight: mostly greys of random reflectance, a fifth of them
// coloured, a few near white; the brightest channel stays below 90 % of the range.
struct Frame {
    Frame(const Frame& other) : maxGrey(other.maxGrey)
    {
        for (int c = 0; c < 3; ++c) {
            samples[c] = other.samples[c];
            planes[c].Init(kRows, kCols, samples[c].data());
        }
    }
    explicit Frame(int bits) : maxGrey((1 << bits) - 1)
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> unit(0, 1);
        const int patchRows = kRows / 32, patchCols = kCols / 32;
        std::vector<Triple> patches(static_cast<std::size_t>(patchRows * patchCols));
        for (Triple& p : patches) {
            const double reflectance = 0.1 + 0.8 * unit(random);
            p = {reflectance, reflectance, reflectance};
            if (unit(random) < 0.2)
                p = {0.9 * unit(random), 0.9 * unit(random), 0.9 * unit(random)};
            else if (unit(random) < 0.05)
                p = {0.97, 0.97, 0.97};
        }
        const double scale = 0.9 * maxGrey / std::max({kLight[0], kLight[1], kLight[2]});
        for (int c = 0; c < 3; ++c) {
            samples[c].resize(kPixels);
            for (int r = 0; r < kRows; ++r)
                for (int x = 0; x < kCols; ++x) {
                    const Triple& p = patches[static_cast<std::size_t>((r / 32) * patchCols + x / 32)];
                    samples[c][static_cast<std::size_t>(r) * kCols + x] =
                        static_cast<std::uint16_t>(p[c] * kLight[c] * scale * (0.98 + 0.02 * unit(random)));
                }
            planes[c].Init(kRows, kCols, samples[c].data());
        }
    }
    int maxGrey;
    std::vector<std::uint16_t> samples[3];
    CI2Matrix planes[3];
};

const Frame& FrameOf(int bits)
{
    static const Frame twelve(12), fourteen(14);
    return bits == 12 ? twelve : fourteen;
}

std::unique_ptr<ZaleqAWBInterface> Facade(int maxGrey)
{
    std::unique_ptr<ZaleqAWBInterface> awb(CreateZaleqAWBInterface());
    awb->SetGwMax(maxGrey);
    awb->SetFarbMatrix(kCamera);
    awb->SetFarbTripelA(kWarm.data());
    awb->SetFarbTripelB(kCold.data());
    return awb;
}

Triple Estimate(ZaleqAWBInterface& awb, const Frame& frame)
{
    Triple rgb{};
    int quality1 = 0, quality2 = 0;
    CI2Matrix planes[3] = {frame.planes[0], frame.planes[1], frame.planes[2]};
    awb.AWBBerechnung(0, &planes[0], &planes[1], &planes[2], rgb.data(), quality1, quality2);
    return rgb;
}

Triple Estimate(const Frame& frame)
{
    return Estimate(*Facade(frame.maxGrey), frame);
}

cv::Mat Interleaved(const Frame& frame)
{
    cv::Mat planes[3], rgb;
    for (int c = 0; c < 3; ++c)
        planes[c] = cv::Mat(kRows, kCols, CV_16UC1, const_cast<std::uint16_t*>(frame.samples[c].data()));
    cv::merge(planes, 3, rgb);
    return rgb;
}

// The grey-world white: the balanced image's means against the input's.
Triple GreyWorld(const cv::Mat& rgb)
{
    cv::Ptr<cv::xphoto::GrayworldWB> wb = cv::xphoto::createGrayworldWB();
    cv::Mat balanced;
    wb->balanceWhite(rgb, balanced);
    const cv::Scalar in = cv::mean(rgb), out = cv::mean(balanced);
    Triple white = {in[0] / out[0], in[1] / out[1], in[2] / out[2]};
    const double m = std::max({white[0], white[1], white[2]});
    for (double& w : white)
        w /= m;
    return white;
}

// The largest component difference to the light, both scaled to a largest component of 1.
double WhiteError(const Triple& white)
{
    const double m = std::max({kLight[0], kLight[1], kLight[2]});
    double error = 0;
    for (int c = 0; c < 3; ++c)
        error = std::max(error, std::abs(white[c] - kLight[c] / m));
    return error;
}

int Check()
{
    for (int bits : {12, 14}) {
        const Frame& frame = FrameOf(bits);
        const Triple single = Estimate(frame);
        std::vector<Triple> results(8);
        std::vector<std::thread> threads;
        for (Triple& r : results)
            threads.emplace_back([&frame, &r] { r = Estimate(frame); });
        for (std::thread& t : threads)
            t.join();
        for (const Triple& r : results)
            if (r != single) {
                std::fprintf(stderr, "%d-bit: a thread's estimate differs from the single one\n", bits);
                std::abort();
            }
        std::fprintf(stderr, "%d-bit white error: estimate %.4f (%.3f %.3f %.3f), grey world %.4f\n", bits,
                     WhiteError(single), single[0], single[1], single[2], WhiteError(GreyWorld(Interleaved(frame))));
    }
    return 0;
}

// Each thread has its facade, as each processing context has; only the estimates are timed.
void BM_AWBBerechnung(benchmark::State& state)
{
    const Frame& frame = FrameOf(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<ZaleqAWBInterface>> facades;
    for (int t = 0; t < threads; ++t)
        facades.push_back(Facade(frame.maxGrey));
    std::vector<Triple> results(static_cast<std::size_t>(threads));
    bench_support::TileThreads running(threads);
    const std::function<void(int)> estimate = [&](int t) {
        results[static_cast<std::size_t>(t)] = Estimate(*facades[static_cast<std::size_t>(t)], frame);
    };
    const long faults = bench_support::MinorFaults(), sleeps = bench_support::Sleeps();
    for (auto _ : state) {
        running.Run(estimate);
        benchmark::DoNotOptimize(results.data());
    }
    bench_support::ReportFaults(state, faults);
    bench_support::ReportSleeps(state, sleeps);
    state.SetItemsProcessed(state.iterations() * kPixels * threads);
}

// As BM_AWBBerechnung, but every estimate reads a frame that is not in the caches, as a camera's
// frames arrive: eight copies of the frame in turns (151 MB, beyond the last-level cache), on
// one thread one after the other, on eight each thread its own. One thread on the one frame of
// BM_AWBBerechnung reads it from the last-level cache, which eight frames at once cannot share.
void BM_AWBBerechnungColdFrames(benchmark::State& state)
{
    constexpr int kCopies = 8;
    const Frame& frame = FrameOf(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<Frame>> copies;
    for (int k = 0; k < kCopies; ++k)
        copies.push_back(std::make_unique<Frame>(frame));
    std::vector<std::unique_ptr<ZaleqAWBInterface>> facades;
    for (int t = 0; t < threads; ++t)
        facades.push_back(Facade(frame.maxGrey));
    std::vector<Triple> results(static_cast<std::size_t>(threads));
    bench_support::TileThreads running(threads);
    long round = 0;
    const std::function<void(int)> estimate = [&](int t) {
        const Frame& copy = *copies[static_cast<std::size_t>((round * threads + t) % kCopies)];
        results[static_cast<std::size_t>(t)] = Estimate(*facades[static_cast<std::size_t>(t)], copy);
    };
    const long faults = bench_support::MinorFaults(), sleeps = bench_support::Sleeps();
    for (auto _ : state) {
        running.Run(estimate);
        ++round;
        benchmark::DoNotOptimize(results.data());
    }
    bench_support::ReportFaults(state, faults);
    bench_support::ReportSleeps(state, sleeps);
    state.SetItemsProcessed(state.iterations() * kPixels * threads);
}

void BM_OpenCvGrayworld(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat rgb = Interleaved(FrameOf(static_cast<int>(state.range(0))));
    cv::Ptr<cv::xphoto::GrayworldWB> wb = cv::xphoto::createGrayworldWB();
    cv::Mat balanced;
    for (auto _ : state) {
        wb->balanceWhite(rgb, balanced);
        benchmark::DoNotOptimize(balanced.data);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The chroma plane alone, as the estimator makes it for the facade's defaults.
void BM_ChromaPlane(benchmark::State& state)
{
    const Frame& frame = FrameOf(14);
    DMatrix camera(3, 3);
    std::copy(kCamera, kCamera + 9, camera.data);
    ZQAWBProcessing000 estimator(frame.maxGrey * 95 / 100, &camera);
    estimator.InitWeissReferenzen(kWarm.data(), kCold.data());
    CI2Matrix planes[3] = {frame.planes[0], frame.planes[1], frame.planes[2]};
    CI2Matrix plane;
    plane.Create(1000, 1000);
    for (auto _ : state) {
        estimator.BerechneHistogrammDirekt(&planes[0], &planes[1], &planes[2], &plane);
        benchmark::DoNotOptimize(plane.data);
    }
    plane.Clear();
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// A matrix-shaper profile of the camera: primaries and white from the matrix, linear curves.
cmsHPROFILE CameraProfile()
{
    cmsCIExyYTRIPLE primaries;
    cmsCIExyY* p[3] = {&primaries.Red, &primaries.Green, &primaries.Blue};
    for (int c = 0; c < 3; ++c) {
        const double X = kCamera[c], Y = kCamera[3 + c], Z = kCamera[6 + c];
        *p[c] = {X / (X + Y + Z), Y / (X + Y + Z), 1.0};
    }
    const double X = kCamera[0] + kCamera[1] + kCamera[2], Y = kCamera[3] + kCamera[4] + kCamera[5],
                 Z = kCamera[6] + kCamera[7] + kCamera[8];
    const cmsCIExyY white = {X / (X + Y + Z), Y / (X + Y + Z), 1.0};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    return profile;
}

void BM_LittleCmsRgbToLab(benchmark::State& state)
{
    const cv::Mat rgb = Interleaved(FrameOf(14));
    cmsHPROFILE camera = CameraProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM transform = cmsCreateTransform(camera, TYPE_RGB_16, lab, TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0);
    std::vector<float> out(static_cast<std::size_t>(kPixels) * 3);
    for (auto _ : state) {
        cmsDoTransform(transform, rgb.data, out.data(), static_cast<cmsUInt32Number>(kPixels));
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(camera);
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_OpenCvTransformAndLab(benchmark::State& state)
{
    cv::setNumThreads(1);
    cv::Mat rgb;
    Interleaved(FrameOf(14)).convertTo(rgb, CV_32FC3, 1.0 / 16383);
    const cv::Mat m(3, 3, CV_64F, const_cast<double*>(kCamera));
    cv::Mat xyz, lab;
    for (auto _ : state) {
        cv::transform(rgb, xyz, m);
        cv::cvtColor(xyz, lab, cv::COLOR_RGB2Lab);
        benchmark::DoNotOptimize(lab.data);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

const int gChecked = Check();

void Estimates(benchmark::internal::Benchmark* b)
{
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    for (int bits : {12, 14})
        for (int threads : {1, 8, all})
            b->Args({bits, threads});
    // The CPU time of all threads: threads · cpu(1) / cpu(threads) bounds the speed-up.
    b->UseRealTime()->MeasureProcessCPUTime();
}

// One frame's planes copied on each thread: what the machine's memory allows.
void BM_CopyReference(benchmark::State& state)
{
    bench_support::CopyBands(state, static_cast<std::size_t>(state.range(0)) * 3 * sizeof(std::uint16_t) * kPixels);
}

// Arithmetic alone, one estimate's worth on each thread: what the machine's cores allow.
void BM_SpinReference(benchmark::State& state)
{
    bench_support::SpinBands(state, state.range(0) * (4L << 20));
}

BENCHMARK(BM_AWBBerechnung)->Apply(Estimates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWBBerechnungColdFrames)
    ->Args({12, 1})
    ->Args({12, 8})
    ->Args({14, 1})
    ->Args({14, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_CopyReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SpinReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_OpenCvGrayworld)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChromaPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LittleCmsRgbToLab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvTransformAndLab)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
