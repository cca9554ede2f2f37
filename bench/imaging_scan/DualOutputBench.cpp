// The dual-output classes on one thread: the seam corrections RR00 (both vertical seams and the
// horizontal one) and RR01 on a 4096 x 3072 16-bit Bayer frame with a level step at the seams;
// the spline fit of a 1024-block difference curve with the ramp preset (base spline and three
// segments). No standard peer blends
// seams: OpenCV's transpose of the horizontal band and a memcpy of all bands in and out are the
// floor of the band handling, on one thread and on all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/scan/CDualOutputCorrectionRR00.h"
#include "imaging/scan/DualOutputSplineSchaetzung001.h"

namespace {

constexpr int kCols = 4096;
constexpr int kRows = 3072;
constexpr int kBand = 576;

std::vector<uint16_t> SteppedFrame()
{
    std::vector<uint16_t> frame(static_cast<size_t>(kCols) * kRows);
    uint32_t state = 1;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            state = state * 1664525U + 1013904223U;
            const int level = 2000 + (c >= kCols / 3 ? 25 : 0) + (c >= 2 * kCols / 3 ? 25 : 0) +
                              (r >= kRows / 2 ? 25 : 0) + static_cast<int>((state >> 8) % 61) - 30;
            frame[static_cast<size_t>(r) * kCols + c] = static_cast<uint16_t>(level);
        }
    return frame;
}

template <class Correction>
void RunCorrection(benchmark::State& state)
{
    const std::vector<uint16_t> original = SteppedFrame();
    std::vector<uint16_t> frame = original;
    CI2Matrix plane;
    plane.Init(kRows, kCols, frame.data());
    Correction correction;
    for (auto _ : state) {
        state.PauseTiming();
        frame = original;
        state.ResumeTiming();
        correction.Korrektur(&plane);
        benchmark::DoNotOptimize(frame.data());
    }
}

void BM_SeamRR00(benchmark::State& state)
{
    RunCorrection<CDualOutputCorrectionRR00>(state);
}
BENCHMARK(BM_SeamRR00)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeamRR01(benchmark::State& state)
{
    RunCorrection<CDualOutputCorrectionRR01>(state);
}
BENCHMARK(BM_SeamRR01)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the horizontal band transposed and back, and every band copied out and in.
void BM_BandFloor(benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 0 ? 1 : 0);
    std::vector<uint16_t> frame = SteppedFrame();
    std::vector<uint16_t> work(static_cast<size_t>(kRows) * kBand);
    const cv::Mat band(kBand, kCols, CV_16UC1, frame.data() + static_cast<size_t>(kRows / 2 - kBand / 2) * kCols);
    cv::Mat transposed;
    const int firstColumns[2] = {kCols / 3 - kBand / 2 - 8, 2 * kCols / 3 - kBand / 2 + 8};
    for (auto _ : state) {
        for (int first : firstColumns) {
            for (int r = 0; r < kRows; ++r)
                std::memcpy(&work[static_cast<size_t>(r) * kBand], &frame[static_cast<size_t>(r) * kCols + first],
                            kBand * sizeof(uint16_t));
            for (int r = 0; r < kRows; ++r)
                std::memcpy(&frame[static_cast<size_t>(r) * kCols + first], &work[static_cast<size_t>(r) * kBand],
                            kBand * sizeof(uint16_t));
        }
        cv::transpose(band, transposed);
        cv::Mat back(band);
        cv::transpose(transposed, back);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_BandFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A smooth difference curve over 1024 blocks, every block with votes.
void BM_SplineFitRampPreset(benchmark::State& state)
{
    DualOutputSplineSchaetzung001 estimator;
    estimator.InitRampenbildSchaetzParameter00();
    std::vector<int> x(1024), d(1024), counts(1024, 20);
    for (int i = 0; i < 1024; ++i) {
        x[i] = i;
        d[i] = (i * 13) / 1024 + (i % 5) - 2;
    }
    estimator.SetDiffVektoren(1024, x.data(), d.data(), d.data(), d.data(), d.data());
    estimator.SetAnzVektoren(1024, counts.data(), counts.data(), counts.data(), counts.data());
    int header[4] = {};
    double values[64] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(estimator.SchaetzeSplinePrm(0, header, values));
}
BENCHMARK(BM_SplineFitRampPreset)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
