// The 8-bit developments of the B family (one fused pass) and the C family (full-size work planes;
// C001 also into YCbCr 4:2:2) of a 2048 × 1536 14-bit mosaic, on the calling thread, beside the
// peer's bilinear and edge-aware demosaicing chains with one thread and with all threads.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

#include "DevelopmentPeer.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/BMBildEntwicklungB.h"
#include "imaging/development/BMBildEntwicklungC.h"

namespace {

using namespace development_bench;

struct Buffers : Eingabe {
    C3I1Matrix rgb8;

    Buffers() { rgb8.Create(kRows, kColumns); }
    ~Buffers() { rgb8.Clear(); }
};

template <class Variant>
void Ours(benchmark::State& state, int format = 0)
{
    Buffers buffers;
    Variant variant;
    HandTo(variant, 0, 0, buffers.lut);
    for (auto _ : state) {
        buffers.rgb8.format = format;
        benchmark::DoNotOptimize(variant.Entwicklung(&buffers.mosaic, &buffers.rgb8));
        benchmark::ClobberMemory();
    }
}

void BM_B001(benchmark::State& state) { Ours<BMBildEntwicklungB001>(state); }
void BM_B004(benchmark::State& state) { Ours<BMBildEntwicklungB004>(state); }
void BM_B009(benchmark::State& state) { Ours<BMBildEntwicklungB009>(state); }
void BM_C001(benchmark::State& state) { Ours<BMBildEntwicklungC001>(state); }
void BM_C001_YCbCr(benchmark::State& state) { Ours<BMBildEntwicklungC001>(state, 11); }
void BM_C008(benchmark::State& state) { Ours<BMBildEntwicklungC008>(state); }

void BM_PeerBilinear(benchmark::State& state) { PeerBenchmark(state, cv::COLOR_BayerBG2RGB); }
void BM_PeerEdgeAware(benchmark::State& state) { PeerBenchmark(state, cv::COLOR_BayerBG2RGB_EA); }

BENCHMARK(BM_B001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_B004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_B009)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C001_YCbCr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C008)->Unit(benchmark::kMillisecond);
// 1: one thread; -1 gives OpenCV back its default of all threads.
BENCHMARK(BM_PeerBilinear)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerEdgeAware)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
