// Tone curves on three 2048 × 1536 16-bit planes, single thread, beside memcpy of the same
// planes as the physical limit; the table builds alone show their share of a run. The curve runs
// repeat one curve, as a live display does, so they use the table of the call before. Applied
// in place again and again, the curve drives the samples towards its fixed points, so that the
// look-ups soon hit a few table lines; the fresh-frame run restores the random samples before
// each call (outside the timing), as a new camera frame brings them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/LutTransformation.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kCount = 16383;
constexpr size_t kSamples = size_t{kRows} * kCols;

struct Planes {
    Planes()
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(0, kCount);
        for (auto* plane : {&r, &g, &b}) {
            plane->resize(kSamples);
            for (auto& value : *plane)
                value = static_cast<uint16_t>(sample(random));
        }
        red.Init(kRows, kCols, r.data());
        green.Init(kRows, kCols, g.data());
        blue.Init(kRows, kCols, b.data());
    }

    std::vector<uint16_t> r, g, b;
    CI2Matrix red, green, blue;
};

// An empty plane makes the call build its table and apply it to nothing; the count changes
// every call, so that no call finds the table of the one before.
void TableBuildOnly(benchmark::State& state, int (*transform)(int, CI2Matrix*, CI2Matrix*, CI2Matrix*))
{
    CI2Matrix empty;
    int call = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(transform(kCount - (call++ & 1), &empty, &empty, &empty));
}

int Gamma(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    return GammaLutTransformation(2.2, count, first, second, third);
}

void BM_GammaLutTransformation(benchmark::State& state)
{
    Planes planes;
    for (auto _ : state) {
        GammaLutTransformation(2.2, kCount, &planes.red, &planes.green, &planes.blue);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * kSamples * 2);
}

void BM_SRGBLutTransformation2(benchmark::State& state)
{
    Planes planes;
    for (auto _ : state) {
        SRGBLutTransformation2(kCount, &planes.red, &planes.green, &planes.blue);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * kSamples * 2);
}

void BM_SRGBLutTransformation2FreshFrame(benchmark::State& state)
{
    Planes planes;
    const std::vector<uint16_t> originals[3] = {planes.r, planes.g, planes.b};
    for (auto _ : state) {
        state.PauseTiming();
        planes.r = originals[0];
        planes.g = originals[1];
        planes.b = originals[2];
        state.ResumeTiming();
        SRGBLutTransformation2(kCount, &planes.red, &planes.green, &planes.blue);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * kSamples * 2);
}

void BM_GammaTableOnly(benchmark::State& state)
{
    TableBuildOnly(state, Gamma);
}

void BM_SRGBTableOnly(benchmark::State& state)
{
    TableBuildOnly(state, SRGBLutTransformation2);
}

void BM_MemcpyThreePlanes(benchmark::State& state)
{
    Planes planes;
    std::vector<uint16_t> targets[3] = {std::vector<uint16_t>(kSamples), std::vector<uint16_t>(kSamples),
                                        std::vector<uint16_t>(kSamples)};
    for (auto _ : state) {
        std::memcpy(targets[0].data(), planes.r.data(), kSamples * 2);
        std::memcpy(targets[1].data(), planes.g.data(), kSamples * 2);
        std::memcpy(targets[2].data(), planes.b.data(), kSamples * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * kSamples * 2);
}

}  // namespace

BENCHMARK(BM_GammaLutTransformation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SRGBLutTransformation2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SRGBLutTransformation2FreshFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GammaTableOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SRGBTableOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyThreePlanes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
