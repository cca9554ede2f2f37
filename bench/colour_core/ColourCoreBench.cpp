// Tone functions and expansion transforms on three 14-bit planes of 2048 × 1536, in place. The
// set-up checks that the benchmarked form equals the plain per-pixel form and that the tiled
// run equals the whole-frame run. OpenCV rounds where ours truncates: compare speed only. Each
// iteration restores the input outside the timing, since ours works in place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/support/ScalingReference.h"
#include "bench/support/TileThreads.h"
#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/FarbTon.h"
#include "imaging/colour/FarbTonKernel.h"
#include "imaging/colour/FarbTransformation000.h"
#include "imaging/colour/Farbe_Trf.h"
#include "imaging/colour/RGBErweiterung.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr long kPixels = static_cast<long>(kRows) * kCols;
constexpr int kTop = 16383;

using Samples = std::vector<std::uint16_t>;
// One call on three planes of rows × kCols samples each.
using PlaneCall = std::function<void(CI2Matrix*, CI2Matrix*, CI2Matrix*)>;

struct Frame {
    Frame()
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> sample(0, kTop);
        for (Samples* p : {&input[0], &input[1], &input[2]}) {
            p->resize(kPixels);
            for (auto& v : *p)
                v = static_cast<std::uint16_t>(sample(random));
        }
        Restore();
    }
    void Restore()
    {
        for (int c = 0; c < 3; ++c)
            work[c] = input[c];
    }
    // Each tile's rows restored by the thread that works on them, as a pipeline's earlier step
    // on that tile leaves them.
    void Restore(bench_support::TileThreads& threads)
    {
        const int tiles = threads.Tiles();
        threads.Run([this, tiles](int t) {
            const long first = static_cast<long>(kRows) * t / tiles * kCols,
                       end = static_cast<long>(kRows) * (t + 1) / tiles * kCols;
            for (int c = 0; c < 3; ++c)
                std::copy(input[c].begin() + first, input[c].begin() + end, work[c].begin() + first);
        });
    }
    // Rows first … first + rows − 1 of each work plane.
    void Band(int first, int rows, CI2Matrix (&planes)[3])
    {
        for (int c = 0; c < 3; ++c)
            planes[c].Init(rows, kCols, work[c].data() + static_cast<long>(first) * kCols);
    }
    void Whole(const PlaneCall& call)
    {
        CI2Matrix planes[3];
        Band(0, kRows, planes);
        call(&planes[0], &planes[1], &planes[2]);
    }
    // One call per horizontal tile, each on a thread of its own.
    void Tiled(const PlaneCall& call, bench_support::TileThreads& threads)
    {
        const int tiles = threads.Tiles();
        threads.Run([this, &call, tiles](int t) {
            const int first = kRows * t / tiles, end = kRows * (t + 1) / tiles;
            CI2Matrix planes[3];
            Band(first, end - first, planes);
            call(&planes[0], &planes[1], &planes[2]);
        });
    }

    Samples input[3];
    Samples work[3];
};

void Require(bool same, const char* what)
{
    if (!same) {
        std::fprintf(stderr, "%s: the results differ\n", what);
        std::abort();
    }
}

// The tiled run on 8 threads gives the whole-frame run's planes.
void CheckTiles(const PlaneCall& call, const char* what)
{
    Frame whole, tiled;
    whole.Whole(call);
    bench_support::TileThreads threads(8);
    tiled.Tiled(call, threads);
    for (int c = 0; c < 3; ++c)
        Require(whole.work[c] == tiled.work[c], what);
}

void Run(benchmark::State& state, const PlaneCall& call)
{
    Frame frame;
    const int tiles = static_cast<int>(state.range(0));
    bench_support::TileThreads threads(tiles);
    const long faults = bench_support::MinorFaults(), sleeps = bench_support::Sleeps();
    for (auto _ : state) {
        state.PauseTiming();
        frame.Restore(threads);
        state.ResumeTiming();
        if (tiles == 1)
            frame.Whole(call);
        else
            frame.Tiled(call, threads);
        benchmark::DoNotOptimize(frame.work[0].data());
    }
    bench_support::ReportFaults(state, faults);
    bench_support::ReportSleeps(state, sleeps);
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The three planes copied on the same threads: what the machine's memory allows.
void BM_CopyReference(benchmark::State& state)
{
    bench_support::CopyBands(state, 3 * sizeof(std::uint16_t) * kPixels);
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The three planes read and rewritten in place on the same threads: the memory traffic of an
// in-place kernel.
void BM_InPlaceReference(benchmark::State& state)
{
    bench_support::InPlaceBands(state, 3 * sizeof(std::uint16_t) * kPixels);
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The same arithmetic for about as long as one call of the short kernels (2 ms on one thread):
// what handing out a call and the slowest thread leave of their speed-up.
void BM_ShortSpinReference(benchmark::State& state)
{
    bench_support::SpinBands(state, 1L << 19);
}

// Tiles that do nothing: what handing out a call costs. The calling thread runs every tile that
// no worker has taken by then, so this is the hand-out of the first tiles, not a worker's wake-up.
void BM_EmptyTiles(benchmark::State& state)
{
    bench_support::EmptyBands(state);
}

const PlaneCall kTon1 = [](CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) { Farb_Ton1(p1, p2, p3, kTop); };
const PlaneCall kTon1Invers = [](CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) {
    Farb_Ton1Invers(p1, p2, p3, kTop);
};
const PlaneCall kLogTon1 = [](CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) {
    Farb_LogTon1(p1, p2, p3, kTop, 4096);
};
const PlaneCall kLogTon1Invers = [](CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) {
    Farb_LogTon1Invers(p1, p2, p3, kTop, 4096);
};

// A 3 × 3 matrix as a calibration gives it, and a 20-term model that starts with it.
const double kMatrix[9] = {1.62, -0.41, -0.21, -0.27, 1.48, -0.21, -0.05, -0.52, 1.57};

DMatrix Coefficients(int terms)
{
    DMatrix c(3, terms);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < terms; ++j)
            c.data[k * terms + j] = j < 3 ? kMatrix[3 * k + j] : (j == terms - 1 ? 10.0 : 1e-9 * (j - 8));
    return c;
}

PlaneCall Trf2(RGBErweiterung001& rule)
{
    return [&rule](CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) {
        const DMatrix c = Coefficients(rule.termCount);
        FarbTransformation000 t(&c, &rule);
        Farbe_Trf2(&t, p1, p2, p3, kTop);
    };
}

RGBErweiterung002 gRule002;
RGBErweiterung006 gRule006;

void BM_Farb_Ton1(benchmark::State& state) { Run(state, kTon1); }
void BM_Farb_Ton1Invers(benchmark::State& state) { Run(state, kTon1Invers); }
void BM_Farb_LogTon1(benchmark::State& state) { Run(state, kLogTon1); }
void BM_Farb_LogTon1Invers(benchmark::State& state) { Run(state, kLogTon1Invers); }
void BM_Farbe_Trf2_002(benchmark::State& state) { Run(state, Trf2(gRule002)); }
void BM_Farbe_Trf2_006(benchmark::State& state) { Run(state, Trf2(gRule006)); }

void BM_OpenCvAddDivide(benchmark::State& state)
{
    cv::setNumThreads(1);
    Frame frame;
    cv::Mat p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = cv::Mat(kRows, kCols, CV_16UC1, frame.input[c].data());
    cv::Mat sum, r, b;
    for (auto _ : state) {
        cv::add(p[0], p[1], sum);
        cv::add(sum, p[2], sum);
        cv::divide(p[0], sum, r, kTop);
        cv::divide(p[2], sum, b, kTop);
        benchmark::DoNotOptimize(r.data);
        benchmark::DoNotOptimize(b.data);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_OpenCvTransform(benchmark::State& state)
{
    cv::setNumThreads(1);
    Frame frame;
    cv::Mat planes[3];
    for (int c = 0; c < 3; ++c)
        planes[c] = cv::Mat(kRows, kCols, CV_16UC1, frame.input[c].data());
    cv::Mat interleaved, out;
    cv::merge(planes, 3, interleaved);
    const cv::Mat m(3, 3, CV_64F, const_cast<double*>(kMatrix));
    for (auto _ : state) {
        cv::transform(interleaved, out, m);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The wide forms of Farb_Ton1 and Farb_LogTon1 that the library chooses give the plain forms'
// planes, and every benchmarked call gives the same planes tiled as whole.
int CheckExact()
{
    Frame chosen, plain;
    chosen.Whole(kTon1);
    using gravimund::simd::Form;
    gravimund::colour::ChooseTon1(Form::Plain, kTop)(kPixels, plain.work[0].data(), plain.work[1].data(),
                                                    plain.work[2].data(), kTop);
    for (int c = 0; c < 3; ++c)
        Require(chosen.work[c] == plain.work[c], "Farb_Ton1 against its plain form");
    Frame chosenLog, plainLog;
    chosenLog.Whole(kLogTon1);
    std::vector<std::uint16_t> log(4097, 0);
    LutLogarithmisch(4095, log.data());
    // The shift of 16383 onto a table of 4096: 4096 · 2^2 ≥ 16383.
    gravimund::colour::ChooseLogTon1(Form::Plain, kTop, 4096)(kPixels, plainLog.work[0].data(),
                                                             plainLog.work[1].data(), plainLog.work[2].data(), kTop,
                                                             4096, 2, log.data());
    for (int c = 0; c < 3; ++c)
        Require(chosenLog.work[c] == plainLog.work[c], "Farb_LogTon1 against its plain form");
    CheckTiles(kTon1, "Farb_Ton1 tiled");
    CheckTiles(kTon1Invers, "Farb_Ton1Invers tiled");
    CheckTiles(kLogTon1, "Farb_LogTon1 tiled");
    CheckTiles(kLogTon1Invers, "Farb_LogTon1Invers tiled");
    CheckTiles(Trf2(gRule002), "Farbe_Trf2 tiled");
    return 0;
}

const int gChecked = CheckExact();

void Threads(benchmark::internal::Benchmark* b)
{
    // The CPU time of all threads: 8 · cpu(1) / cpu(8) bounds the speed-up the machine gives.
    b->Arg(1)->Arg(8)->Arg(static_cast<int>(std::thread::hardware_concurrency()))->UseRealTime();
    b->MeasureProcessCPUTime();
}

BENCHMARK(BM_CopyReference)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InPlaceReference)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(bench_support::SpinReference)->Name("BM_SpinReference")->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortSpinReference)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyTiles)->Apply(Threads)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Farb_Ton1)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvAddDivide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Farb_Ton1Invers)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Farb_LogTon1)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Farb_LogTon1Invers)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Farbe_Trf2_002)->Apply(Threads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Farbe_Trf2_006)->Apply(Threads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
