// The bitmap conversions of 8-bit 4080 × 3072 images through display tables beside OpenCV's
// table look-up, colour expansion and vertical flip, which give the same bottom-up bitmap (the
// width makes rows without padding). The set-up checks that both agree before anything is timed.
// Single thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/DibLuts.h"

namespace {

constexpr int kWidth = 4080;
constexpr int kHeight = 3072;

struct Images {
    Images()
    {
        for (int t = 0; t < 3; ++t) {
            planes[t].create(kHeight, kWidth, CV_8UC1);
            cv::randu(planes[t], 0, 256);
            tables[t].create(1, 256, CV_8UC1);
            for (int i = 0; i < 256; ++i) {
                tables[t].at<std::uint8_t>(0, i) = static_cast<std::uint8_t>((i * (t + 3)) / 5);
            }
        }
        dib.assign(static_cast<std::size_t>(vyk::lumbrix::DibSize(kWidth, kHeight)), 0);
    }
    const std::uint8_t* Table(int t) const { return tables[t].ptr<std::uint8_t>(); }

    cv::Mat planes[3];  // red, green, blue
    cv::Mat tables[3];
    std::vector<std::uint8_t> dib;
};

void opencvMono(const Images& images, cv::Mat& looked, cv::Mat& bgr, cv::Mat& flipped)
{
    cv::LUT(images.planes[0], images.tables[0], looked);
    cv::cvtColor(looked, bgr, cv::COLOR_GRAY2BGR);
    cv::flip(bgr, flipped, 0);
}

void opencvRgb(const Images& images, cv::Mat looked[3], cv::Mat& bgr, cv::Mat& flipped)
{
    for (int t = 0; t < 3; ++t) {
        cv::LUT(images.planes[t], images.tables[t], looked[t]);
    }
    const cv::Mat order[3] = {looked[2], looked[1], looked[0]};
    cv::merge(order, 3, bgr);
    cv::flip(bgr, flipped, 0);
}

void check(const std::vector<std::uint8_t>& ours, const cv::Mat& peer, const char* what)
{
    if (std::memcmp(ours.data(), peer.data, ours.size()) != 0) {
        std::fprintf(stderr, "%s: the bitmaps disagree\n", what);
        std::abort();
    }
}

void BM_MonoToDib(benchmark::State& state)
{
    Images images;
    cv::Mat looked, bgr, flipped;
    opencvMono(images, looked, bgr, flipped);
    vyk::lumbrix::MonoToDib(images.planes[0].data, kWidth, kHeight, 8, images.Table(0), 256, images.dib.data(),
                            static_cast<std::int64_t>(images.dib.size()));
    check(images.dib, flipped, "grey");
    for (auto _ : state) {
        vyk::lumbrix::MonoToDib(images.planes[0].data, kWidth, kHeight, 8, images.Table(0), 256, images.dib.data(),
                                static_cast<std::int64_t>(images.dib.size()));
        benchmark::DoNotOptimize(images.dib.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_OpenCvMono(benchmark::State& state)
{
    cv::setNumThreads(1);
    Images images;
    cv::Mat looked, bgr, flipped;
    for (auto _ : state) {
        opencvMono(images, looked, bgr, flipped);
        benchmark::DoNotOptimize(flipped.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_RgbToDib(benchmark::State& state)
{
    Images images;
    cv::Mat looked[3], bgr, flipped;
    opencvRgb(images, looked, bgr, flipped);
    const std::uint8_t* tables[3] = {images.Table(0), images.Table(1), images.Table(2)};
    const auto run = [&] {
        vyk::lumbrix::RgbToDib(images.planes[0].data, images.planes[1].data, images.planes[2].data, kWidth, kHeight, 8,
                               tables, 256, images.dib.data(), static_cast<std::int64_t>(images.dib.size()));
    };
    run();
    check(images.dib, flipped, "colour");
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(images.dib.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_OpenCvRgb(benchmark::State& state)
{
    cv::setNumThreads(1);
    Images images;
    cv::Mat looked[3], bgr, flipped;
    for (auto _ : state) {
        opencvRgb(images, looked, bgr, flipped);
        benchmark::DoNotOptimize(flipped.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_MonoToDib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToDib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvRgb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
