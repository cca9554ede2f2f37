// The colour facades on three 2048 × 1536 planes of 14-bit data beside their peers: the
// colour-transform facade (kernel types 0-3, the generic path of an expansion model and the bare
// kernel) beside cv::transform and Little CMS through matrix-shaper profiles; the Lab facade
// beside cv::cvtColor and Little CMS; the colour-space facade beside cv::cvtColor; the ICC
// object one pixel and one row per call beside one cmsDoTransform over the image. Facades on
// one thread and tiled, one facade per tile. Before timing, each of ours is checked once: the
// row-batched ICC path equals the per-pixel path, the kernel types equal the bare kernels, and
// the counter "max_diff" is the largest absolute difference to a double-precision reference.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/ScalingReference.h"
#include "bench/support/TileThreads.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/ICCProfileFarbtransformationsInterface1.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/ZaleqFarbraumtransformationsInterface1.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"
#include "imaging/colour/ZaleqLabTransformationsInterface1.h"
#include "imaging/development/FarbTransformation_3x3.h"

namespace {

constexpr int kRows = 1536;
constexpr int kColumns = 2048;
constexpr int kMax = 16383;
constexpr std::size_t kSamples = std::size_t{kRows} * kColumns;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

struct Planes {
    Planes() : r(kSamples), g(kSamples), b(kSamples)
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(0, kMax);
        for (auto* plane : {&r, &g, &b}) {
            for (auto& v : *plane) {
                v = static_cast<std::uint16_t>(sample(random));
            }
        }
        Bind();
    }
    Planes(const Planes& other) : r(other.r), g(other.g), b(other.b) { Bind(); }
    Planes& operator=(const Planes&) = delete;
    bool operator==(const Planes& o) const { return r == o.r && g == o.g && b == o.b; }

    // Rows first … first + count − 1 as planes of their own.
    std::array<CI2Matrix, 3> Band(int first, int count)
    {
        std::array<CI2Matrix, 3> band;
        const std::size_t at = static_cast<std::size_t>(first) * kColumns;
        band[0].Init(count, kColumns, r.data() + at);
        band[1].Init(count, kColumns, g.data() + at);
        band[2].Init(count, kColumns, b.data() + at);
        return band;
    }
    cv::Mat Interleaved(int type) const
    {
        cv::Mat image(kRows, kColumns, CV_16UC3);
        auto* p = image.ptr<std::uint16_t>();
        for (std::size_t i = 0; i < kSamples; ++i) {
            p[3 * i] = r[i];
            p[3 * i + 1] = g[i];
            p[3 * i + 2] = b[i];
        }
        cv::Mat converted;
        image.convertTo(converted, type, type == CV_32FC3 ? 1.0 / kMax : 1.0);
        return converted;
    }

    std::vector<std::uint16_t> r, g, b;
    CI2Matrix p1, p2, p3;

private:
    void Bind()
    {
        p1.Init(kRows, kColumns, r.data());
        p2.Init(kRows, kColumns, g.data());
        p3.Init(kRows, kColumns, b.data());
    }
};

const Planes& Input()
{
    static const Planes input;
    return input;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3 * kSamples * 2);
}

// Little CMS's linear matrix-shaper profiles: sRGB primaries in, wide-gamut primaries out.
cmsHPROFILE LinearProfile(const cmsCIExyYTRIPLE& primaries)
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
    cmsFreeToneCurve(linear);
    return profile;
}

constexpr cmsCIExyYTRIPLE kSrgbPrimaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
constexpr cmsCIExyYTRIPLE kWidePrimaries = {{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}};

// The peer's transform between the two profiles and its combined matrix, read off the unit
// vectors, which the facade then applies.
struct MatrixShaper {
    MatrixShaper()
    {
        cmsHPROFILE in = LinearProfile(kSrgbPrimaries);
        cmsHPROFILE out = LinearProfile(kWidePrimaries);
        planar = cmsCreateTransform(in, TYPE_RGB_16_PLANAR, out, TYPE_RGB_16_PLANAR, INTENT_PERCEPTUAL,
                                    cmsFLAGS_NOCACHE);
        cmsHTRANSFORM floating =
            cmsCreateTransform(in, TYPE_RGB_DBL, out, TYPE_RGB_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        for (int c = 0; c < 3; ++c) {
            double unit[3] = {0, 0, 0};
            unit[c] = 1;
            double column[3];
            cmsDoTransform(floating, unit, column, 1);
            for (int row = 0; row < 3; ++row) {
                matrix[row * 3 + c] = column[row];
            }
        }
        cmsDeleteTransform(floating);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
    }
    ~MatrixShaper() { cmsDeleteTransform(planar); }
    cmsHTRANSFORM planar;
    double matrix[9];
};

const MatrixShaper& Shaper()
{
    static const MatrixShaper shaper;
    return shaper;
}

// Model 6 (the 004 expansion) with the shaper's matrix in its first three columns and small
// quadratic terms.
DMatrix ExpansionMatrix()
{
    DMatrix c(3, 9);
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 9; ++k) {
            c.data[row * 9 + k] = k < 3 ? Shaper().matrix[row * 3 + k] : (k == 3 + row ? 1e-5 : 0.0);
        }
    }
    return c;
}

void PrepareFacade(ZaleqFarbtransformationsInterface1& f, int model)
{
    if (model <= 2) {
        DMatrix c(3, 3);
        std::copy_n(Shaper().matrix, 9, c.data);
        f.SetPCSMatrix(model, &c);
    } else {
        DMatrix c = ExpansionMatrix();
        f.SetPCSMatrix(model, &c);
    }
}

// The largest difference of the facade's result to the triple transform in double, truncated
// and clamped.
int DoubleReferenceDifference(int model, const Planes& result)
{
    ZaleqFarbtransformationsInterface1 f;
    PrepareFacade(f, model);
    const Planes& in = Input();
    int largest = 0;
    for (std::size_t i = 0; i < kSamples; i += 97) {
        double out[3];
        if (model <= 2) {
            const double* m = Shaper().matrix;
            const double v[3] = {double(in.r[i]), double(in.g[i]), double(in.b[i])};
            for (int row = 0; row < 3; ++row) {
                out[row] = m[row * 3] * v[0] + m[row * 3 + 1] * v[1] + m[row * 3 + 2] * v[2];
            }
        } else {
            f.TransformationTripel(in.r[i], in.g[i], in.b[i], out[0], out[1], out[2], 0);
        }
        const std::uint16_t got[3] = {result.r[i], result.g[i], result.b[i]};
        for (int c = 0; c < 3; ++c) {
            const int expected = std::clamp(static_cast<int>(out[c]), 0, kMax);
            largest = std::max(largest, std::abs(expected - got[c]));
        }
    }
    return largest;
}

// Argument 0: type (0-3) or 5 + model for the generic path; argument 1: tiles (threads), each
// with its own facade.
void BM_FacadeTransformationBild(benchmark::State& state)
{
    const int selector = static_cast<int>(state.range(0));
    const int tiles = static_cast<int>(state.range(1));
    const int model = selector < 4 ? 1 : selector - 5 + 6;
    const int type = selector < 4 ? selector : 0;
    std::vector<std::unique_ptr<ZaleqFarbtransformationsInterface1>> facades;
    for (int t = 0; t < tiles; ++t) {
        facades.push_back(std::make_unique<ZaleqFarbtransformationsInterface1>());
        PrepareFacade(*facades.back(), model);
    }
    {
        Planes once = Input();
        facades[0]->TransformationBild(&once.p1, &once.p2, &once.p3, kMax, type);
        state.counters["max_diff"] = DoubleReferenceDifference(model, once);
        if (model <= 2) {
            Planes bare = Input();
            const auto kernel = type == 1   ? FarbTransformationEinfach_3x3
                                : type == 2 ? FarbTransformationDouble_3x3
                                : type == 3 ? FarbTransformationFloat_3x3
                                            : FarbTransformationInt_3x3;
            kernel(kMax, Shaper().matrix, kColumns, kRows, bare.r.data(), bare.g.data(), bare.b.data());
            Check(bare == once, "facade type equals its kernel");
        }
    }
    Planes planes = Input();
    const int band = kRows / tiles;
    bench_support::TileThreads threads(tiles);
    const std::function<void(int)> tile = [&](int t) {
        auto rows = planes.Band(t * band, t + 1 == tiles ? kRows - t * band : band);
        facades[static_cast<std::size_t>(t)]->TransformationBild(&rows[0], &rows[1], &rows[2], kMax, type);
    };
    const long faults = bench_support::MinorFaults(), sleeps = bench_support::Sleeps();
    for (auto _ : state) {
        threads.Run(tile);
        benchmark::ClobberMemory();
    }
    bench_support::ReportFaults(state, faults);
    bench_support::ReportSleeps(state, sleeps);
    SetBytes(state);
}

// The three planes copied on the same threads: what the machine's memory allows.
void BM_CopyReference(benchmark::State& state)
{
    bench_support::CopyBands(state, 3 * sizeof(std::uint16_t) * kSamples);
}

// The three planes read and rewritten in place on the same threads: the memory traffic of an
// in-place kernel.
void BM_InPlaceReference(benchmark::State& state)
{
    bench_support::InPlaceBands(state, 3 * sizeof(std::uint16_t) * kSamples);
}

// The same arithmetic for about as long as one call of type 0 (2 ms on one thread): what handing
// out a call and the slowest thread leave of its speed-up.
void BM_ShortSpinReference(benchmark::State& state)
{
    bench_support::SpinBands(state, 1L << 19);
}

// The facade's type 0 and its bare kernel timed in turns on the same input (restored before
// each run, untimed), so that a loaded machine slows both alike; the counters are the medians
// and the facade's overhead over the kernel in per cent.
void BM_FacadeOverhead(benchmark::State& state)
{
    ZaleqFarbtransformationsInterface1 facade;
    PrepareFacade(facade, 1);
    Planes planes = Input();
    std::vector<double> facadeTimes, bareTimes;
    const auto timed = [&](auto&& run) {
        std::copy(Input().r.begin(), Input().r.end(), planes.r.begin());
        std::copy(Input().g.begin(), Input().g.end(), planes.g.begin());
        std::copy(Input().b.begin(), Input().b.end(), planes.b.begin());
        const auto start = std::chrono::steady_clock::now();
        run();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        const double f = timed([&] { facade.TransformationBild(&planes.p1, &planes.p2, &planes.p3, kMax, 0); });
        const double b = timed([&] {
            FarbTransformationInt_3x3(kMax, Shaper().matrix, kColumns, kRows, planes.r.data(), planes.g.data(),
                                      planes.b.data());
        });
        facadeTimes.push_back(f);
        bareTimes.push_back(b);
        state.SetIterationTime(f);
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double f = median(facadeTimes), b = median(bareTimes);
    state.counters["facade_ms"] = 1000 * f;
    state.counters["bare_ms"] = 1000 * b;
    state.counters["overhead_pct"] = 100 * (f / b - 1);
    SetBytes(state);
}

void BM_BareIntKernel(benchmark::State& state)
{
    Planes planes = Input();
    for (auto _ : state) {
        FarbTransformationInt_3x3(kMax, Shaper().matrix, kColumns, kRows, planes.r.data(), planes.g.data(),
                                  planes.b.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_CvTransform(benchmark::State& state)
{
    const int type = state.range(0) == 16 ? CV_16UC3 : CV_32FC3;
    const cv::Mat source = Input().Interleaved(type);
    const cv::Mat matrix(3, 3, CV_64F, const_cast<double*>(Shaper().matrix));
    cv::setNumThreads(1);
    cv::Mat target;
    for (auto _ : state) {
        cv::transform(source, target, matrix);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_LcmsMatrixShaper16Planar(benchmark::State& state)
{
    const Planes& in = Input();
    std::vector<std::uint16_t> source(3 * kSamples);
    std::copy(in.r.begin(), in.r.end(), source.begin());
    std::copy(in.g.begin(), in.g.end(), source.begin() + kSamples);
    std::copy(in.b.begin(), in.b.end(), source.begin() + 2 * kSamples);
    std::vector<std::uint16_t> target(3 * kSamples);
    for (auto _ : state) {
        cmsDoTransform(Shaper().planar, source.data(), target.data(), static_cast<cmsUInt32Number>(kSamples));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// Argument: 0 the integer plane path, 1 the double plane path.
void BM_LabFacade(benchmark::State& state)
{
    ZaleqLabTransformationsInterface1 lab;
    DMatrix m(3, 3);
    const double srgb[9] = {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};
    std::copy_n(srgb, 9, m.data);
    lab.Init(&m);
    lab.SetFaktor_L(10);
    lab.SetFaktor_ab(1);
    lab.SetWeiss(kMax - 1, kMax - 1, kMax - 1);
    for (auto _ : state) {
        state.PauseTiming();
        Planes planes = Input();
        state.ResumeTiming();
        if (state.range(0) == 0) {
            lab.Transformation(&planes.p1, &planes.p2, &planes.p3);
        } else {
            lab.Transformationd(&planes.p1, &planes.p2, &planes.p3);
        }
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_CvCvtColorLab(benchmark::State& state)
{
    const cv::Mat source = Input().Interleaved(CV_32FC3);
    cv::setNumThreads(1);
    cv::Mat target;
    for (auto _ : state) {
        cv::cvtColor(source, target, cv::COLOR_RGB2Lab);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_LcmsRgbToLab(benchmark::State& state)
{
    const cv::Mat source = Input().Interleaved(CV_32FC3);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_FLT, lab, TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0);
    std::vector<float> target(3 * kSamples);
    for (auto _ : state) {
        cmsDoTransform(t, source.ptr<float>(), target.data(), static_cast<cmsUInt32Number>(kSamples));
        benchmark::ClobberMemory();
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    SetBytes(state);
}

void BM_RGBzuYCbCr(benchmark::State& state)
{
    ZaleqFarbraumtransformationsInterface1 space;
    for (auto _ : state) {
        state.PauseTiming();
        Planes planes = Input();
        state.ResumeTiming();
        space.RGBzuYCbCr(&planes.p1, &planes.p2, &planes.p3, kMax, 0);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_CvCvtColorYCrCb16(benchmark::State& state)
{
    const cv::Mat source = Input().Interleaved(CV_16UC3);
    cv::setNumThreads(1);
    cv::Mat target;
    for (auto _ : state) {
        cv::cvtColor(source, target, cv::COLOR_RGB2YCrCb);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

std::vector<unsigned char> ProfileBytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The ICC object's chain, sRGB to Lab, as profile bytes: the peer opens the same bytes.
const std::vector<std::vector<unsigned char>>& IccChain()
{
    static const std::vector<std::vector<unsigned char>> chain = {ProfileBytes(cmsCreate_sRGBProfile()),
                                                                  ProfileBytes(cmsCreateLab4Profile(nullptr))};
    return chain;
}

void PrepareIcc(ICCProfileFarbtransformationsInterface1& icc)
{
    for (const auto& bytes : IccChain()) {
        icc.AddXformSpeicher(bytes.data(), static_cast<unsigned>(bytes.size()), 0, 0, 0, 0);
    }
    icc.Begin();
}

// The peer's own call over the whole image through the same profile bytes, float RGB to Lab.
void BM_LcmsIccWhole(benchmark::State& state)
{
    const cv::Mat source = Input().Interleaved(CV_32FC3);
    cmsHPROFILE in = cmsOpenProfileFromMem(IccChain()[0].data(), static_cast<cmsUInt32Number>(IccChain()[0].size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(IccChain()[1].data(), static_cast<cmsUInt32Number>(IccChain()[1].size()));
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_FLT, out, TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0);
    std::vector<float> target(3 * kSamples);
    for (auto _ : state) {
        cmsDoTransform(t, source.ptr<float>(), target.data(), static_cast<cmsUInt32Number>(kSamples));
        benchmark::ClobberMemory();
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    SetBytes(state);
}

// Argument: 0 one pixel per call, 1 one row per call.
void BM_IccTransformationBild(benchmark::State& state)
{
    ICCProfileFarbtransformationsInterface1 icc;
    PrepareIcc(icc);
    {
        Planes rows = Input();
        Planes pixels = Input();
        auto bandRows = rows.Band(0, 64);
        auto bandPixels = pixels.Band(0, 64);
        icc.TransformationBild(&bandRows[0], &bandRows[1], &bandRows[2], kMax);
        icc.TransformationBildEinzeln(&bandPixels[0], &bandPixels[1], &bandPixels[2], kMax);
        Check(rows == pixels, "row-batched ICC path equals the per-pixel path");
    }
    for (auto _ : state) {
        state.PauseTiming();
        Planes planes = Input();
        state.ResumeTiming();
        if (state.range(0) == 0) {
            icc.TransformationBildEinzeln(&planes.p1, &planes.p2, &planes.p3, kMax);
        } else {
            icc.TransformationBild(&planes.p1, &planes.p2, &planes.p3, kMax);
        }
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

}  // namespace

BENCHMARK(BM_FacadeTransformationBild)
    ->ArgsProduct({{0, 1, 2, 3, 5}, {1}})
    ->Args({0, 8})
    ->Args({5, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_CopyReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_InPlaceReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
const auto* const kSpinReference = bench_support::RegisterSpinReference();
BENCHMARK(BM_ShortSpinReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareIntKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacadeOverhead)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_CvTransform)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LcmsMatrixShaper16Planar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabFacade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvCvtColorLab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LcmsRgbToLab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGBzuYCbCr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvCvtColorYCrCb16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IccTransformationBild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LcmsIccWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
