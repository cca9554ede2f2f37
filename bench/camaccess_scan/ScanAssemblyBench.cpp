// Scan assembly: the placement of a colour 6 × 6 scan of 36 shots of 1360 × 1024 12-bit samples
// into 4080 × 3072 × 3 beside cv::remap (nearest) building the same planes from precomputed
// maps over the stacked shots; a colour 2 × 2 scan of 2048 × 1536 shots and a raw 3 × 3 scan;
// the equalizer's table gains beside cv::Mat::convertTo with the gain as scale; and
// ChannelGainMatcher::Apply beside convertTo. The set-up checks that remap gives the same red
// plane and that the table gains equal the plain per-sample loop. The placement also runs as
// eight assemblies on eight threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/processing/ChannelGainMatcher.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ScanAssembler.h"
#include "camaccess/processing/ScanKernels.h"

namespace {

using vyk::lumbrix::ScanAssembler;

struct Scan {
    int mode, shotWidth, shotHeight, n;
};
constexpr Scan kColour6{4, 1360, 1024, 6};
constexpr Scan kColour2{1, 2048, 1536, 2};
constexpr Scan kRaw3{2, 1360, 1024, 3};

// The shots of one scan stacked into one image, shot p in rows p · height …
cv::Mat stackedShots(const Scan& scan)
{
    cv::Mat shots(scan.n * scan.n * scan.shotHeight, scan.shotWidth, CV_16UC1);
    for (int y = 0; y < shots.rows; ++y) {
        for (int x = 0; x < shots.cols; ++x) {
            shots.at<std::uint16_t>(y, x) = static_cast<std::uint16_t>((x * 7 + y * 13) & 0x0FFF);
        }
    }
    return shots;
}

const cv::Mat& shotsOf(const Scan& scan)
{
    static const cv::Mat colour6 = stackedShots(kColour6);
    static const cv::Mat colour2 = stackedShots(kColour2);
    static const cv::Mat raw3 = stackedShots(kRaw3);
    return scan.n == 6 ? colour6 : scan.n == 2 ? colour2 : raw3;
}

// One assembly's target planes and assembler.
struct Assembly {
    explicit Assembly(const Scan& scan) : scan(scan)
    {
        assembler.SetColorMask(2);
        if (assembler.Setup(scan.mode, scan.shotWidth, scan.shotHeight, 12, 0, 0, scan.shotWidth, scan.shotHeight) != 0) {
            std::abort();
        }
        assembler.SetEqualizer(0, 1.5);
        assembler.GetImageSize(&width, &height, &channels);
        for (int p = 0; p < channels; ++p) {
            planes[p] = cv::Mat(height, width, CV_16UC1, cv::Scalar(0));
            rows[p].Attach(planes[p].data, width, height, 2);
        }
    }
    void place()
    {
        const int begun = channels == 3 ? assembler.Begin(rows[0], rows[1], rows[2], width, height)
                                        : assembler.BeginMono(rows[0], width, height);
        if (begun != 0) {
            std::abort();
        }
        assembler.ResetCount();
        const cv::Mat& shots = shotsOf(scan);
        for (int k = 0; k < scan.n * scan.n; ++k) {
            assembler.AddShot(shots.ptr<std::uint16_t>(k * scan.shotHeight));
        }
    }
    Scan scan;
    ScanAssembler assembler;
    int width = 0, height = 0, channels = 0;
    cv::Mat planes[3];
    vyk::lumbrix::RowTable rows[3];
};

// The remap maps of the four cell planes of the colour 6 × 6 scan: result (X, Y) of cell plane
// q comes from slot (Y mod n, X mod n), whose shot is n·n − 1 − slot under shot order 0. remap
// takes sources below 32767 rows: the shots lie side by side, shot p in tile (p mod n, p div n).
struct RemapPeer {
    RemapPeer()
    {
        const Scan& s = kColour6;
        const int n = s.n;
        tiles.create(n * s.shotHeight, n * s.shotWidth, CV_16UC1);
        for (int p = 0; p < n * n; ++p) {
            shotsOf(s)
                .rowRange(p * s.shotHeight, (p + 1) * s.shotHeight)
                .copyTo(tiles(cv::Rect((p % n) * s.shotWidth, (p / n) * s.shotHeight, s.shotWidth, s.shotHeight)));
        }
        const int w = n * s.shotWidth / 2;
        const int h = n * s.shotHeight / 2;
        for (int q = 0; q < 4; ++q) {
            const int xp = q & 1;
            const int yp = q >> 1;
            mapX[q].create(h, w, CV_32FC1);
            mapY[q].create(h, w, CV_32FC1);
            for (int Y = 0; Y < h; ++Y) {
                for (int X = 0; X < w; ++X) {
                    // Inverse of row t + yp·n/2 + n·k, column u + xp·n/2 + n·j.
                    const int rowIn = Y - yp * n / 2;
                    const int colIn = X - xp * n / 2;
                    const int t = ((rowIn % n) + n) % n;
                    const int u = ((colIn % n) + n) % n;
                    const int k = (rowIn - t) / n;
                    const int j = (colIn - u) / n;
                    const int p = (n - 1 - t) * n + (n - 1 - u);
                    const bool inside = rowIn >= 0 && colIn >= 0;
                    mapX[q].at<float>(Y, X) = inside ? float((p % n) * s.shotWidth + xp + 2 * j) : -1.0f;
                    mapY[q].at<float>(Y, X) = inside ? float((p / n) * s.shotHeight + yp + 2 * k) : -1.0f;
                }
            }
            planes[q].create(h, w, CV_16UC1);
        }
    }
    void run()
    {
        for (int q = 0; q < 4; ++q) {
            cv::remap(tiles, planes[q], mapX[q], mapY[q], cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
        }
    }
    cv::Mat tiles;
    cv::Mat mapX[4], mapY[4], planes[4];
};

void checkRemapAgrees()
{
    static bool checked = false;
    if (checked) {
        return;
    }
    checked = true;
    Assembly ours(kColour6);
    ours.place();
    RemapPeer peer;
    peer.run();
    // RGGB: the red plane takes cell position 0 and has no edge fill.
    if (cv::norm(ours.planes[0], peer.planes[0], cv::NORM_INF) > 0) {
        std::fprintf(stderr, "placement and remap disagree\n");
        std::abort();
    }
}

void BM_Placement(benchmark::State& state, Scan scan)
{
    checkRemapAgrees();
    Assembly assembly(scan);
    for (auto _ : state) {
        assembly.place();
        benchmark::DoNotOptimize(assembly.planes[0].data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * scan.n * scan.n * scan.shotWidth * scan.shotHeight * 2);
}
BENCHMARK_CAPTURE(BM_Placement, colour6x6, kColour6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Placement, colour6x6, kColour6)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Placement, colour2x2, kColour2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Placement, raw3x3, kRaw3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bandwidth reference of the placement: the same shot bytes copied into the same amount of
// target memory, one copy per thread, as eight assemblies would move them (reported as the
// placement's bytes, so that both rates compare).
void BM_PlacementStreamCopy(benchmark::State& state, Scan scan)
{
    const cv::Mat& shots = shotsOf(scan);
    const std::size_t bytes = shots.total() * shots.elemSize();
    std::vector<std::uint8_t> target(bytes, 1);
    for (auto _ : state) {
        std::memcpy(target.data(), shots.data, bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes_per_assembly"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgThreads);
}
BENCHMARK_CAPTURE(BM_PlacementStreamCopy, colour6x6, kColour6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlacementStreamCopy, colour6x6, kColour6)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlacementRemap(benchmark::State& state)
{
    checkRemapAgrees();
    static RemapPeer peer;
    for (auto _ : state) {
        peer.run();
        benchmark::DoNotOptimize(peer.planes[0].data);
    }
}
BENCHMARK(BM_PlacementRemap)->Unit(benchmark::kMillisecond)->UseRealTime();

// One assembled 4080 × 3072 plane of 12-bit samples.
cv::Mat assembledPlane()
{
    cv::Mat plane(3072, 4080, CV_16UC1);
    for (int y = 0; y < plane.rows; ++y) {
        for (int x = 0; x < plane.cols; ++x) {
            plane.at<std::uint16_t>(y, x) = static_cast<std::uint16_t>((x * 5 + y * 3) & 0x0FFF);
        }
    }
    return plane;
}

constexpr double kGain = 1.07;

void BM_TableGains(benchmark::State& state)
{
    const cv::Mat source = assembledPlane();
    cv::Mat plane = source.clone();
    std::vector<std::uint16_t*> rows(size_t(plane.rows));
    for (int y = 0; y < plane.rows; ++y) {
        rows[size_t(y)] = plane.ptr<std::uint16_t>(y);
    }
    const vyk::lumbrix::ScanGrid grid{rows.data(), plane.cols, plane.rows};
    const double gains[1] = {kGain};
    vyk::lumbrix::ApplyPhaseGains(gravimund::simd::BestForm(), grid, 0, 0, 1, 12, gains);
    for (int y = 0; y < plane.rows; ++y) {
        for (int x = 0; x < plane.cols; ++x) {
            const double v = std::trunc(std::min(source.at<std::uint16_t>(y, x) * kGain, 4095.0));
            if (plane.at<std::uint16_t>(y, x) != std::uint16_t(v)) {
                std::fprintf(stderr, "table gains differ from the plain loop\n");
                std::abort();
            }
        }
    }
    for (auto _ : state) {
        vyk::lumbrix::ApplyPhaseGains(gravimund::simd::BestForm(), grid, 0, 0, 1, 12, gains);
        benchmark::DoNotOptimize(plane.data);
    }
}
BENCHMARK(BM_TableGains)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertToGains(benchmark::State& state)
{
    const cv::Mat source = assembledPlane();
    cv::Mat target;
    for (auto _ : state) {
        source.convertTo(target, CV_16U, kGain);
        benchmark::DoNotOptimize(target.data);
    }
}
BENCHMARK(BM_ConvertToGains)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChannelGainMatcher(benchmark::State& state)
{
    const cv::Mat reference = assembledPlane();
    cv::Mat shot = reference.clone();
    vyk::lumbrix::ChannelGainMatcher matcher;
    matcher.Init(shot.cols, shot.rows, 12);
    matcher.Apply(shot.data);
    // Shots alternately darker and brighter by 2 %, so every Apply scales.
    const cv::Mat darker = reference * 0.98;
    const cv::Mat brighter = reference * 1.02;
    bool dark = true;
    for (auto _ : state) {
        state.PauseTiming();
        (dark ? darker : brighter).copyTo(shot);
        dark = !dark;
        state.ResumeTiming();
        matcher.Apply(shot.data);
        benchmark::DoNotOptimize(shot.data);
    }
}
BENCHMARK(BM_ChannelGainMatcher)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChannelConvertTo(benchmark::State& state)
{
    const cv::Mat reference = assembledPlane();
    cv::Mat shot;
    for (auto _ : state) {
        reference.convertTo(shot, CV_16U, 1.0 / 0.98);
        benchmark::DoNotOptimize(shot.data);
    }
}
BENCHMARK(BM_ChannelConvertTo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// OpenCV's own threads are off: every peer runs on one thread, as the assembly does.
int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
