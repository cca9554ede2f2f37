// The conversions between images on 16-bit colour planes of the largest camera frame, each
// beside its OpenCV peer: nearest-sample Resize to half size (cv::resize INTER_NEAREST), Scale
// by 200/128 with saturation (convertTo with a factor), MergeShifted16 of three images with
// small shifts (cv::add over the common area, then convertTo stretching to 65535). Single
// thread; OpenCV rounds where the conversions truncate: compare speed only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/image/VykImg.h"
#include "app/image/VykImgConvert.h"

namespace {

constexpr int kWidth = 4080;
constexpr int kHeight = 3072;

struct Frame {
    Frame()
    {
        image.CreatePlanes(VykImg::kColourPlanes, 16, kWidth, kHeight);
        for (int c = 0; c < 3; ++c) {
            mats[c].create(kHeight, kWidth, CV_16UC1);
            for (int y = 0; y < kHeight; ++y) {
                auto* row = reinterpret_cast<std::uint16_t*>(image.GetColourRow(c, y));
                for (int x = 0; x < kWidth; ++x) {
                    row[x] = static_cast<std::uint16_t>((x * 7 + y * 13 + c * 1021) & 0x3FFF);
                    mats[c].at<std::uint16_t>(y, x) = row[x];
                }
            }
        }
    }
    VykImg image;
    cv::Mat mats[3];
};

Frame& SharedFrame()
{
    static Frame frame;
    return frame;
}

void Pixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Resize(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        VykImg copy;
        state.PauseTiming();
        copy.Copy(frame.image);
        state.ResumeTiming();
        VykImgConvert::Resize(copy, kWidth / 2, kHeight / 2);
        benchmark::DoNotOptimize(copy.GetRedPlane());
    }
    Pixels(state);
}

// Resize replaces the image's planes: the peer, too, resizes a copy made outside the timing
// and lets the full-size planes go in its place.
void BM_ResizeOpenCV(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        cv::Mat planes[3];
        state.PauseTiming();
        for (int c = 0; c < 3; ++c) {
            planes[c] = frame.mats[c].clone();
        }
        state.ResumeTiming();
        for (int c = 0; c < 3; ++c) {
            cv::Mat out;
            cv::resize(planes[c], out, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_NEAREST);
            planes[c] = out;
        }
        benchmark::DoNotOptimize(planes[2].data);
    }
    Pixels(state);
}

void BM_Scale(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        VykImg target;
        VykImgConvert::Scale(target, 200, frame.image);
        benchmark::DoNotOptimize(target.GetRedPlane());
    }
    Pixels(state);
}

void BM_ScaleOpenCV(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        cv::Mat out[3];
        for (int c = 0; c < 3; ++c) {
            frame.mats[c].convertTo(out[c], CV_16UC1, 200.0 / 128.0);
        }
        benchmark::DoNotOptimize(out[2].data);
    }
    Pixels(state);
}

const std::vector<ImgShift> kShifts = {{0, 0}, {2, -1}, {-1, 3}};

void BM_MergeShifted16(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    const std::vector<const VykImg*> images(3, &frame.image);
    for (auto _ : state) {
        VykImg target;
        VykImgConvert::MergeShifted16(target, 3, images, kShifts);
        benchmark::DoNotOptimize(target.GetRedPlane());
    }
    Pixels(state);
}

void BM_MergeShifted16OpenCV(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    // Common area of the shifts above: columns 2 .. width - 1, rows 3 .. height - 1 apart.
    const int width = kWidth - 3;
    const int height = kHeight - 4;
    for (auto _ : state) {
        cv::Mat sums[3];
        double largest = 1;
        for (int c = 0; c < 3; ++c) {
            sums[c] = cv::Mat::zeros(height, width, CV_32SC1);
            for (const ImgShift& shift : kShifts) {
                const cv::Rect area(2 - shift.dx, 3 - shift.dy, width, height);
                cv::Mat part;
                frame.mats[c](area).convertTo(part, CV_32SC1);
                sums[c] += part;
            }
            double high = 0;
            cv::minMaxLoc(sums[c], nullptr, &high);
            largest = std::max(largest, high);
        }
        cv::Mat out[3];
        for (int c = 0; c < 3; ++c) {
            sums[c].convertTo(out[c], CV_16UC1, 65535.0 / largest);
        }
        benchmark::DoNotOptimize(out[2].data);
    }
    Pixels(state);
}

BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeOpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeShifted16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeShifted16OpenCV)->Unit(benchmark::kMillisecond);

}  // namespace
