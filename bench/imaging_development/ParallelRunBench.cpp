// Entwicklung of a 2048 × 1536 mosaic of 14-bit samples: the demosaicing step (code 2133) and
// the RGB pipeline 17, 42, 10, 14, at 1, 2, 4, 8 and 16 parts in parallel mode 1, at 8 parts in
// mode 0, and at 16 parts with team sizes 1, 2, 4, 8 and all threads (set here only; the library
// requests no count); the demosaicing step alone at 1 and 8 parts. Beside it, as the peer of the
// threading itself, the same strips developed by one-part objects under cv::parallel_for_. The
// step alone at 8 parts also runs with teams of 8 and 10 threads: the image's top and bottom tiles
// run as tasks of their own only with two threads beyond the parts. Every run checks its output
// against one part and reports the joins' time (join_ms, from the object's time table) and their
// share of the development. The CPU time is the process's, over all threads, so
// 8 · cpu(1) / cpu(8) bounds the speed-up that 8 free cores would give. busiest_ms and
// threads_ms are the CPU time per development of the team's busiest thread and of all its
// threads; with OMP_WAIT_POLICY=passive the run time's waiting threads sleep instead of spinning,
// and then these are the threads' busy times: cpu(1) / busiest_ms bounds the speed-up.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/ScalingReference.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/TeilGeometrie.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr size_t kSamples = size_t{kRows} * kCols;

struct Planes {
    Planes(int rows, int cols) : data(3 * size_t(rows) * cols)
    {
        image.Init(rows, cols, Plane(0, rows, cols), Plane(1, rows, cols), Plane(2, rows, cols));
    }
    uint16_t* Plane(int p, int rows, int cols) { return data.data() + size_t(p) * rows * cols; }
    std::vector<uint16_t> data;
    C3I2Matrizen image;
};

std::vector<uint16_t>& Mosaic()
{
    static std::vector<uint16_t> mosaic = [] {
        std::vector<uint16_t> m(kSamples);
        std::mt19937 random(5);
        std::uniform_int_distribution<int> value(0, 16383);
        for (uint16_t& v : m)
            v = static_cast<uint16_t>(value(random));
        return m;
    }();
    return mosaic;
}

void Configure(BildEntwicklungInterface1& object, int mode, int parts, bool rgbPipeline)
{
    std::vector<int> parallel = {mode, parts, 0};
    object.SetParameter(7000, parallel.data(), nullptr);
    std::vector<int> korrektur = {64, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    object.SetParameter(4000, korrektur.data(), nullptr);
    std::vector<int> step = {1, 0, 0, 2133, 0};
    object.SetParameter(3000, step.data(), nullptr);
    std::vector<int> rgb = {4, 17, 0, 0, 0, 42, 0, 0, 0, 10, 0, 0, 0, 14, 0, 0, 0};
    if (!rgbPipeline)
        rgb = {0};
    object.SetParameter(2000, rgb.data(), nullptr);
}

// One development of the mosaic by the object into out.
void Develop(BildEntwicklungInterface1& object, CI2Matrix& bayer, Planes& out)
{
    object.ResetDurchlauf();
    object.Entwicklung(&bayer, &out.image);
}

std::vector<uint16_t> OnePart(bool rgbPipeline)
{
    BildEntwicklungInterface1 object;
    Configure(object, 0, 1, rgbPipeline);
    CI2Matrix bayer;
    bayer.Init(kRows, kCols, Mosaic().data());
    Planes out(kRows, kCols);
    Develop(object, bayer, out);
    return out.data;
}

void Check(benchmark::State& state, const std::vector<uint16_t>& data, bool rgbPipeline = true)
{
    static const std::vector<uint16_t> withPipeline = OnePart(true);
    static const std::vector<uint16_t> stepOnly = OnePart(false);
    if (data != (rgbPipeline ? withPipeline : stepOnly))
        state.SkipWithError("output differs from the one-part development");
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The CPU time so far of every thread of the team a parallel region gets now, or of this thread
// alone when the development runs no region: a region of its own would leave the team spinning
// in the measured runs.
std::vector<double> TeamCpuMilliseconds(bool team)
{
    if (!team)
        return {ThreadCpuMilliseconds()};
    std::vector<double> times(static_cast<size_t>(omp_get_max_threads()), 0.0);
#pragma omp parallel
    {
        const size_t i = static_cast<size_t>(omp_get_thread_num());
        if (i < times.size())
            times[i] = ThreadCpuMilliseconds();
    }
    return times;
}

struct JoinShare {
    double milliseconds = 0;
    double share = 0;
};

// The joins of the last development from the object's time table: the time between each
// "… Start" entry of a join and the next entry of the same code, and its share of the span of all
// entries.
JoinShare Joins(const CTimeTable& table)
{
    JoinShare join;
    for (int i = 0; i + 1 < table.count; ++i)
        if (std::strncmp(table.names[i], "CopyParallelisierungsBild", 25) == 0 && std::strstr(table.names[i], "Start"))
            for (int j = i + 1; j < table.count; ++j)
                if (table.stepNumbers[j] == table.stepNumbers[i]) {
                    join.milliseconds += table.times[j] - table.times[i];
                    break;
                }
    // The parts' tables are appended as they end, so the entries are not in time order.
    const auto [first, last] = std::minmax_element(table.times, table.times + table.count);
    const double span = table.count > 1 ? *last - *first : 0;
    join.share = span > 0 ? join.milliseconds / span : 0;
    return join;
}

// Arguments: parts, mode, team size (0: the run time's default), 1 with the RGB pipeline.
void BM_Entwicklung(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    const int team = static_cast<int>(state.range(2));
    const bool rgbPipeline = state.range(3) != 0;
    const int before = omp_get_max_threads();
    if (team > 0)
        omp_set_num_threads(team);
    BildEntwicklungInterface1 object;
    Configure(object, static_cast<int>(state.range(1)), parts, rgbPipeline);
    CI2Matrix bayer;
    bayer.Init(kRows, kCols, Mosaic().data());
    Planes out(kRows, kCols);
    // The first development makes the odd parts' buffers and the facades' work planes.
    Develop(object, bayer, out);
    const std::vector<double> start = TeamCpuMilliseconds(parts >= 2);
    for (auto _ : state)
        Develop(object, bayer, out);
    const std::vector<double> end = TeamCpuMilliseconds(parts >= 2);
    omp_set_num_threads(before);
    double busiest = 0;
    double threads = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        busiest = std::max(busiest, end[i] - start[i]);
        threads += end[i] - start[i];
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["busiest_ms"] = busiest / runs;
    state.counters["threads_ms"] = threads / runs;
    Check(state, out.data, rgbPipeline);
    const JoinShare join = Joins(*object.GetZeitTabelle());
    state.counters["join_ms"] = join.milliseconds;
    state.counters["join_share"] = join.share;
}
BENCHMARK(BM_Entwicklung)
    ->ArgNames({"parts", "mode", "team", "rgb"})
    ->Args({1, 1, 0, 1})
    ->Args({2, 1, 0, 1})
    ->Args({4, 1, 0, 1})
    ->Args({8, 1, 0, 1})
    ->Args({16, 1, 0, 1})
    ->Args({8, 0, 0, 1})
    ->Args({16, 1, 1, 1})
    ->Args({16, 1, 2, 1})
    ->Args({16, 1, 4, 1})
    ->Args({16, 1, 8, 1})
    ->Args({1, 1, 0, 0})
    ->Args({8, 1, 0, 0})
    ->Args({8, 1, 8, 0})
    ->Args({8, 1, 10, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
const auto* const kSpinReference = bench_support::RegisterSpinReference();

// The peer: the strips of the parallel form (cores plus borders) each developed by a one-part
// object under cv::parallel_for_, then the cores copied into the output.
void BM_StripsUnderOpenCV(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
    const gravimund::entwicklung::TeilGeometrie g(kRows, parts, facade->GetMaxRand(2133));
    std::vector<std::unique_ptr<BildEntwicklungInterface1>> objects;
    std::vector<std::unique_ptr<Planes>> strips;
    std::vector<CI2Matrix> views(static_cast<size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        const auto z = g.Teil(i);
        objects.push_back(std::make_unique<BildEntwicklungInterface1>());
        Configure(*objects.back(), 0, 1, true);
        strips.push_back(std::make_unique<Planes>(z.ende - z.erste, kCols));
        views[static_cast<size_t>(i)].Init(z.ende - z.erste, kCols, Mosaic().data() + size_t(z.erste) * kCols);
    }
    Planes out(kRows, kCols);
    for (int i = 0; i < parts; ++i)
        Develop(*objects[size_t(i)], views[size_t(i)], *strips[size_t(i)]);
    for (auto _ : state) {
        cv::parallel_for_(cv::Range(0, parts), [&](const cv::Range& range) {
            for (int i = range.start; i < range.end; ++i)
                Develop(*objects[size_t(i)], views[size_t(i)], *strips[size_t(i)]);
        });
        for (int i = 0; i < parts; ++i) {
            const auto z = g.Teil(i);
            const auto k = g.Kern(i);
            const size_t rows = size_t(k.ende - k.erste) * kCols;
            Planes& strip = *strips[size_t(i)];
            for (int p = 0; p < 3; ++p)
                std::memcpy(out.Plane(p, kRows, kCols) + size_t(k.erste) * kCols,
                            strip.Plane(p, z.ende - z.erste, kCols) + size_t(k.erste - z.erste) * kCols,
                            rows * sizeof(uint16_t));
        }
    }
    Check(state, out.data);
    state.counters["border"] = g.b;
    state.counters["rows"] = g.c + 2 * g.b;
}
BENCHMARK(BM_StripsUnderOpenCV)
    ->ArgName("parts")
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
