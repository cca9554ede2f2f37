// The image window's display buffer from a 2580 x 1944 24-bit DIB: reduced 1:2 into 1290 x 972,
// 1:1 and 2:1 into a 1280 x 960 view, each with and without saturation marking, beside OpenCV's
// cv::resize (INTER_NEAREST, same region and factor) followed by cvtColor(BGR2BGRA) and, for
// the marking, a mask of saturated pixels set to the marking colour. Single thread. Before the
// timing each case checks once that both give the same pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/image/DisplayBuffer.h"
#include "app/image/VykImg.h"

namespace {

constexpr int kWidth = 2580;
constexpr int kHeight = 1944;

struct Case {
    DisplaySection section;
    int dw;
    int dh;
};

// range(0): 0 reduce 1:2, 1 copy 1:1, 2 magnify 2:1.
Case CaseFor(int index)
{
    switch (index) {
    case 0: return {{0, 0, kWidth, kHeight, 1, 2}, 1290, 972};
    case 1: return {{200, 150, 1280, 960, 1, 1}, 1280, 960};
    default: return {{600, 500, 640, 480, 2, 1}, 1280, 960};
    }
}

struct Source {
    Source()
    {
        image.Create(kWidth, kHeight, VykImg::kDib24);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = image.GetDibPixel(x, y);
                p[0] = static_cast<std::uint8_t>(x * 7 + y);
                p[1] = static_cast<std::uint8_t>(x + y * 3);
                p[2] = static_cast<std::uint8_t>((x ^ y) * 5);
            }
        dib = cv::Mat(kHeight, kWidth, CV_8UC3, image.GetDibBits(), image.GetDibRowBytes());
    }
    VykImg image;
    cv::Mat dib;
};

const Source& TheSource()
{
    static const Source source;
    return source;
}

void Ours(const Case& c, bool mark, DisplayBuffer& buffer)
{
    int w = c.dw, h = c.dh;
    BuildDisplayBuffer(TheSource().image, c.section, buffer, w, h);
    if (mark)
        MarkSaturated(buffer.pixels.get(), w, h, 5);
}

void Peer(const Case& c, bool mark, cv::Mat& scaled, cv::Mat& out, cv::Mat& mask)
{
    const DisplaySection& s = c.section;
    const cv::Mat region = TheSource().dib(cv::Rect(s.originX, s.originY, c.dw * s.denom / s.nom, c.dh * s.denom / s.nom));
    cv::resize(region, scaled, cv::Size(c.dw, c.dh), 0, 0, cv::INTER_NEAREST);
    cv::cvtColor(scaled, out, cv::COLOR_BGR2BGRA);
    if (mark) {
        cv::inRange(scaled, cv::Scalar(0, 0, 0), cv::Scalar(254, 254, 254), mask);
        out.setTo(cv::Scalar(255, 0, 255, 255), ~mask);
    }
}

// Both results hold the same blue, green and red bytes.
void CheckOnce(const Case& c, bool mark)
{
    DisplayBuffer buffer;
    Ours(c, mark, buffer);
    cv::Mat scaled, out, mask;
    Peer(c, mark, scaled, out, mask);
    for (int y = 0; y < c.dh; ++y)
        for (int x = 0; x < c.dw; ++x) {
            const std::uint8_t* a = buffer.pixels.get() + (static_cast<size_t>(y) * c.dw + x) * 4;
            const std::uint8_t* b = out.ptr<std::uint8_t>(y) + x * 4;
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
                std::fprintf(stderr, "display buffer differs from the peer at (%d, %d)\n", x, y);
                std::abort();
            }
        }
}

void BM_DisplayBuffer(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Case c = CaseFor(static_cast<int>(state.range(0)));
    const bool mark = state.range(1) != 0;
    CheckOnce(c, mark);
    DisplayBuffer buffer;
    for (auto _ : state) {
        Ours(c, mark, buffer);
        benchmark::DoNotOptimize(buffer.pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * c.dw * c.dh);
}

void BM_OpenCvNearest(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Case c = CaseFor(static_cast<int>(state.range(0)));
    const bool mark = state.range(1) != 0;
    cv::Mat scaled, out, mask;
    for (auto _ : state) {
        Peer(c, mark, scaled, out, mask);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * c.dw * c.dh);
}

} // namespace

BENCHMARK(BM_DisplayBuffer)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvNearest)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
