// Demosaicing of a 2048 × 1536 mosaic made from a synthetic scene, single thread: the colour-tone
// line (with the facade's parameter set, 14-bit samples) and the 000 line (12- and 14-bit samples)
// (12- and 14-bit samples), the Bayer-mask variants of the second root, the region-mapped curvature
// object and the checkerboard green line beside OpenCV's bilinear and edge-aware demosaicing of the same mosaic and its VNG of the mosaic
// shifted to 8 bits (VNG takes 8-bit input only). Each benchmark reports megapixels per second and
// the colour PSNR against the scene over the area our algorithms deliver; the argument is the
// sample depth in bits. The refinements of the curvature line also run through the facade in
// horizontal bands, one facade per thread, checked against the one-facade whole frame.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/support/FacadeBands.h"
#include "bench/support/OpenCvDemosaic.h"
#include "bench/support/ScalingReference.h"
#include "imaging/demosaic/BMFarbinterpolation014.h"
#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolation017_ZBS.h"
#include "imaging/demosaic/BMFarbinterpolation14.h"
#include "imaging/demosaic/BMFarbinterpolation026.h"
#include "imaging/demosaic/BMFarbinterpolation031.h"
#include "imaging/demosaic/BMFarbinterpolation033.h"
#include "imaging/demosaic/BMFarbinterpolation034.h"
#include "imaging/demosaic/BMFarbinterpolation035.h"
#include "imaging/demosaic/BMFarbinterpolation036.h"
#include "imaging/demosaic/BMFarbinterpolation037.h"
#include "imaging/demosaic/BMFarbinterpolation040.h"
#include "imaging/demosaic/BMFarbinterpolation041.h"
#include "imaging/demosaic/BMFarbinterpolation042.h"
#include "imaging/demosaic/BMFarbinterpolation043.h"
#include "imaging/demosaic/BMFarbinterpolationD004.h"
#include "imaging/demosaic/BMFarbinterpolationD008.h"
#include "imaging/demosaic/BMFarbinterpolationD012.h"
#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "imaging/demosaic/BMFarbinterpolationD015.h"
#include "imaging/demosaic/BMFarbinterpolationD016.h"
#include "imaging/demosaic/BMFarbinterpolationD017.h"
#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/demosaic/BMFarbinterpolationD019.h"
#include "imaging/demosaic/BMFarbinterpolationD030.h"
#include "imaging/demosaic/BMFarbinterpolationD031.h"
#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "imaging/demosaic/BMFarbinterpolationG001.h"
#include "imaging/demosaic/BMFarbinterpolationG002.h"
#include "imaging/demosaic/BMFarbinterpolationG003.h"
#include "imaging/demosaic/BMFarbinterpolationG004.h"
#include "imaging/demosaic/KernelForm.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

constexpr int kRows = 1536;
constexpr int kCols = 2048;
// Every algorithm is judged on the area the colour-tone line delivers: 28 pixels inside, two
// columns to the right.
constexpr int kInset = 28;

int MaximumOf(const benchmark::State& state)
{
    return (1 << state.range(0)) - 1;
}

// Zone plate in the middle band, colour bars above, colour ramps below: fine detail, hard colour
// edges and smooth gradients in one frame, with samples up to maximum.
const RgbScene& Scene(int maximum)
{
    static std::map<int, RgbScene> scenes;
    if (const auto found = scenes.find(maximum); found != scenes.end())
        return found->second;
    RgbScene s(kRows, kCols);
    const RgbScene zone = ZonePlate(kRows, kCols, maximum);
    const RgbScene bars = ColourBars(kRows, kCols, maximum);
    const RgbScene ramps = ColourRamps(kRows, kCols, maximum);
    s.Fill([&](int r, int c, uint16_t& red, uint16_t& green, uint16_t& blue) {
        const RgbScene& from = r < kRows / 3 ? bars : r < 2 * kRows / 3 ? zone : ramps;
        red = from.red.at(r, c);
        green = from.green.at(r, c);
        blue = from.blue.at(r, c);
    });
    return scenes.emplace(maximum, std::move(s)).first->second;
}

const Plane& BayerMosaic(int maximum)
{
    static std::map<int, Plane> mosaics;
    if (const auto found = mosaics.find(maximum); found != mosaics.end())
        return found->second;
    return mosaics.emplace(maximum, Mosaic(Scene(maximum), 0)).first->second;
}

double Psnr(const RgbPlanes& planes, int maximum, int inset = kInset)
{
    return ColourPsnr(Scene(maximum), planes, inset, inset + 2, kRows - 1 - inset, kCols - 1 - inset + 2, 0, 0,
                      maximum);
}

void Report(benchmark::State& state, double psnr)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["PSNR_dB"] = psnr;
}

// The colour-tone line's facade parameter set, which every live frame runs with.
void SetLiveParameters(BMFarbinterpolationD000& algorithm)
{
    int ints[8] = {0, 0, 0, 0, 2, 1, 100, 1};
    algorithm.SetParameter(ints, nullptr);
}

template <class Algorithm>
void RunInterpolations(benchmark::State& state, Algorithm& algorithm, CBereich_Offset& region, Plane& mosaic,
                       RgbPlanes& planes)
{
    for (auto _ : state) {
        const int result = algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                                 &planes.blue.matrix);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

// kInTurn: the colour-tone line's row steps one after another over the whole frame instead of
// as one wavefront.
template <class Algorithm, bool kInTurn = false> void BM_Demosaic(benchmark::State& state)
{
    const int maximum = MaximumOf(state);
    Plane mosaic = Mosaic(Scene(maximum), 0);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    RgbPlanes planes(region);
    Algorithm algorithm;
    if constexpr (kInTurn)
        algorithm.rowWavefront = false;
    if constexpr (!std::is_base_of_v<BMFarbinterpolationD000, Algorithm>)
        algorithm.maximum = maximum;
    if constexpr (std::is_base_of_v<BMFarbinterpolationD000, Algorithm>)
        SetLiveParameters(algorithm);
    RunInterpolations(state, algorithm, region, mosaic, planes);
    // The chromaticity variants leave their outer 36 rows and columns unfinished.
    Report(state, Psnr(planes, maximum, std::is_base_of_v<BMFarbinterpolation036, Algorithm> ? 36 : kInset));
}
BENCHMARK(BM_Demosaic<BMFarbinterpolationD004>)->Name("D004")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD008>)->Name("D008")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD012>)->Name("D012")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD013>)->Name("D013")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD015>)->Name("D015")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD016>)->Name("D016")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD017>)->Name("D017")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD018>)->Name("D018")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD019>)->Name("D019")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD030>)->Name("D030")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD031>)->Name("D031")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD032>)->Name("D032")->Arg(14)->Unit(benchmark::kMillisecond);
// The live default's baselines: its row kernels in a narrower form (AVX2 without the 512-bit
// kernels, and plain), and a member that overrides nothing, which takes the per-cell operations
// throughout.
class PerCellD032 : public BMFarbinterpolationD032 {};
void BM_FormD032(benchmark::State& state, gravimund::simd::Form form)
{
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    gravimund::demosaic::UseKernelForm(form);
    BM_Demosaic<BMFarbinterpolationD032>(state);
    gravimund::demosaic::UseKernelForm(before);
}
BENCHMARK_CAPTURE(BM_FormD032, D032_avx2, gravimund::simd::Form::Avx2)->Name("D032_avx2")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormD032, D032_plain, gravimund::simd::Form::Plain)->Name("D032_plain")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<PerCellD032>)->Name("D032_per_cell")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Demosaic, BMFarbinterpolationD032, true)->Name("D032_in_turn")->Arg(14)->Unit(benchmark::kMillisecond);

// One colour tile of the live chain at 8 workers: a 192-row share of the frame with the facade's
// reach of 30 on every side, each thread on a tile of its own. At 8 threads the tiles' planes
// share the last-level cache; a tile's time there against one thread's shows what memory costs.
template <bool kInTurn> void BM_D032Tile(benchmark::State& state)
{
    constexpr int kTileRows = 252;
    constexpr int kTileCols = 2108;
    Plane mosaic = Mosaic(ZonePlate(kTileRows, kTileCols, 16383), 0);
    CBereich_Offset region = Region(0, 0, kTileRows - 1, kTileCols - 1, 0);
    RgbPlanes planes(region);
    BMFarbinterpolationD032 algorithm;
    algorithm.rowWavefront = !kInTurn;
    SetLiveParameters(algorithm);
    RunInterpolations(state, algorithm, region, mosaic, planes);
    state.counters["MP/s"] = benchmark::Counter(double(kTileRows) * kTileCols * 1e-6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_TEMPLATE(BM_D032Tile, false)->Name("D032_tile")->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_D032Tile, true)->Name("D032_tile_in_turn")->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation014>)->Name("V014")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation017>)->Name("V017")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation017_ZBS01>)->Name("ZBS01")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation017_ZBS02>)->Name("ZBS02")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation017_ZBS03>)->Name("ZBS03")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

// The region-mapped curvature object on planes of the frame's size with work planes kept across
// runs, as the facade's callers keep them.
void BM_RegionMapped14(benchmark::State& state)
{
    const int maximum = MaximumOf(state);
    Plane mosaic = Mosaic(Scene(maximum), 0);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    RgbPlanes planes(region);
    Plane a(kRows, kCols), b(kRows, kCols);
    BMFarbinterpolation14 algorithm;
    algorithm.maximum = maximum;
    for (auto _ : state) {
        const int result = algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                                 &planes.blue.matrix, &a.matrix, &b.matrix, nullptr);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    Report(state, Psnr(planes, maximum));
}
BENCHMARK(BM_RegionMapped14)->Name("V14_region_mapped")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

// The checkerboard green line on the whole mosaic.
template <class Algorithm> void BM_Checkerboard(benchmark::State& state)
{
    const int maximum = MaximumOf(state);
    Plane mosaic = Mosaic(Scene(maximum), 0);
    RgbPlanes planes(kRows, kCols);
    Algorithm algorithm;
    algorithm.maximum = maximum;
    for (auto _ : state) {
        const int result = algorithm.Interpolate(0, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                                 &planes.blue.matrix);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    Report(state, Psnr(planes, maximum));
}
BENCHMARK(BM_Checkerboard<BMFarbinterpolationG001>)->Name("G001")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkerboard<BMFarbinterpolationG002>)->Name("G002")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkerboard<BMFarbinterpolationG003>)->Name("G003")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkerboard<BMFarbinterpolationG004>)->Name("G004")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation041>)->Name("V041")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation042>)->Name("V042")->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation043>)->Name("V043")->Arg(14)->Unit(benchmark::kMillisecond);
// The refinements of the curvature line.
BENCHMARK(BM_Demosaic<BMFarbinterpolation026>)->Name("V026")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation031>)->Name("V031")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation033>)->Name("V033")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation034>)->Name("V034")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation035>)->Name("V035")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation036>)->Name("V036")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation037>)->Name("V037")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation040>)->Name("V040")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The whole frame through the facade in bands, one facade per worker; arguments: code, workers
// and bands (the workers take them from a queue). The set-up checks the bands against the
// one-facade whole frame; a code whose bands differ at the stage's reach reports the reach that
// makes them equal and is not timed. "cpu/frame" is the processor time of all workers per frame
// in milliseconds: against the one-worker figure it shows the work the bands add, apart from the
// time a loaded machine keeps the workers waiting. "heaviest" is the heaviest band's processor
// time over the mean band's (with one band per worker a frame takes at least that share of the
// mean band's time), "heaviest_at" the band most often heaviest (0 the top one) and
// "heaviest_there" the share of frames it was, "faults/frame" the page faults of the timed frames.
void BM_FacadeBands(benchmark::State& state)
{
    const int code = static_cast<int>(state.range(0)), workers = static_cast<int>(state.range(1));
    const int bandCount = static_cast<int>(state.range(2));
    constexpr int kMaximum = 16383;
    const Plane& mosaic = BayerMosaic(kMaximum);
    static std::map<int, RgbPlanes> wholes;
    auto whole = wholes.find(code);
    if (whole == wholes.end()) {
        whole = wholes.emplace(code, RgbPlanes(kRows, kCols)).first;
        if (bench_support::FacadeBands::Whole(code, kMaximum, mosaic, whole->second) != 0) {
            state.SkipWithError("the whole-frame run failed");
            return;
        }
    }
    const auto equal = [&](const RgbPlanes& planes) {
        return planes.red.samples() == whole->second.red.samples() &&
               planes.green.samples() == whole->second.green.samples() &&
               planes.blue.samples() == whole->second.blue.samples();
    };
    std::unique_ptr<ZaleqInterpolationsInterface> probe(CreateZaleqInterpolationsInterface(kMaximum));
    const int reach = bench_support::FacadeBands::StandardReach(*probe, code);
    RgbPlanes planes(kRows, kCols);
    bench_support::FacadeBands bands(workers, bandCount, code, kMaximum, mosaic, reach);
    if (bands.Run(planes) != 0 || !equal(planes)) {
        int needed = std::max(reach, 2);
        for (bool same = false; !same && needed < kRows; ) {
            needed *= 2;
            RgbPlanes wider(kRows, kCols);
            same = bench_support::FacadeBands(workers, bandCount, code, kMaximum, mosaic, needed).Run(wider) == 0 &&
                   equal(wider);
        }
        state.SkipWithError(("bands differ from the whole frame at reach " + std::to_string(reach) +
                             "; equal at " + std::to_string(needed)).c_str());
        return;
    }
    double cpu = 0.0, heaviest = 0.0;
    std::vector<int> heaviestAt(static_cast<size_t>(bandCount), 0);
    const long faultsBefore = MinorFaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bands.Run(planes));
        benchmark::ClobberMemory();
        cpu += bands.CpuSeconds();
        heaviest += bands.HeaviestBandShare();
        ++heaviestAt[bands.HeaviestBand()];
    }
    const double frames = static_cast<double>(state.iterations());
    const auto mostOften = std::max_element(heaviestAt.begin(), heaviestAt.end());
    state.counters["heaviest_at"] = static_cast<double>(mostOften - heaviestAt.begin());
    state.counters["heaviest_there"] = *mostOften / frames;
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu/frame"] = cpu * 1e3 / frames;
    state.counters["faults/frame"] = static_cast<double>(MinorFaults() - faultsBefore) / frames;
    state.counters["heaviest"] = heaviest / frames;
    state.counters["reach"] = reach;
}
// One band per worker at 1, 2, 4 and 8 workers, 8 workers over twice as many bands, and one
// worker over eight bands (the bands' own cost without concurrency).
void FacadeBandArgs(benchmark::internal::Benchmark* b)
{
    for (const int code : {2015, 2019, 2020, 2021, 2027, 2032, 2034, 2035, 2036, 2037, 2038, 2041, 2202, 2203, 2204,
                           2205}) {
        for (const int workers : {1, 2, 4, 8})
            b->Args({code, workers, workers});
        b->Args({code, 8, 16});
        b->Args({code, 1, 8});
    }
}
BENCHMARK(BM_FacadeBands)
    ->ArgNames({"code", "workers", "bands"})
    ->Apply(FacadeBandArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
const auto* const kSpinReference = bench_support::RegisterSpinReference();

// The peer's BGR output scaled back to the samples' depth into planes of our layout.
RgbPlanes FromBgr(const cv::Mat& bgr, int scale)
{
    RgbPlanes planes(kRows, kCols);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int b = bgr.depth() == CV_8U ? bgr.at<cv::Vec3b>(r, c)[0] : bgr.at<cv::Vec3w>(r, c)[0];
            const int g = bgr.depth() == CV_8U ? bgr.at<cv::Vec3b>(r, c)[1] : bgr.at<cv::Vec3w>(r, c)[1];
            const int red = bgr.depth() == CV_8U ? bgr.at<cv::Vec3b>(r, c)[2] : bgr.at<cv::Vec3w>(r, c)[2];
            planes.red.at(r, c) = uint16_t(red * scale);
            planes.green.at(r, c) = uint16_t(g * scale);
            planes.blue.at(r, c) = uint16_t(b * scale);
        }
    }
    return planes;
}

void BM_OpenCv(benchmark::State& state, int bgrCode, bool eightBit)
{
    // Shifted to 8 bits: the peer then sees the same scene at its own depth.
    const int maximum = MaximumOf(state);
    const int shift = eightBit ? static_cast<int>(state.range(0)) - 8 : 0;
    cv::Mat bgr;
    bench_peer::RunOpenCvDemosaic(state, BayerMosaic(maximum).samples().data(), kRows, kCols, bgrCode,
                                  static_cast<std::uint16_t>(maximum), shift, bgr);
    Report(state, Psnr(FromBgr(bgr, 1 << shift), maximum));
}
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_bilinear, cv::COLOR_BayerBG2BGR, false)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_EA, cv::COLOR_BayerBG2BGR_EA, false)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_VNG_8bit, cv::COLOR_BayerBG2BGR_VNG, true)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
