// The focus-stacking session on 4080 x 3072 images: AddImage (the planar buffer the library
// views) and the unpacking of a computed result into an image, for the 24-bit bitmap and
// 16-bit colour planes, beside OpenCV's cv::split and cv::merge of the same pixels. One thread.
// Before the timing the planes are checked against the peer's. The 20-image session reports its
// buffer bytes and the growth of the process's peak resident size.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "app/image/VykImg.h"
#include "app/pages/DeptarisSession.h"

namespace {

constexpr int kWidth = 4080;
constexpr int kHeight = 3072;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

void Fill(VykImg& image, int kind, int seed)
{
    if (!image.Create(kWidth, kHeight, kind))
        std::abort();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const auto v = static_cast<std::uint32_t>(x * 7 + y * 13 + c * 101 + seed * 3);
                if (kind == VykImg::kDib24)
                    image.GetDibRow(y)[3 * x + c] = static_cast<std::uint8_t>(v);
                else
                    reinterpret_cast<std::uint16_t*>(image.GetColourRow(c, y))[x] = static_cast<std::uint16_t>(v * 11);
            }
    image.MarkPlanesChanged();
}

// The same pixels as one interleaved OpenCV matrix.
cv::Mat Interleaved(const VykImg& image, int kind)
{
    cv::Mat mat(kHeight, kWidth, kind == VykImg::kDib24 ? CV_8UC3 : CV_16UC3);
    for (int y = 0; y < kHeight; ++y) {
        if (kind == VykImg::kDib24) {
            std::memcpy(mat.ptr(y), image.GetDibRow(y), 3 * static_cast<std::size_t>(kWidth));
            continue;
        }
        auto* out = mat.ptr<std::uint16_t>(y);
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = reinterpret_cast<const std::uint16_t*>(image.GetColourRow(c, y))[x];
    }
    return mat;
}

struct Fixture {
    explicit Fixture(int kind) : kind(kind)
    {
        Fill(image, kind, 1);
        peer = Interleaved(image, kind);
        planes.resize(DeptarisSession::BufferBytes(kWidth, kHeight, kind));
        if (!DeptarisSession::SplitImage(image, kind, planes.data()))
            std::abort();
        cv::split(peer, peerPlanes);
        const std::size_t bytes = kind == VykImg::kDib24 ? 1 : 2;
        for (int c = 0; c < 3; ++c)
            if (std::memcmp(planes.data() + c * kPixels * bytes, peerPlanes[c].data, kPixels * bytes) != 0) {
                std::fprintf(stderr, "plane %d differs from cv::split\n", c);
                std::abort();
            }
    }
    int kind;
    VykImg image;
    cv::Mat peer;
    std::vector<std::uint8_t> planes;
    std::vector<cv::Mat> peerPlanes;
};

Fixture& Of(int kind)
{
    static Fixture bitmap(VykImg::kDib24);
    static Fixture colour16(VykImg::kColour16);
    return kind == VykImg::kDib24 ? bitmap : colour16;
}

void BM_AddImage(benchmark::State& state)
{
    Fixture& f = Of(static_cast<int>(state.range(0)));
    DeptarisSession session;
    if (dpInit(&session.handle) != 0)
        std::abort();
    for (auto _ : state) {
        if (!session.AddImage(f.image))
            std::abort();
        state.PauseTiming();
        session.Reset();
        state.ResumeTiming();
    }
}

void BM_Split(benchmark::State& state)
{
    Fixture& f = Of(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> planes(f.planes.size());
    for (auto _ : state) {
        DeptarisSession::SplitImage(f.image, f.kind, planes.data());
        benchmark::DoNotOptimize(planes.data());
    }
}

void BM_CvSplit(benchmark::State& state)
{
    Fixture& f = Of(static_cast<int>(state.range(0)));
    std::vector<cv::Mat> planes;
    for (auto _ : state) {
        cv::split(f.peer, planes);
        benchmark::DoNotOptimize(planes[0].data);
    }
}

void BM_Unpack(benchmark::State& state)
{
    Fixture& f = Of(static_cast<int>(state.range(0)));
    VykImg target;
    for (auto _ : state) {
        if (!DeptarisSession::JoinImage(f.planes.data(), kWidth, kHeight, f.kind, {0, 0, kWidth, kHeight}, target))
            std::abort();
        benchmark::DoNotOptimize(target.GetDibBits());
    }
}

void BM_CvMerge(benchmark::State& state)
{
    Fixture& f = Of(static_cast<int>(state.range(0)));
    cv::Mat merged;
    for (auto _ : state) {
        cv::merge(f.peerPlanes, merged);
        benchmark::DoNotOptimize(merged.data);
    }
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_TwentyImageSession(benchmark::State& state)
{
    Fixture& f = Of(static_cast<int>(state.range(0)));
    const long before = PeakKilobytes();
    for (auto _ : state) {
        DeptarisSession session;
        if (dpInit(&session.handle) != 0)
            std::abort();
        for (int i = 0; i < 20; ++i)
            if (!session.AddImage(f.image))
                std::abort();
    }
    state.counters["buffer_MB"] = static_cast<double>(20 * f.planes.size()) / (1024.0 * 1024.0);
    state.counters["peak_growth_MB"] = static_cast<double>(PeakKilobytes() - before) / 1024.0;
}

} // namespace

BENCHMARK(BM_AddImage)->Arg(VykImg::kDib24)->Arg(VykImg::kColour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split)->Arg(VykImg::kDib24)->Arg(VykImg::kColour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvSplit)->Arg(VykImg::kDib24)->Arg(VykImg::kColour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Arg(VykImg::kDib24)->Arg(VykImg::kColour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvMerge)->Arg(VykImg::kDib24)->Arg(VykImg::kColour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyImageSession)->Arg(VykImg::kDib24)->Arg(VykImg::kColour16)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
