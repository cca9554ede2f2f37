// The image object's conversions on synthetic 12-bit colour planes of two camera sizes, each
// beside its OpenCV peer; the histogram of 10^6 16-bit samples beside calcHist; the tone
// tables' SetDim and Merge at 2^12 and 2^16 entries (no peer: compare with a 30 ms frame).
// Single thread. OpenCV rounds where the image object truncates: compare speed only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/image/VykImg.h"
#include "app/util/C42Lut.h"
#include "app/util/Histogram.h"

namespace {

constexpr int kSizes[][2] = {{2580, 1944}, {4080, 3072}};

std::uint16_t Synthetic(int x, int y, int channel)
{
    return static_cast<std::uint16_t>((x * 7 + y * 13 + channel * 1021) & 0x0FFF);
}

// 12-bit colour planes in the image object and the same samples as OpenCV planes.
struct Planes {
    explicit Planes(const benchmark::State& state)
        : width(kSizes[state.range(0)][0]), height(kSizes[state.range(0)][1])
    {
        image.CreatePlanes(VykImg::kColourPlanes, 12, width, height);
        std::uint8_t* planes[3] = {image.GetRedPlane(), image.GetGreenPlane(), image.GetBluePlane()};
        for (int c = 0; c < 3; ++c) {
            mats[c].create(height, width, CV_16UC1);
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<std::uint16_t*>(planes[c]) + static_cast<std::size_t>(y) * width;
                for (int x = 0; x < width; ++x) {
                    row[x] = Synthetic(x, y, c);
                    mats[c].at<std::uint16_t>(y, x) = row[x];
                }
            }
        }
        image.MarkPlanesChanged();
        // OpenCV's colour order is blue, green, red.
        cv::merge(std::vector<cv::Mat>{mats[2], mats[1], mats[0]}, bgr);
    }
    int width;
    int height;
    VykImg image;
    cv::Mat mats[3];
    cv::Mat bgr;
};

void Pixels(benchmark::State& state, const Planes& planes)
{
    state.SetItemsProcessed(state.iterations() * planes.width * planes.height);
}

void BM_UpdateBitmap(benchmark::State& state)
{
    Planes planes(state);
    for (auto _ : state) {
        planes.image.MarkPlanesChanged();
        benchmark::DoNotOptimize(planes.image.UpdateBitmap());
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_OpenCvMergeConvert(benchmark::State& state)
{
    Planes planes(state);
    cv::Mat merged;
    cv::Mat dib;
    for (auto _ : state) {
        cv::merge(std::vector<cv::Mat>{planes.mats[2], planes.mats[1], planes.mats[0]}, merged);
        merged.convertTo(dib, CV_8UC3, 1.0 / 16);
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_ComputeLuminance(benchmark::State& state)
{
    Planes planes(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(planes.image.ComputeLuminance());
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_OpenCvGrey(benchmark::State& state)
{
    Planes planes(state);
    cv::Mat grey;
    for (auto _ : state) {
        cv::cvtColor(planes.bgr, grey, cv::COLOR_BGR2GRAY);
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_Make8Bit(benchmark::State& state)
{
    Planes planes(state);
    VykImg target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(planes.image.Make8Bit(&target));
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_OpenCvConvertTo8Bit(benchmark::State& state)
{
    Planes planes(state);
    cv::Mat reduced[3];
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            planes.mats[c].convertTo(reduced[c], CV_8UC1, 1.0 / 16);
        }
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_FlipVertical(benchmark::State& state)
{
    Planes planes(state);
    planes.image.UpdateBitmap();
    for (auto _ : state) {
        benchmark::DoNotOptimize(planes.image.FlipVertical());
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

void BM_OpenCvFlip(benchmark::State& state)
{
    Planes planes(state);
    cv::Mat dib;
    planes.bgr.convertTo(dib, CV_8UC3, 1.0 / 16);
    cv::Mat flipped(dib.size(), dib.type());
    for (auto _ : state) {
        cv::flip(dib, flipped, 0);
        benchmark::ClobberMemory();
    }
    Pixels(state, planes);
}

constexpr int kHistogramSamples = 1000000;

std::vector<std::uint16_t> HistogramSamples()
{
    std::vector<std::uint16_t> samples(kHistogramSamples);
    std::uint32_t state = 12345;
    for (auto& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<std::uint16_t>(state >> 16);
    }
    return samples;
}

void BM_HistogramCompute(benchmark::State& state)
{
    const std::vector<std::uint16_t> samples = HistogramSamples();
    Histogram histogram;
    histogram.Init(65536, Histogram::kSamples16);
    for (auto _ : state) {
        benchmark::DoNotOptimize(histogram.Compute(samples.data(), kHistogramSamples));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHistogramSamples);
}

void BM_OpenCvCalcHist(benchmark::State& state)
{
    std::vector<std::uint16_t> samples = HistogramSamples();
    const cv::Mat mat(1, kHistogramSamples, CV_16UC1, samples.data());
    const int channels[] = {0};
    const int bins[] = {65536};
    const float range[] = {0, 65536};
    const float* ranges[] = {range};
    cv::Mat hist;
    for (auto _ : state) {
        cv::calcHist(&mat, 1, channels, cv::Mat(), hist, 1, bins, ranges);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHistogramSamples);
}

// A gamma table of 256 entries with a valid table, grown to the benchmark's size.
void BM_LutSetDim(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        C42Lut lut;
        lut.SetParam2(0.3, 3);
        lut.UpdateTab();
        state.ResumeTiming();
        lut.SetDim(entries, entries);
        benchmark::DoNotOptimize(lut.GetEntries());
    }
}

// Gain (a line) followed by gamma, both tables of the benchmark's size, as the display
// processor merges its tables.
void BM_LutMerge(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    C42Lut gamma;
    gamma.SetParam2(0.3, 3);
    gamma.SetDim(entries, entries);
    gamma.UpdateTab();
    for (auto _ : state) {
        state.PauseTiming();
        C42Lut gain;
        gain.SetParam1(1.5, -0.1);
        gain.SetDim(entries, entries);
        gain.UpdateTab();
        state.ResumeTiming();
        benchmark::DoNotOptimize(gain.Merge(gamma));
    }
}

} // namespace

BENCHMARK(BM_UpdateBitmap)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMergeConvert)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeLuminance)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvGrey)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Make8Bit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvConvertTo8Bit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipVertical)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvFlip)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvCalcHist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LutSetDim)->Arg(1 << 12)->Arg(1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LutMerge)->Arg(1 << 12)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The peers run on one thread, like the image object and its conversions in ConvertBench.cpp.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
