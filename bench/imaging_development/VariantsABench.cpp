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

struct Buffers {
    cv::Mat mat = Mosaic();
    CI2Matrix mosaic;
    CI2Matrix green;
    C3I2Matrizen half;
    C3I2Matrizen planes;
    C3I1Matrix rgb8;
    std::vector<uint16_t> lut = ToneTable();

    Buffers()
    {
        mosaic.Init(kRows, kColumns, mat.ptr<uint16_t>());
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
    void HandTo(BMBildEntwicklungA001& variant)
    {
        int ints[3] = {0, kMax, 0};
        double doubles[12] = {0.6, 1.0, 0.8};
        std::copy(kMatrix, kMatrix + 9, doubles + 3);
        variant.SetParameterDaten(ints, doubles);
        intptr_t record[4] = {reinterpret_cast<intptr_t>(&green), reinterpret_cast<intptr_t>(&half),
                              reinterpret_cast<intptr_t>(lut.data()), 0};
        variant.SetDaten(record);
    }
};

template <class Variant>
void Ours(benchmark::State& state, bool eightBit)
{
    Buffers buffers;
    Variant variant;
    buffers.HandTo(variant);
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

void BM_PeerBilinear(benchmark::State& state)
{
    const int threads = cv::getNumThreads();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    const cv::Mat mosaic = Mosaic();
    const std::vector<uint16_t> lut = ToneTable();
    cv::Mat rgb16, transformed, rgb8;
    for (auto _ : state) {
        PeerDevelopment(mosaic, cv::COLOR_BayerBG2RGB, lut, rgb16, transformed, rgb8);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(threads);
}

BENCHMARK(BM_A001_Planes16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A001_Rgb8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A004_Planes16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A004_Rgb8)->Unit(benchmark::kMillisecond);
// 1: one thread; -1 gives OpenCV back its default of all threads.
BENCHMARK(BM_PeerBilinear)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
