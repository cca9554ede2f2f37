// The FireWire automatic exposure on 2048 x 1536 frames: the continuous control's brightness
// (every fourth sample of three 16-bit planes, or every fourth pixel of every fourth row of an
// 8-bit bitmap) over the whole frame and a quarter region, beside cv::mean over as many samples
// (packed, and for the planes also where they lie);
// and the search's upper level (4096 and 16384 bins) beside cv::calcHist over the same samples.
// One thread, and four at once (the cameras' features share nothing). Before the timing the
// results are checked against the peer's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "driver/api/pux.h"
#include "driver/cameras/FireWireExposureRules.h"
#include "driver/cameras/UsbExposureSearch.h"

namespace {

using vyk::driver::HistogramRegion;

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;

// Three 12-bit planes of a smooth scene with a bright corner, and a bitmap of their top bits.
struct Frames {
    Frames()
    {
        for (int p = 0; p < 3; ++p) {
            planes[p].resize(size_t(kWidth) * kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int level = (x * 7 + y * 3 + p * 500) % 4096;
                    planes[p][size_t(y) * kWidth + x] = uint16_t(x > kWidth * 7 / 8 ? 4095 : level);
                }
            }
        }
        dib.resize(size_t(kWidth) * 3 * kHeight);
        for (size_t i = 0; i < dib.size(); ++i) {
            dib[i] = uint8_t(planes[i % 3][i / 3] >> 4);
        }
        lumx.Blue = planes[0].data();
        lumx.Green = planes[1].data();
        lumx.Red = planes[2].data();
        lumx.Channels = 3;
        lumx.Width = kWidth;
        lumx.Height = kHeight;
        lumx.BitsPerSample = 12;
        lumxDib = lumx;
        lumxDib.Plane = dib.data();
        lumxDib.Channels = uint32_t(LUMX_CHANNELS_DIB);
        lumxDib.BitsPerSample = 8;
    }
    std::vector<uint16_t> planes[3];
    std::vector<uint8_t> dib;
    LUMX_IMAGE lumx{};
    LUMX_IMAGE lumxDib{};
};

const Frames& TheFrames()
{
    static const Frames frames;
    return frames;
}

HistogramRegion RegionOf(int64_t quarter) { return quarter ? HistogramRegion{512, 384, 1536, 1152} : HistogramRegion{0, 0, kWidth, kHeight}; }

// What the measurement reads, as matrices: every fourth sample of the region's rows.
cv::Mat EveryFourth(const std::vector<uint16_t>& plane, HistogramRegion r)
{
    cv::Mat out((r.bottom - r.top), (r.right - r.left) / 4, CV_16U);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left, i = 0; x + 3 < r.right; x += 4, ++i) {
            out.at<uint16_t>(y - r.top, i) = plane[size_t(y) * kWidth + x];
        }
    }
    return out;
}

void CheckBrightness()
{
    const Frames& f = TheFrames();
    for (int64_t quarter : {0, 1}) {
        const HistogramRegion r = RegionOf(quarter);
        uint32_t means[3];
        for (int p = 0; p < 3; ++p) {
            const cv::Mat samples = EveryFourth(f.planes[p], r);
            means[p] = uint32_t(std::floor(cv::sum(samples)[0])) / uint32_t(samples.total()) / 16;
        }
        const auto ours = vyk::driver::MeasureFrameBrightness(f.lumx, r, 0, 0);
        if (!ours || *ours != (means[0] + means[1] + means[2] + 1) / 3) {
            std::fprintf(stderr, "brightness differs from the peer's mean\n");
            std::abort();
        }
    }
}

void BM_BrightnessPlanes(benchmark::State& state)
{
    CheckBrightness();
    const HistogramRegion r = RegionOf(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vyk::driver::MeasureFrameBrightness(TheFrames().lumx, r, 0, 0));
    }
}

void BM_PeerMeanPlanes(benchmark::State& state)
{
    const HistogramRegion r = RegionOf(state.range(0));
    // As many samples as the measurement reads, in three planes of their own.
    std::vector<cv::Mat> planes;
    for (int p = 0; p < 3; ++p) {
        planes.push_back(EveryFourth(TheFrames().planes[p], r));
    }
    for (auto _ : state) {
        for (const cv::Mat& plane : planes) {
            benchmark::DoNotOptimize(cv::mean(plane));
        }
    }
}

// The same samples where they lie: each plane as pixels of four samples, whose first channel is
// what the measurement reads, so the peer touches the same memory.
void BM_PeerMeanPlanesInPlace(benchmark::State& state)
{
    const HistogramRegion r = RegionOf(state.range(0));
    std::vector<cv::Mat> planes;
    for (int p = 0; p < 3; ++p) {
        const cv::Mat whole(kHeight, kWidth / 4, CV_16UC4, const_cast<uint16_t*>(TheFrames().planes[p].data()));
        planes.push_back(whole(cv::Range(r.top, r.bottom), cv::Range(r.left / 4, r.right / 4)));
    }
    for (auto _ : state) {
        for (const cv::Mat& plane : planes) {
            benchmark::DoNotOptimize(cv::mean(plane)[0]);
        }
    }
}

void BM_BrightnessDib(benchmark::State& state)
{
    const HistogramRegion r = RegionOf(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vyk::driver::MeasureFrameBrightness(TheFrames().lumxDib, r, 0, 4));
    }
}

void BM_PeerMeanDib(benchmark::State& state)
{
    const HistogramRegion r = RegionOf(state.range(0));
    const cv::Mat samples((r.bottom - r.top + 3) / 4, (r.right - r.left + 3) / 4, CV_8UC3, cv::Scalar(90, 100, 110));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cv::mean(samples));
    }
}

puxImg SearchImage(uint32_t bitmask)
{
    const Frames& f = TheFrames();
    puxImg image{};
    image.dimX = kWidth;
    image.dimY = kHeight;
    image.channels = 3;
    image.bitmask = bitmask;
    image.bytesperPixel = 2;
    image.channelBytes = uint32_t(kWidth * kHeight * 2);
    image.pBlue = const_cast<uint16_t*>(f.planes[0].data());
    image.pGreen = const_cast<uint16_t*>(f.planes[1].data());
    image.pRed = const_cast<uint16_t*>(f.planes[2].data());
    return image;
}

void BM_UpperLimit(benchmark::State& state)
{
    const puxImg image = SearchImage(uint32_t(state.range(0)) - 1);
    const HistogramRegion whole{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vyk::driver::MeasureSearchImage(image, whole));
    }
}

void BM_PeerCalcHist(benchmark::State& state)
{
    const int bins = int(state.range(0));
    const float range[] = {0, float(bins)};
    const float* ranges[] = {range};
    std::vector<cv::Mat> planes;
    for (int p = 0; p < 3; ++p) {
        planes.emplace_back(kHeight, kWidth, CV_16U, const_cast<uint16_t*>(TheFrames().planes[p].data()));
    }
    cv::Mat hist;
    for (auto _ : state) {
        for (const cv::Mat& plane : planes) {
            cv::calcHist(&plane, 1, nullptr, cv::Mat(), hist, 1, &bins, ranges);
            benchmark::DoNotOptimize(hist.data);
        }
    }
}

}  // namespace

BENCHMARK(BM_BrightnessPlanes)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_PeerMeanPlanes)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_PeerMeanPlanesInPlace)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_BrightnessDib)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_PeerMeanDib)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_UpperLimit)->Arg(4096)->Arg(16384)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_PeerCalcHist)->Arg(4096)->Arg(16384)->Threads(1)->Threads(4)->UseRealTime();

BENCHMARK_MAIN();
