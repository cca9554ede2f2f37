// A 16-shot scan (PX = PY = 4) of 2048 x 1536 14-bit exposures into 4096 x 3072 planes: placing
// one exposure (AssembleStep3, whole and in bands of cell rows on all threads) beside a memcpy of
// its bytes and a pass over the plane lines it must read and write; the balance over the planes; the outputs ScanAusgabe2 in modes 15003 and 15005 and
// ScanAusgabe in 15005, on one thread and, one kernel call per horizontal band on each thread, on
// all; OpenCV's edge-aware demosaicing of a mosaic of the planes' size as the cost reference, on
// one thread and on all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/support/TileThreads.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/scan/CCSC_Assemble.h"
#include "imaging/scan/ScanGruen.h"
#include "imaging/scan/ScanInterpolation.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

constexpr int kCols = 2048;
constexpr int kRows = 1536;
constexpr int kPeriod = 4;
constexpr int kPlaneCols = kCols * kPeriod / 2;
constexpr int kPlaneRows = kRows * kPeriod / 2;
constexpr double kPlaneMegapixels = static_cast<double>(kPlaneCols) * kPlaneRows / 1e6;

struct Planes {
    Planes()
    {
        for (auto& p : samples)
            p.assign(static_cast<size_t>(kPlaneCols) * kPlaneRows, 0);
        for (auto& p : outputs)
            p.assign(static_cast<size_t>(kPlaneCols) * kPlaneRows, 0);
        exposure.resize(static_cast<size_t>(kCols) * kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                exposure[static_cast<size_t>(r) * kCols + c] =
                    static_cast<uint16_t>(3000 + ((r * 37 + c * 11) % 4000) + (r / 64 % 2) * 2000);
    }
    CI2Matrix View(std::vector<uint16_t>& v, int firstRow = 0, int rows = kPlaneRows)
    {
        CI2Matrix m;
        m.Init(rows, kPlaneCols, v.data() + static_cast<size_t>(firstRow) * kPlaneCols);
        return m;
    }
    // A full scan assembled once.
    void Assemble(CCSC_Assemble& assemble)
    {
        assemble.SetAssembleMatrizen(kPlaneCols, kPlaneRows, samples[0].data(), samples[1].data(), samples[2].data(),
                                     samples[3].data(), samples[4].data());
        assemble.InitAssemble(0);
        for (int y = 0; y < kPeriod; ++y)
            for (int x = 0; x < kPeriod; ++x) {
                RGBScanPosition pos(x, y, kPeriod, kPeriod);
                assemble.AssembleStep3(&pos, kCols, kRows, exposure.data());
            }
    }
    std::vector<uint16_t> samples[5];
    std::vector<uint16_t> outputs[3];
    std::vector<uint16_t> exposure;
};

Planes& Scan()
{
    static Planes planes;
    static bool assembled = [] {
        CCSC_Assemble assemble;
        planes.Assemble(assemble);
        return true;
    }();
    (void)assembled;
    return planes;
}

// Runs band(first, count) over `total` rows in `parts` bands, one thread each.
template <class Band> void InBands(int parts, int total, Band band)
{
    if (parts <= 1) {
        band(0, total);
        return;
    }
    std::vector<std::thread> threads;
    const int step = (total + parts - 1) / parts;
    for (int first = 0; first < total; first += step)
        threads.emplace_back(band, first, std::min(step, total - first));
    for (std::thread& t : threads)
        t.join();
}

int Parts(const benchmark::State& state, int arg)
{
    return state.range(arg) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
}

// The placement of one exposure cut into bands of cell rows (two sensor rows each): a band's
// exposure view starts at its first cell row and its plane views PY plane rows per cell further
// down (the saturation plane, indexed by sensor position, two rows per cell), each running to the
// planes' end so that the kernel clips the last band exactly as it clips the whole exposure.
// With PY even and a non-negative position the bands write disjoint rows and together the
// whole call's samples.
struct BandedPlacement {
    BandedPlacement(Planes& p, int parts) : planes(p), threads(parts)
    {
        const int cells = kRows / 2;
        const int step = (cells + parts - 1) / parts;
        for (int first = 0; first < cells; first += step) {
            bands.push_back({first, std::min(step, cells - first), std::make_unique<CCSC_Assemble>()});
            const size_t down = static_cast<size_t>(first) * kPeriod * kPlaneCols;
            bands.back().step->SetAssembleMatrizen(
                kPlaneCols, kPlaneRows - first * kPeriod, p.samples[0].data() + down, p.samples[1].data() + down,
                p.samples[2].data() + down, p.samples[3].data() + down,
                p.samples[4].data() + static_cast<size_t>(2 * first) * kPlaneCols);
        }
    }
    // The threads are started once, so that a run times the bands' work only.
    void Run(RGBScanPosition pos)
    {
        threads.Run([&](int t) {
            for (size_t b = static_cast<size_t>(t); b < bands.size(); b += static_cast<size_t>(threads.Tiles())) {
                const Band& band = bands[b];
                const bool last = b + 1 == bands.size();
                const int rows = last ? kRows - 2 * band.first : 2 * band.cells;
                RGBScanPosition own = pos;
                band.step->AssembleStep3(&own, kCols, rows,
                                         planes.exposure.data() + static_cast<size_t>(2 * band.first) * kCols);
            }
        });
    }
    struct Band {
        int first;
        int cells;
        std::unique_ptr<CCSC_Assemble> step;
    };
    Planes& planes;
    std::vector<Band> bands;
    bench_support::TileThreads threads;
};

// Places one exposure into two copies of the planes, once whole and once in bands on all
// threads: the bands must give the same samples.
bool BandsMatchWhole(Planes& p, RGBScanPosition pos)
{
    Planes whole = p;
    Planes banded = p;
    CCSC_Assemble assemble;
    assemble.SetAssembleMatrizen(kPlaneCols, kPlaneRows, whole.samples[0].data(), whole.samples[1].data(),
                                 whole.samples[2].data(), whole.samples[3].data(), whole.samples[4].data());
    assemble.AssembleStep3(&pos, kCols, kRows, whole.exposure.data());
    BandedPlacement(banded, static_cast<int>(std::thread::hardware_concurrency())).Run(pos);
    for (int k = 0; k < 5; ++k)
        if (whole.samples[k] != banded.samples[k])
            return false;
    return true;
}

// range(0): 0 one thread, 1 all (one band of cell rows each).
void BM_AssembleStep3(benchmark::State& state)
{
    Planes& p = Scan();
    const RGBScanPosition pos(1, 2, kPeriod, kPeriod);
    if (!BandsMatchWhole(p, pos)) {
        state.SkipWithError("the bands' placement differs from the whole exposure's");
        return;
    }
    BandedPlacement placement(p, Parts(state, 0));
    for (auto _ : state)
        placement.Run(pos);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.exposure.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_AssembleStep3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyExposure(benchmark::State& state)
{
    Planes& p = Scan();
    std::vector<uint16_t> target(p.exposure.size());
    for (auto _ : state) {
        std::memcpy(target.data(), p.exposure.data(), p.exposure.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.exposure.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_MemcpyExposure)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least memory traffic of one placement: every plane line it touches read and written back
// (a quarter of the rows of each of the four planes, each row whole, and the saturation plane),
// and the exposure read, each as one sequential pass.
void BM_PlacementLineTraffic(benchmark::State& state)
{
    Planes& p = Scan();
    uint16_t delta = 0;
    benchmark::DoNotOptimize(delta);
    // Sixteen bytes a step (the rows' lengths are multiples of eight samples).
    const __m128i add = _mm_set1_epi16(static_cast<short>(delta));
    const auto touch = [&](uint16_t* row, size_t n) {
        for (size_t c = 0; c < n; c += 8) {
            __m128i* v = reinterpret_cast<__m128i*>(row + c);
            _mm_storeu_si128(v, _mm_add_epi16(_mm_loadu_si128(v), add));
        }
    };
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k)
            for (int r = 2; r < kPlaneRows; r += kPeriod)
                touch(p.samples[k].data() + static_cast<size_t>(r) * kPlaneCols, kPlaneCols);
        touch(p.samples[4].data(), p.exposure.size());
        __m128i sum = _mm_setzero_si128();
        for (size_t c = 0; c < p.exposure.size(); c += 8)
            sum = _mm_xor_si128(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.exposure.data() + c)));
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.exposure.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_PlacementLineTraffic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanAbgleich(benchmark::State& state)
{
    Planes& p = Scan();
    std::unique_ptr<ZaleqPiezoScanKalibrierungsInterface> piezo(CreateZaleqPiezoScanKalibrierungsInterface(nullptr));
    CI2Matrix v[4] = {p.View(p.samples[0]), p.View(p.samples[1]), p.View(p.samples[2]), p.View(p.samples[3])};
    RGBScanPosition pos(0, 0, kPeriod, kPeriod);
    for (auto _ : state)
        benchmark::DoNotOptimize(piezo->ScanAbgleich(15002, &pos, 50, 16383, &v[0], &v[1], &v[2], &v[3]));
    state.counters["MP/s"] = benchmark::Counter(kPlaneMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanAbgleich)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): 0 ScanAusgabe2 15003, 1 ScanAusgabe2 15005, 2 ScanAusgabe 15005; range(1): 0 one
// thread, 1 all (one band each).
void BM_ScanOutput(benchmark::State& state)
{
    Planes& p = Scan();
    const int kind = static_cast<int>(state.range(0));
    const int parts = Parts(state, 1);
    for (auto _ : state) {
        InBands(parts, kPlaneRows, [&](int first, int rows) {
            CI2Matrix v[4] = {p.View(p.samples[0], first, rows), p.View(p.samples[1], first, rows),
                              p.View(p.samples[2], first, rows), p.View(p.samples[3], first, rows)};
            CI2Matrix out[3] = {p.View(p.outputs[0], first, rows), p.View(p.outputs[1], first, rows),
                                p.View(p.outputs[2], first, rows)};
            CBereich region;
            region.Init(0, 0, kPlaneCols - 1, rows - 1);
            if (kind == 2) {
                ScanGruenKruemmung(&region, &v[1], &v[2]);
                ScanInterpolationSchwelleDirekt(&region, 16383, 1, &v[0], &v[1]);
                ScanInterpolationSchwelleDirekt(&region, 16383, 1, &v[3], &v[1]);
                return;
            }
            ScanGruenFusion(&region, &v[1], &v[2], &out[1], &out[2]);
            if (kind == 0) {
                ScanInterpolationHV(&region, 16383, &v[0], &out[1], &out[0]);
                ScanInterpolationHV(&region, 16383, &v[3], &out[1], &out[2]);
            } else {
                ScanInterpolationSchwelle(&region, 16383, 1, &v[0], &out[1], &out[0]);
                ScanInterpolationSchwelle(&region, 16383, 1, &v[3], &out[1], &out[2]);
            }
        });
    }
    state.counters["MP/s"] = benchmark::Counter(kPlaneMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanOutput)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// range(1): 0 one OpenCV thread, 1 all.
void BM_CvDemosaicingEA(benchmark::State& state)
{
    Planes& p = Scan();
    cv::setNumThreads(state.range(1) == 0 ? 1 : 0);
    cv::Mat mosaic(kPlaneRows, kPlaneCols, CV_16UC1, p.samples[0].data());
    cv::Mat bgr;
    for (auto _ : state)
        cv::demosaicing(mosaic, bgr, cv::COLOR_BayerBG2BGR_EA);
    state.counters["MP/s"] = benchmark::Counter(kPlaneMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CvDemosaicingEA)->ArgsProduct({{0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
