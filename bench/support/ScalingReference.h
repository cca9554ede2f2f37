#pragma once
// What a tiled benchmark is measured against. A kernel that streams its planes cannot scale
// beyond a plain copy of the same bytes on the same threads (CopyBands), and one that computes
// from its caches not beyond arithmetic that touches no memory at all (SpinBands); a short one
// also pays for handing out its tiles (EmptyBands). The minor
// page faults per iteration show whether a call maps fresh memory, which no load on the machine
// changes (unlike its times).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/support/TileThreads.h"

namespace bench_support {

// The minor page faults of the process so far.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Sets the counter `name` to `count` per iteration.
inline void ReportPerIteration(benchmark::State& state, const char* name, long count)
{
    state.counters[name] = benchmark::Counter(static_cast<double>(count) / static_cast<double>(state.iterations()));
}

// Sets the counter "faults" to the minor page faults per iteration since `before`.
inline void ReportFaults(benchmark::State& state, long before)
{
    ReportPerIteration(state, "faults", MinorFaults() - before);
}

// The times threads of the process have gone to sleep so far (voluntary context switches; a
// thread that yields its processor and runs on does not count).
inline long Sleeps()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// Sets the counter "sleeps" to the sleeps per iteration since `before`: how often per call a thread
// waited to be woken.
inline void ReportSleeps(benchmark::State& state, long before)
{
    ReportPerIteration(state, "sleeps", Sleeps() - before);
}

// Times `work` over every tile of `threads` per iteration, with the page faults and the bytes
// moved per iteration; `result` is what the work writes, kept from the optimiser.
inline void TimeBands(benchmark::State& state, TileThreads& threads, const std::function<void(int)>& work,
                      const void* result, std::size_t bytes)
{
    const long faults = MinorFaults(), sleeps = Sleeps();
    for (auto _ : state) {
        threads.Run(work);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    ReportFaults(state, faults);
    ReportSleeps(state, sleeps);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// Copies `bytes` from one buffer to another, one band per tile on `tiles` threads (range 0).
inline void CopyBands(benchmark::State& state, std::size_t bytes)
{
    const int tiles = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
    TileThreads threads(tiles);
    const std::function<void(int)> copy = [&](int t) {
        const std::size_t first = bytes * static_cast<std::size_t>(t) / static_cast<std::size_t>(tiles),
                          end = bytes * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(tiles);
        std::memcpy(to.data() + first, from.data() + first, end - first);
    };
    TimeBands(state, threads, copy, to.data(), bytes);
}

// Reads and rewrites `bytes` in place, one band per tile on `tiles` threads (range 0): the
// traffic of a kernel that transforms its planes in place. Unlike CopyBands it needs one buffer,
// not two, so at one thread it stays in the caches as long as such a kernel's planes do.
inline void InPlaceBands(benchmark::State& state, std::size_t bytes)
{
    const int tiles = static_cast<int>(state.range(0));
    std::vector<std::uint64_t> words(bytes / sizeof(std::uint64_t), 1);
    TileThreads threads(tiles);
    const std::function<void(int)> touch = [&](int t) {
        const std::size_t n = words.size(), first = n * static_cast<std::size_t>(t) / static_cast<std::size_t>(tiles),
                          end = n * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(tiles);
        for (std::size_t i = first; i < end; ++i)
            words[i] += 0x0001000100010001u;
    };
    TimeBands(state, threads, touch, words.data(), bytes);
}

// Hands an empty call to every tile (range 0): the cost of starting and joining the tiles, which
// a short kernel pays on every call.
inline void EmptyBands(benchmark::State& state)
{
    TileThreads threads(static_cast<int>(state.range(0)));
    const std::function<void(int)> nothing = [](int) {};
    const long sleeps = Sleeps();
    for (auto _ : state)
        threads.Run(nothing);
    ReportSleeps(state, sleeps);
}

// Runs `steps` steps of independent integer and floating-point chains, split into one band per
// tile on `tiles` threads (range 0); the same total work for every thread count. There are enough
// chains to keep the multipliers busy, so that two threads that share a core slow each other
// down as a kernel's arithmetic would.
inline void SpinBands(benchmark::State& state, long steps)
{
    const int tiles = static_cast<int>(state.range(0));
    // One cache line per tile, so that the results do not share one.
    struct alignas(64) Result {
        std::uint64_t value = 0;
    };
    std::vector<Result> results(static_cast<std::size_t>(tiles));
    TileThreads threads(tiles);
    const std::function<void(int)> spin = [&](int t) {
        constexpr int kChains = 12;
        const long first = steps * t / tiles, end = steps * (t + 1) / tiles;
        std::uint64_t n[kChains];
        double x[kChains];
        for (int c = 0; c < kChains; ++c) {
            n[c] = static_cast<std::uint64_t>(t * kChains + c + 1);
            x[c] = 1.0 + c;
        }
        for (long i = first; i < end; ++i)
            for (int c = 0; c < kChains; ++c) {
                n[c] = n[c] * 6364136223846793005u + 1442695040888963407u;
                x[c] = x[c] * 0.999999 + 1e-6;
            }
        std::uint64_t value = 0;
        for (int c = 0; c < kChains; ++c)
            value ^= n[c] + static_cast<std::uint64_t>(x[c] * 1e6);
        results[static_cast<std::size_t>(t)].value = value;
    };
    const long sleeps = Sleeps();
    for (auto _ : state) {
        threads.Run(spin);
        benchmark::DoNotOptimize(results.data());
    }
    ReportSleeps(state, sleeps);
    state.SetItemsProcessed(state.iterations() * steps);
}

// The arithmetic reference that the scaling benchmarks run beside their kernels, about 70 ms on
// one thread: its 8 ÷ 1 in the same run is what the machine's cores gave at that moment.
inline void SpinReference(benchmark::State& state)
{
    SpinBands(state, 16L << 20);
}

// Registers SpinReference as "BM_SpinReference" at 1 and 8 threads, timed as the scaling
// benchmarks beside it are (wall time, processor time of the whole process).
inline benchmark::internal::Benchmark* RegisterSpinReference()
{
    return benchmark::RegisterBenchmark("BM_SpinReference", SpinReference)
        ->Arg(1)
        ->Arg(8)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

}  // namespace bench_support
