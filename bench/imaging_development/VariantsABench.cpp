// The half-resolution developments A001 and A004 (with a 16384-entry tone table) of a 2048 × 1536
// 14-bit mosaic into three 16-bit planes and into 8-bit RGB, on the calling thread, beside the
// peer's full-resolution chain with one thread and with all threads.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "DevelopmentPeer.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/BMBildEntwicklungA.h"

namespace {

using namespace development_bench;

struct Buffers : Eingabe {
    CI2Matrix green;
    C3I2Matrizen half;
    C3I2Matrizen planes;
    C3I1Matrix rgb8;

    Buffers()
    {
        green.Create(kRows, kColumns);
        half.Create(kRows / 2, kColumns / 2);
        planes.Create(kRows, kColumns);
        rgb8.Create(kRows, kColumns);
    }
    ~Buffers()
    {
        green.Clear();
        half.Clear();
        planes.Clear();
        rgb8.Clear();
    }
};

template <class Variant>
void Ours(benchmark::State& state, bool eightBit)
{
    Buffers buffers;
    Variant variant;
    HandTo(variant, reinterpret_cast<intptr_t>(&buffers.green), reinterpret_cast<intptr_t>(&buffers.half), buffers.lut);
    for (auto _ : state) {
        if (eightBit)
            benchmark::DoNotOptimize(variant.EntwicklungRGB8(&buffers.mosaic, &buffers.rgb8));
        else
            benchmark::DoNotOptimize(variant.Entwicklung(&buffers.mosaic, &buffers.planes));
        benchmark::ClobberMemory();
    }
}

void BM_A001_Planes16(benchmark::State& state) { Ours<BMBildEntwicklungA001>(state, false); }
void BM_A001_Rgb8(benchmark::State& state) { Ours<BMBildEntwicklungA001>(state, true); }
void BM_A004_Planes16(benchmark::State& state) { Ours<BMBildEntwicklungA004>(state, false); }
void BM_A004_Rgb8(benchmark::State& state) { Ours<BMBildEntwicklungA004>(state, true); }

void BM_PeerBilinear(benchmark::State& state) { PeerBenchmark(state, cv::COLOR_BayerBG2RGB); }

BENCHMARK(BM_A001_Planes16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A001_Rgb8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A004_Planes16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A004_Rgb8)->Unit(benchmark::kMillisecond);
// 1: one thread; -1 gives OpenCV back its default of all threads.
BENCHMARK(BM_PeerBilinear)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
