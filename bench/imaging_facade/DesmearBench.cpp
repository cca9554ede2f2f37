// The six desmear algorithms on 2048 × 1536 and 4096 × 3072 planes of 12- and 14-bit content
// (a smooth scene with a bright band smeared down its columns), one thread, beside a memcpy of
// the plane: no library offers this correction, and each algorithm is one pass over the plane
// with one or two rows of state, so the copy is its floor. The plane is restored outside the
// timing before each run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/ZaleqDesmear.h"

namespace {

using gravimund::DesmearCoefficients;
using gravimund::DesmearForm;

// BM_Desmear's template argument indexes this table and kFormNames alike, so both must keep the
// same order, and the registrations below must stay within 0 to 5.
constexpr DesmearForm kForms[] = {DesmearForm::RecursiveDouble,          DesmearForm::RecursiveFloat,
                                  DesmearForm::RecursiveFloatSaturation, DesmearForm::RecursiveCounts,
                                  DesmearForm::ColumnSumExposure,        DesmearForm::ColumnSumCounts};
constexpr const char* kFormNames[] = {"RecursiveDouble", "RecursiveFloat", "RecursiveFloatSaturation",
                                      "RecursiveCounts", "ColumnSumExposure", "ColumnSumCounts"};

struct Scene {
    Scene(int rows, int cols, int bits) : rows(rows), cols(cols), samples(static_cast<size_t>(rows) * cols)
    {
        // Full scale of the content: 4095 for 12 bits, 16383 for 14.
        const int top = (1 << bits) - 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // The scene swings between 0.1 and 0.5 of full scale, so even under band and smear
                // it stays at or below 0.92 and the clamp to 1.0 does not flatten the peaks.
                const double scene = 0.3 + 0.2 * std::sin(c / 90.0) * std::cos(r / 70.0);
                // The band is 40 rows high at either size: rows 512 to 551 of 1536, rows 1024 to
                // 1063 of 3072.
                const double band = r >= rows / 3 && r < rows / 3 + 40 ? 0.4 : 0.0;
                // The smear starts with the band's first row and runs to the last row; the rows
                // above have none.
                const double smear = r >= rows / 3 ? 0.02 : 0.0;
                samples[static_cast<size_t>(r) * cols + c] =
                    static_cast<uint16_t>(std::lround(top * std::min(1.0, scene + band + smear)));
            }
    }
    int rows;
    int cols;
    std::vector<uint16_t> samples;
};

void Sizes(benchmark::internal::Benchmark* b)
{
    // The order is rows, columns, bits, as both benchmarks read them from range(0) to range(2);
    // the four sets begin with 1536, 2048, 12.
    for (const int bits : {12, 14})
        for (const int scale : {1, 2})
            b->Args({1536 * scale, 2048 * scale, bits});
}

void BM_Memcpy(benchmark::State& state)
{
    const Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    std::vector<uint16_t> copy(scene.samples.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), scene.samples.data(), scene.samples.size() * sizeof(uint16_t));
        // The copy is never read, so without these two barriers the compiler could drop the
        // memcpy.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy)->Apply(Sizes)->Unit(benchmark::kMillisecond);

template <int Form>
void BM_Desmear(benchmark::State& state)
{
    const Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    std::vector<uint16_t> work(scene.samples);
    CI2Matrix plane;
    plane.Init(scene.rows, scene.cols, work.data());
    DesmearCoefficients k;
    // Must agree with the full scale Scene used for the same bit count.
    k.maximum = (1 << state.range(2)) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Without the restore, every run after the first would work on a plane that is already
        // corrected. Copying into the existing buffer keeps the pointer given to Init valid.
        std::memcpy(work.data(), scene.samples.data(), work.size() * sizeof(uint16_t));
        state.ResumeTiming();
        gravimund::Desmear(kForms[Form], k, plane);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(kFormNames[Form]);
}
BENCHMARK_TEMPLATE(BM_Desmear, 0)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Desmear, 1)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Desmear, 2)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Desmear, 3)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Desmear, 4)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Desmear, 5)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
