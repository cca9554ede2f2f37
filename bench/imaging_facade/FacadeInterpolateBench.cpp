// Colour interpolation of a 2048 × 1536 mosaic of 14-bit samples, single thread: the facade's
// Interpolate (kernel plus four border tiles, border mode 1; and the kernel alone, border mode 0)
// for the live default 2133 and the Bayer-mask code 2018, the bare algorithms behind them over the
// whole mosaic, and OpenCV's bilinear, edge-aware and VNG demosaicing (VNG on the mosaic shifted
// to 8 bits, the only depth it takes). Each benchmark reports megapixels per second; the facade's
// also the share of its time spent after the kernel (tiles and mirroring), from the time stamps
// of its own step table.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/OpenCvDemosaic.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kMaximum = 16383;

const Plane& BayerMosaic()
{
    static const Plane mosaic = Mosaic(ZonePlate(kRows, kCols, kMaximum), 0);
    return mosaic;
}

void Report(benchmark::State& state)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Facade(benchmark::State& state, int code, int borderMode)
{
    Plane mosaic = Mosaic(ZonePlate(kRows, kCols, kMaximum), 0);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    RgbPlanes planes(region);
    std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(kMaximum));
    int ints[40] = {};
    double doubles[20] = {};
    facade->GetParameter(2000, ints, doubles);
    ints[8] = borderMode;
    facade->SetParameter(2000, ints, doubles);
    double afterKernel = 0.0, total = 0.0;
    for (auto _ : state) {
        const int result = facade->Interpolate(code, &region, &mosaic.matrix, &planes.red.matrix,
                                               &planes.green.matrix, &planes.blue.matrix);
        if (result != 0)
            state.SkipWithError("Interpolate failed");
        benchmark::ClobberMemory();
        const CTimeTable& steps = *facade->GetTimeTable2(code);
        afterKernel += steps.times[steps.count - 1] - steps.times[1];
        total += steps.times[steps.count - 1] - steps.times[0];
    }
    Report(state);
    state.counters["tile_share"] = total > 0.0 ? afterKernel / total : 0.0;
}
BENCHMARK_CAPTURE(BM_Facade, Facade_2133_tiles, 2133, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Facade, Facade_2133_kernel, 2133, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Facade, Facade_2018_tiles, 2018, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Facade, Facade_2018_kernel, 2018, 0)->Unit(benchmark::kMillisecond);

template <class Algorithm>
void BM_Bare(benchmark::State& state)
{
    Plane mosaic = Mosaic(ZonePlate(kRows, kCols, kMaximum), 0);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    RgbPlanes planes(region);
    Algorithm algorithm;
    for (auto _ : state) {
        benchmark::DoNotOptimize(algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix,
                                                       &planes.green.matrix, &planes.blue.matrix));
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_Bare<BMFarbinterpolationD032>)->Name("Bare_D032")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare<BMFarbinterpolation017>)->Name("Bare_017")->Unit(benchmark::kMillisecond);

void BM_OpenCv(benchmark::State& state, int bgrCode, bool eightBit)
{
    cv::Mat bgr;
    bench_peer::RunOpenCvDemosaic(state, BayerMosaic().samples().data(), kRows, kCols, bgrCode, kMaximum,
                                  eightBit ? 6 : 0, bgr);
    Report(state);
}
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_bilinear, cv::COLOR_BayerBG2BGR, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_EA, cv::COLOR_BayerBG2BGR_EA, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_VNG_8bit, cv::COLOR_BayerBG2BGR_VNG, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
