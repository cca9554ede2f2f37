// Whole-image and region copies of a 2048 × 1536 16-bit plane beside memcpy of the same bytes
// (the physical limit), and the diagonal mirror beside OpenCV's transpose. Single thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include <opencv2/core.hpp>

#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CPunkt.h"

namespace {

// Each benchmark allocates and fills a source and a target plane, then times one copy or mirror
// between them. A Plane owns its samples and sets up a CI2Matrix on them, so the library calls use
// the matrix while memcpy and OpenCV use the raw samples. Bytes reports the copied amount once per
// sample, not once for the read and once for the write, so a copy and its peer have the same base.
constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kRegionRows = 1500;
constexpr int kRegionCols = 2000;
constexpr size_t kSamples = size_t{kRows} * kCols;
constexpr size_t kRegionSamples = size_t{kRegionRows} * kRegionCols;

struct Plane {
    Plane(int rows, int cols) : samples(size_t(rows) * cols)
    {
        // The counter wraps at 65536, so with 2048 columns the pattern repeats every 32 rows.
        // Filling the target too means its memory has been written before timing starts.
        std::iota(samples.begin(), samples.end(), uint16_t{0});
        matrix.Init(rows, cols, samples.data());
    }
    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

void Bytes(benchmark::State& state, size_t samples)
{
    // A full plane counts 6291456 bytes per iteration, the region 6000000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * samples * sizeof(uint16_t)));
}

void BM_SchnelleBildCopy(benchmark::State& state)
{
    Plane src(kRows, kCols), dst(kRows, kCols);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SchnelleBildCopy(&src.matrix, &dst.matrix));
        benchmark::ClobberMemory();
    }
    Bytes(state, kSamples);
}

void BM_MemcpyPlane(benchmark::State& state)
{
    Plane src(kRows, kCols), dst(kRows, kCols);
    for (auto _ : state) {
        std::memcpy(dst.samples.data(), src.samples.data(), kSamples * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    Bytes(state, kSamples);
}

void BM_BVA_CopyMatrixRegionToPoint(benchmark::State& state)
{
    Plane src(kRows, kCols), dst(kRows, kCols);
    CBereich region;
    // Columns come before rows and the ends are inclusive: columns 20 to 2019 and rows 18 to 1517,
    // which fits the 2048 × 1536 plane.
    region.Init(20, 18, 20 + kRegionCols - 1, 18 + kRegionRows - 1);
    CPunkt point;
    // Differs from the region's corner, so the block is shifted. Read as column 24, row 30, it
    // ends at column 2023 and row 1529, still inside the target.
    point.Init(24, 30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BVA_CopyMatrix(&region, &src.matrix, &point, &dst.matrix));
        benchmark::ClobberMemory();
    }
    Bytes(state, kRegionSamples);
}

void BM_MemcpyRegionBytes(benchmark::State& state)
{
    Plane src(kRows, kCols), dst(kRows, kCols);
    for (auto _ : state) {
        // Copies the region's byte count as one contiguous block, without the jumps between rows
        // that a real region needs.
        std::memcpy(dst.samples.data(), src.samples.data(), kRegionSamples * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    Bytes(state, kRegionSamples);
}

void BM_BildSpiegelung(benchmark::State& state)
{
    // Mirroring on the diagonal swaps rows and columns, so the target is created with them
    // exchanged.
    Plane src(kRows, kCols), dst(kCols, kRows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BildSpiegelung(&src.matrix, &dst.matrix));
        benchmark::ClobberMemory();
    }
    Bytes(state, kSamples);
}

void BM_CvTranspose(benchmark::State& state)
{
    cv::setNumThreads(1);
    Plane src(kRows, kCols), dst(kCols, kRows);
    const cv::Mat in(kRows, kCols, CV_16UC1, src.samples.data());
    // Already has the size and type of the result, so transpose writes into dst instead of
    // allocating a new image.
    cv::Mat out(kCols, kRows, CV_16UC1, dst.samples.data());
    for (auto _ : state) {
        cv::transpose(in, out);
        benchmark::ClobberMemory();
    }
    Bytes(state, kSamples);
}

}  // namespace

BENCHMARK(BM_SchnelleBildCopy);
BENCHMARK(BM_MemcpyPlane);
BENCHMARK(BM_BVA_CopyMatrixRegionToPoint);
BENCHMARK(BM_MemcpyRegionBytes);
BENCHMARK(BM_BildSpiegelung);
BENCHMARK(BM_CvTranspose);

BENCHMARK_MAIN();
