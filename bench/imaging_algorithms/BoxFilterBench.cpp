// The box mean, box sum, Bayer box mean and row mean on a 2048 × 1536 14-bit plane, one thread,
// beside cv::blur / cv::boxFilter with the same mirror (BORDER_REFLECT_101) on one thread and on
// all; the curvature smoothing in pixels per second. OpenCV rounds its normalised means where
// ours truncate, so each radius is checked once against OpenCV's unnormalised sums divided the
// same way.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/algorithms/CKrmGltFilter000.h"
#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/algorithms/KastenFilter001.h"
#include "imaging/algorithms/KastenFilterBM000.h"
#include "imaging/algorithms/ZeilenFilter000.h"
#include "imaging/base/CI2Matrix.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;

struct Plane {
    // The Mats allocate their memory here, before the body hands their pointers to the CI2Matrix
    // members. What a filter writes to output is therefore read through target, with no copying.
    Plane() : source(kRows, kCols, CV_16UC1), target(kRows, kCols, CV_16UC1)
    {
        cv::setRNGSeed(5);
        // The upper bound is exclusive, so samples run from 0 to 16383. The fixed seed gives every
        // run the same plane.
        cv::randu(source, 0, 16384);
        input.Init(kRows, kCols, source.ptr<uint16_t>());
        output.Init(kRows, kCols, target.ptr<uint16_t>());
    }

    cv::Mat source;
    cv::Mat target;
    CI2Matrix input;
    CI2Matrix output;
};

Plane& SharedPlane()
{
    // All benchmarks share this plane and overwrite its target, so a check has to follow directly
    // on the filter call it is meant for.
    static Plane plane;
    return plane;
}

// Our output against OpenCV's mirrored window sums of the same shape, divided truncating.
void CheckOnce(const char* what, int width, int height, int divisor)
{
    // The library may enter a benchmark function several times while it settles the iteration
    // count; the set limits the check to once per filter and width. The name is compared by
    // address, which works because each call site passes the same literal every time.
    static std::set<std::pair<const char*, int>> checked;
    if (!checked.insert({what, width}).second) {
        return;
    }
    Plane& plane = SharedPlane();
    cv::Mat sums;
    // 32-bit sums hold the largest window: 65 × 65 samples of 16383 add up to 69,218,175.
    cv::boxFilter(plane.source, sums, CV_32S, cv::Size(width, height), cv::Point(-1, -1), false,
                  cv::BORDER_REFLECT_101);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kCols; ++x) {
            // Integer division truncates as the filters do. A 3 × 3 sum of 17 gives 17 / 9 = 1,
            // where a rounded mean would give 2.
            if (sums.at<int32_t>(y, x) / divisor != plane.target.at<uint16_t>(y, x)) {
                std::fprintf(stderr, "%s disagrees with OpenCV at (%d, %d), window %d × %d\n", what, x, y, width,
                             height);
                // One wrong pixel ends the whole run, so no times are reported for a filter that
                // computes something else.
                std::abort();
            }
        }
    }
}

void BM_KastenFilter000(benchmark::State& state)
{
    Plane& plane = SharedPlane();
    const int r = static_cast<int>(state.range(0));
    KastenFilter000 filter;
    // This untimed call fills the target that CheckOnce reads. Radius 5 is then checked as an 11 ×
    // 11 window with divisor 121.
    filter.KastenMittelung(r, &plane.input, &plane.output);
    CheckOnce("KastenFilter000", 2 * r + 1, 2 * r + 1, (2 * r + 1) * (2 * r + 1));
    for (auto _ : state) {
        filter.KastenMittelung(r, &plane.input, &plane.output);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_KastenFilter001(benchmark::State& state)
{
    Plane& plane = SharedPlane();
    const int r = static_cast<int>(state.range(0));
    KastenFilter001 filter;
    for (auto _ : state) {
        // Same planes and loop as in BM_KastenFilter000, so the times compare directly.
        filter.KastenMittelung(r, &plane.input, &plane.output);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_KastenFilterBM000(benchmark::State& state)
{
    Plane& plane = SharedPlane();
    const int r = static_cast<int>(state.range(0));
    KastenFilterBM000 filter;
    for (auto _ : state) {
        filter.KastenMittelung(r, &plane.input, &plane.output);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_ZeilenFilter000(benchmark::State& state)
{
    Plane& plane = SharedPlane();
    const int r = static_cast<int>(state.range(0));
    ZeilenFilter000 filter;
    filter.ZeilenMittelung(r, &plane.input, &plane.output);
    // The window is a single row high, so the divisor is its width: 31 for radius 15.
    CheckOnce("ZeilenFilter000", 2 * r + 1, 1, 2 * r + 1);
    for (auto _ : state) {
        filter.ZeilenMittelung(r, &plane.input, &plane.output);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

// OpenCV's box mean with a window of (range 0) × (range 1 ? 1 : same), on one thread (range 2
// = 0) or on all.
void OpenCvBox(benchmark::State& state, bool rowOnly)
{
    Plane& plane = SharedPlane();
    const int n = 2 * static_cast<int>(state.range(0)) + 1;
    // The second argument picks the threads, 0 for one and anything else for one per CPU. The
    // window height comes from rowOnly, not from an argument.
    cv::setNumThreads(state.range(1) == 0 ? 1 : cv::getNumberOfCPUs());
    for (auto _ : state) {
        // Depth -1 keeps 16 bits, so size and type match the existing target and OpenCV writes
        // into its buffer without reallocating. The pointer held by plane.output depends on that.
        cv::boxFilter(plane.source, plane.target, -1, cv::Size(n, rowOnly ? 1 : n), cv::Point(-1, -1), true,
                      cv::BORDER_REFLECT_101);
        benchmark::DoNotOptimize(plane.target.data);
    }
    // Back to one thread, so that the benchmarks that follow do not inherit the larger count.
    cv::setNumThreads(1);
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_CvBlur(benchmark::State& state)
{
    OpenCvBox(state, false);
}

void BM_CvBoxFilterRow(benchmark::State& state)
{
    OpenCvBox(state, true);
}

template <typename Filter>
void BM_Curvature(benchmark::State& state)
{
    Plane& plane = SharedPlane();
    Filter filter;
    for (auto _ : state) {
        // The filter takes no radius, hence the registration without arguments; any class with a
        // default constructor and this Filterung call fits the template.
        filter.Filterung(&plane.input, &plane.output);
        benchmark::DoNotOptimize(plane.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void Radii(benchmark::internal::Benchmark* b)
{
    // These radii give windows of 3, 11, 31 and 65 pixels.
    for (int r : {1, 5, 15, 32}) {
        b->Arg(r);
    }
}

void RadiiAndThreads(benchmark::internal::Benchmark* b)
{
    for (int threads : {0, 1}) {
        for (int r : {1, 5, 15, 32}) {
            // The order in the pair matters: OpenCvBox reads the radius as range(0) and the thread
            // choice as range(1).
            b->Args({r, threads});
        }
    }
}

BENCHMARK(BM_KastenFilter000)->Apply(Radii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KastenFilter001)->Apply(Radii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KastenFilterBM000)->Apply(Radii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvBlur)->Apply(RadiiAndThreads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeilenFilter000)->Apply(Radii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvBoxFilterRow)->Apply(RadiiAndThreads)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Curvature, CKrmGltFilter000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Curvature, CKrmGltFilter002)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
