// A 16-shot scan (PX = PY = 4) of 2048 x 1536 14-bit exposures into 8192 x 6144 planes: placing
// one exposure (AssembleStep3) beside a memcpy of its bytes; the balance over the planes; the
// outputs ScanAusgabe2 in modes 15003 and 15005 and ScanAusgabe in 15005, on one thread and, one
// kernel call per horizontal band on each thread, on all; OpenCV's edge-aware demosaicing of an
// 8192 x 6144 16-bit mosaic as the cost reference, on one thread and on all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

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

void BM_AssembleStep3(benchmark::State& state)
{
    Planes& p = Scan();
    CCSC_Assemble assemble;
    assemble.SetAssembleMatrizen(kPlaneCols, kPlaneRows, p.samples[0].data(), p.samples[1].data(), p.samples[2].data(),
                                 p.samples[3].data(), p.samples[4].data());
    RGBScanPosition pos(1, 2, kPeriod, kPeriod);
    for (auto _ : state)
        benchmark::DoNotOptimize(assemble.AssembleStep3(&pos, kCols, kRows, p.exposure.data()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.exposure.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_AssembleStep3)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Runs band(firstRow, rows) over the planes in `parts` horizontal bands, one thread each.
template <class Band> void InBands(int parts, Band band)
{
    if (parts <= 1) {
        band(0, kPlaneRows);
        return;
    }
    std::vector<std::thread> threads;
    const int step = (kPlaneRows + parts - 1) / parts;
    for (int first = 0; first < kPlaneRows; first += step)
        threads.emplace_back(band, first, std::min(step, kPlaneRows - first));
    for (std::thread& t : threads)
        t.join();
}

int Parts(const benchmark::State& state)
{
    return state.range(1) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
}

// range(0): 0 ScanAusgabe2 15003, 1 ScanAusgabe2 15005, 2 ScanAusgabe 15005; range(1): 0 one
// thread, 1 all (one band each).
void BM_ScanOutput(benchmark::State& state)
{
    Planes& p = Scan();
    const int kind = static_cast<int>(state.range(0));
    const int parts = Parts(state);
    for (auto _ : state) {
        InBands(parts, [&](int first, int rows) {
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
