// The binning operations on 2048 × 1536 mosaics of 12- and 14-bit samples, one thread, beside
// OpenCV: the facade's reconstruction (code 5004, factor 3, 5 or 7, with and without the box and
// low-pass preparation) beside box filter, weighted sum, bilinear demosaicing and an area resize
// to the same output size; the row binning beside an area resize of the rows; the colour
// smoothing of three 16-bit planes beside a bilateral filter of float planes (a peer of its
// class, not of its result).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/demosaic/BMBinning.h"
#include "imaging/demosaic/FarbGlaettung.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;

cv::Mat RandomPlane(int bits, int seed)
{
    cv::Mat plane(kRows, kCols, CV_16UC1);
    cv::setRNGSeed(seed);
    cv::randu(plane, 0, 1 << bits);
    return plane;
}

CI2Matrix View(cv::Mat& plane)
{
    CI2Matrix matrix;
    matrix.Init(plane.rows, plane.cols, plane.ptr<uint16_t>());
    return matrix;
}

const cv::Mat& Mosaic(int bits)
{
    static std::map<int, cv::Mat> mosaics;
    cv::Mat& mosaic = mosaics[bits];
    if (mosaic.empty())
        mosaic = RandomPlane(bits, bits);
    return mosaic;
}

// Arguments: bits, factor, preparation.
void BM_BinningInterpolate(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    cv::Mat mosaic = Mosaic(bits).clone();
    ZaleqInterpolationsInterface1 facade;
    int settings[6] = {factor, static_cast<int>(state.range(2)), 1, 1, 2, 1};
    facade.SetParameter(5001, settings, nullptr);
    cv::Mat planes[3];
    CI2Matrix views[3];
    for (int p = 0; p < 3; ++p) {
        planes[p] = cv::Mat(kRows, kCols / factor, CV_16UC1);
        views[p] = View(planes[p]);
    }
    CI2Matrix in = View(mosaic);
    for (auto _ : state)
        benchmark::DoNotOptimize(facade.BinningInterpolate(5004, 0, &in, &views[0], &views[1], &views[2]));
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kRows) * kCols * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// The same output from OpenCV's chain: box mean and blend with the mosaic, bilinear demosaicing,
// an area resize by the factor across the columns.
void BM_CvBinningChain(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(1));
    const cv::Mat& mosaic = Mosaic(static_cast<int>(state.range(0)));
    cv::Mat box, blended, colour, small;
    for (auto _ : state) {
        cv::boxFilter(mosaic, box, -1, cv::Size(3, 3));
        cv::addWeighted(mosaic, 1.0 / 3, box, 2.0 / 3, 0, blended);
        cv::demosaicing(blended, colour, cv::COLOR_BayerBG2BGR);
        cv::resize(colour, small, cv::Size(kCols / factor, kRows), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(small.data);
    }
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kRows) * kCols * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// Arguments: bits, factor.
void BM_CreateBinning(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(1));
    cv::Mat mosaic = Mosaic(static_cast<int>(state.range(0))).clone();
    cv::Mat out(kRows / factor, kCols, CV_16UC1);
    CI2Matrix in = View(mosaic), target = View(out);
    BMBinning binning;
    for (auto _ : state)
        benchmark::DoNotOptimize(binning.CreateBinning(&in, &target, factor));
}

void BM_CvResizeRows(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(1));
    const cv::Mat& mosaic = Mosaic(static_cast<int>(state.range(0)));
    cv::Mat out;
    for (auto _ : state) {
        cv::resize(mosaic, out, cv::Size(kCols, kRows / factor), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(out.data);
    }
}

// Three 16-bit planes of a colour image with some structure: each a random field smoothed once.
struct ColourPlanes {
    ColourPlanes()
    {
        for (int p = 0; p < 3; ++p) {
            cv::Mat noise = RandomPlane(16, 100 + p);
            cv::blur(noise, in[p], cv::Size(5, 5));
            out[p] = cv::Mat(kRows, kCols, CV_16UC1);
            in[p].convertTo(floats[p], CV_32F);
        }
    }
    cv::Mat in[3], out[3], floats[3];
};

ColourPlanes& Planes()
{
    static ColourPlanes planes;
    return planes;
}

template <class Smoothing>
void BM_FarbGlaettung(benchmark::State& state)
{
    ColourPlanes& planes = Planes();
    CI2Matrix in[3], out[3];
    for (int p = 0; p < 3; ++p) {
        in[p] = View(planes.in[p]);
        out[p] = View(planes.out[p]);
    }
    Smoothing smoothing;
    smoothing.highest = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(smoothing.Glaettung(&in[0], &in[1], &in[2], &out[0], &out[1], &out[2]));
}

void BM_CvBilateral(benchmark::State& state)
{
    ColourPlanes& planes = Planes();
    cv::Mat out;
    for (auto _ : state)
        for (const cv::Mat& plane : planes.floats) {
            cv::bilateralFilter(plane, out, 5, 2000.0, 2.0);
            benchmark::DoNotOptimize(out.data);
        }
}

void Reconstructions(benchmark::internal::Benchmark* b)
{
    for (const int bits : {12, 14})
        for (const int factor : {3, 5, 7})
            for (const int prepared : {0, 1})
                b->Args({bits, factor, prepared});
    b->ArgNames({"bits", "F", "prep"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Factors(benchmark::internal::Benchmark* b)
{
    for (const int bits : {12, 14})
        for (const int factor : {3, 5, 7})
            b->Args({bits, factor});
    b->ArgNames({"bits", "F"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_BinningInterpolate)->Apply(Reconstructions);
BENCHMARK(BM_CvBinningChain)->Apply(Factors);
BENCHMARK(BM_CreateBinning)->Apply(Factors);
BENCHMARK(BM_CvResizeRows)->Apply(Factors);
// Argument: the highest value (16383: the integer re-estimation of 002).
BENCHMARK(BM_FarbGlaettung<FarbGlaettung001>)->Arg(16383)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FarbGlaettung<FarbGlaettung002>)->Arg(16383)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvBilateral)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The peers run on one thread like ours.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
