// The facade's defect operations on a 2048 × 1536 frame of 14-bit content with 2000 hot points,
// 20 bright columns and 50 clusters, single thread: BlemishKorrektur with chains 509 and 504
// (kernel and four border passes), BlemishKorrekturKern alone (the ratio of the two is the
// border passes' share; BM_BorderShare times the two in turn and reports it), each border pass of chain 504 alone (side 0 left, 1 right, 2 bottom,
// 3 top), BlemishSuchen of type 11 with both searches on and the frame copy it
// makes; beside them OpenCV's Telea inpainting (radius 2) of the same defect mask, a different
// method run as a reference for the whole correction. Each correction starts from the damaged
// frame, restored outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/photo.hpp>
#include <vector>

#include "imaging/base/BildCopy.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kMaximum = 16383;

struct DamagedFrame {
    DamagedFrame() : samples(static_cast<size_t>(kRows) * kCols), mask(kRows, kCols, CV_8UC1, cv::Scalar(0))
    {
        unsigned state = 4711;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                samples[Index(r, c)] = static_cast<uint16_t>(3000 + (r + c) % 2048 + next() % 64);
        list.rows = kRows;
        list.columns = kCols;
        for (int i = 0; i < 20; ++i) {
            const int c = 40 + i * 97;
            for (int r = 0; r < kRows; ++r)
                Damage(r, c, 9000);
            list.columnDefects.AddSpaltenDefekt(c, 0, kRows - 1);
        }
        for (int i = 0; i < 50; ++i) {
            const int r = 30 + static_cast<int>(next() % (kRows - 60));
            const int c = 30 + static_cast<int>(next() % (kCols - 60));
            for (int dr = 0; dr < 3; ++dr)
                for (int dc = 0; dc < 4; ++dc)
                    Damage(r + dr, c + dc, 15000);
            list.clusterDefects.AddClusterDefekt(r, c, 3, 4);
        }
        for (int i = 0; i < 2000; ++i) {
            const int r = 4 + static_cast<int>(next() % (kRows - 8));
            const int c = 4 + static_cast<int>(next() % (kCols - 8));
            Damage(r, c, 14000);
            list.points.AddPunktDefekt(r, c);
        }
        list.pointCount = list.points.count;
        list.columnCount = list.columnDefects.count;
        list.clusterCount = list.clusterDefects.count;
    }
    static size_t Index(int r, int c) { return static_cast<size_t>(r) * kCols + c; }
    void Damage(int r, int c, int value)
    {
        samples[Index(r, c)] = static_cast<uint16_t>(value);
        mask.at<uint8_t>(r, c) = 255;
    }

    std::vector<uint16_t> samples;
    cv::Mat mask;
    CBlemishPixel2 list{10000};
};

DamagedFrame& TheFrame()
{
    static DamagedFrame frame;
    return frame;
}

struct Work {
    Work() : samples(TheFrame().samples), facade(CreateZaleqInterpolationsInterface(kMaximum))
    {
        image.Init(kRows, kCols, samples.data());
    }
    void Restore() { std::copy(TheFrame().samples.begin(), TheFrame().samples.end(), samples.begin()); }

    std::vector<uint16_t> samples;
    CI2Matrix image;
    std::unique_ptr<ZaleqInterpolationsInterface> facade;
};

void BM_Korrektur(benchmark::State& state)
{
    Work work;
    const int type = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        work.Restore();
        state.ResumeTiming();
        if (work.facade->BlemishKorrektur(type, &work.image, &TheFrame().list) != 0)
            state.SkipWithError("the correction failed");
        benchmark::ClobberMemory();
    }
}

void BM_KorrekturKern(benchmark::State& state)
{
    Work work;
    for (auto _ : state) {
        state.PauseTiming();
        work.Restore();
        state.ResumeTiming();
        work.facade->BlemishKorrekturKern(static_cast<int>(state.range(0)), &work.image, &TheFrame().list);
        benchmark::ClobberMemory();
    }
}

void BM_KorrekturRand(benchmark::State& state)
{
    Work work;
    for (auto _ : state) {
        state.PauseTiming();
        work.Restore();
        state.ResumeTiming();
        work.facade->BlemishKorrekturRand(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)),
                                          &work.image, &TheFrame().list);
        benchmark::ClobberMemory();
    }
}

// BlemishKorrektur and its kernel pass alone in turn on the same restored frame, each timed in
// process CPU time: the counter "ratio" (whole / kernel) is the border passes' share, measured so
// that a change in the machine's load between the two falls on both.
void BM_BorderShare(benchmark::State& state)
{
    Work work;
    const int type = static_cast<int>(state.range(0));
    double whole = 0.0;
    double kernel = 0.0;
    const auto timed = [&work](auto run) {
        work.Restore();
        const std::clock_t start = std::clock();
        run();
        return static_cast<double>(std::clock() - start);
    };
    for (auto _ : state) {
        kernel += timed([&] { work.facade->BlemishKorrekturKern(type, &work.image, &TheFrame().list); });
        whole += timed([&] { work.facade->BlemishKorrektur(type, &work.image, &TheFrame().list); });
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = kernel > 0.0 ? whole / kernel : 0.0;
}

void BM_BlemishSuchen(benchmark::State& state)
{
    Work work;
    int ints[20] = {};
    double doubles[20] = {};
    work.facade->GetParameter(1, ints, doubles);
    ints[2] = 1;
    ints[3] = 1;
    work.facade->SetParameter(1, ints, doubles);
    CBlemishPixel2 found(10000);
    for (auto _ : state) {
        if (work.facade->BlemishSuchen(11, &work.image, &found) != 0)
            state.SkipWithError("the search failed");
        benchmark::ClobberMemory();
    }
    state.counters["points"] = found.pointCount;
    state.counters["columns"] = found.columnCount;
    state.counters["clusters"] = found.clusterCount;
}

// The one frame copy that the search makes so that the caller's frame is not corrected.
void BM_FrameCopy(benchmark::State& state)
{
    Work work;
    std::vector<uint16_t> copy(work.samples.size());
    CI2Matrix target;
    target.Init(kRows, kCols, copy.data());
    for (auto _ : state) {
        SchnelleBildCopy(&work.image, &target);
        benchmark::ClobberMemory();
    }
}

void BM_OpenCvInpaint(benchmark::State& state)
{
    Work work;
    cv::Mat result;
    for (auto _ : state) {
        cv::Mat damaged(kRows, kCols, CV_16UC1, work.samples.data());
        cv::inpaint(damaged, TheFrame().mask, result, 2, cv::INPAINT_TELEA);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Korrektur)->Arg(509)->Arg(504)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KorrekturKern)->Arg(509)->Arg(504)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KorrekturRand)
    ->ArgsProduct({{504}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BorderShare)->Arg(509)->Arg(504)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlemishSuchen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvInpaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
