// The fast means, the mirrored Gauss filter, the box-count morphology and the low-pass on
// 2048 × 1536 and 4096 × 3072 16-bit planes of 12- and 14-bit content, beside OpenCV's
// separable filter with the same binomial kernel (BORDER_REFLECT_101 for the mirrored filter),
// its box filter, erode/dilate on 0/1 planes and addWeighted, on one thread (Threads 1) and on
// all (ours: one plane per thread; OpenCV: one plane, its own threads). The Bayer forms stand
// beside the same OpenCV call on the four colour planes taken out beforehand.
// Arguments: size (0 small, 1 large), bits, radius, and for OpenCV 1 to let it use all threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/base/Morphologie.h"
#include "imaging/base/SchnelleMittelung.h"

namespace {

// Holds the operands of one image for all benchmarks: the whole plane for both sides, its four
// colour planes for the OpenCV counterparts of the Bayer forms.
struct Plane {
    Plane(int rows, int cols, int bits, bool binary)
        : source(rows, cols, CV_16UC1), target(rows, cols, CV_16UC1)
    {
        // The upper bound of randu is exclusive: 12 bits give 0 to 4095, the binary form gives 0
        // or 1.
        cv::randu(source, 0, binary ? 2 : (1 << bits));
        // Gives the target defined content, which BM_CvAddWeighted reads before anything has
        // written it. The clone brings a new buffer, so it has to come before output takes the
        // pointer.
        target = source.clone();
        input.Init(rows, cols, source.ptr<uint16_t>());
        // OpenCV calls writing to target must keep its size and type; a reallocation would leave
        // this pointer behind.
        output.Init(rows, cols, target.ptr<uint16_t>());
        for (int p = 0; p < 4; ++p)
            colours[p] = cv::Mat(rows / 2, cols / 2, CV_16UC1);
        // Sorts samples by row and column parity: row 3, column 2 goes to colours[2] at (1, 1). An
        // odd last row or column is left out.
        for (int r = 0; r < rows / 2 * 2; ++r)
            for (int c = 0; c < cols / 2 * 2; ++c)
                colours[(r % 2) * 2 + c % 2].at<uint16_t>(r / 2, c / 2) = source.at<uint16_t>(r, c);
    }

    cv::Mat source;
    cv::Mat target;
    cv::Mat colours[4];
    // Empty until the first OpenCV call allocates them; later calls reuse the buffers.
    cv::Mat colourTargets[4];
    CI2Matrix input;
    CI2Matrix output;
};

// One plane per thread and argument set, made outside the timed loops.
Plane& PlaneFor(const benchmark::State& state, bool binary = false)
{
    // Guards the map, since all threads of a benchmark arrive here together. The returned
    // reference outlives the lock because entries are held by pointer and never erased.
    static std::mutex lock;
    static std::map<std::tuple<int, int, bool, int>, std::unique_ptr<Plane>> planes;
    const bool large = state.range(0) != 0;
    const int bits = static_cast<int>(state.range(1));
    const std::lock_guard<std::mutex> guard(lock);
    // Radius and OpenCV thread choice are not in the key, so runs that differ only in these share
    // a plane, including what the previous run left in target.
    auto& plane = planes[{large, bits, binary, state.thread_index()}];
    if (!plane) {
        // Seeding from the thread index makes each thread's content repeatable and different from
        // the others'.
        cv::setRNGSeed(7 + state.thread_index());
        plane = std::make_unique<Plane>(large ? 3072 : 1536, large ? 4096 : 2048, bits, binary);
    }
    return *plane;
}

// Column kernel of the binomial coefficients of order 2n, divided by their sum 4^n so that the
// weights add up to 1. For n = 1 the weights are 0.25, 0.5, 0.25.
cv::Mat Binomial(int n)
{
    cv::Mat kernel(2 * n + 1, 1, CV_32F);
    double c = 1;
    for (int k = 0; k <= 2 * n; ++k) {
        kernel.at<float>(k) = static_cast<float>(c / std::pow(4.0, n));
        // Steps from one coefficient to the next without factorials: for n = 2, c runs through 1,
        // 4, 6, 4, 1. Multiplying before dividing keeps each value whole.
        c = c * (2 * n - k) / (k + 1);
    }
    return kernel;
}

void OpenCvThreads(const benchmark::State& state)
{
    cv::setNumThreads(state.range(3) != 0 ? static_cast<int>(std::thread::hardware_concurrency()) : 1);
}

void Count(benchmark::State& state, const Plane& plane)
{
    // Counts pixels of the whole plane, also for the Bayer peers, whose four quarter planes
    // together hold as many.
    state.SetItemsProcessed(state.iterations() * plane.source.rows * plane.source.cols);
}

template <class Run>
void Ours(benchmark::State& state, bool binary, Run run)
{
    Plane& plane = PlaneFor(state, binary);
    const int n = static_cast<int>(state.range(2));
    // run must return a value here, which DoNotOptimize keeps alive; Peer's callables return
    // nothing.
    for (auto _ : state)
        benchmark::DoNotOptimize(run(n, plane));
    Count(state, plane);
}

template <class Run>
void Peer(benchmark::State& state, bool binary, Run run)
{
    Plane& plane = PlaneFor(state, binary);
    const int n = static_cast<int>(state.range(2));
    OpenCvThreads(state);
    for (auto _ : state)
        run(n, plane);
    Count(state, plane);
    // OpenCV's thread count is process-wide, so it is set back before the next benchmark.
    cv::setNumThreads(1);
}

void BM_SchnelleGaussMittelung(benchmark::State& state)
{
    Ours(state, false, [](int n, Plane& p) { return SchnelleGaussMittelung(n, &p.input, &p.output); });
}

void BM_GaussFilter000(benchmark::State& state)
{
    // The filter object is built anew for each call, so its construction is part of the measured
    // time.
    Ours(state, false, [](int n, Plane& p) { return GaussFilter000().GaussMittelung(n, &p.input, &p.output); });
}

void BM_CvSepFilterBinomial(benchmark::State& state)
{
    const cv::Mat kernel = Binomial(static_cast<int>(state.range(2)));
    Peer(state, false, [&](int, Plane& p) {
        // The same kernel serves rows and columns. It already carries the radius and is built
        // before the loop, so the lambda ignores n.
        cv::sepFilter2D(p.source, p.target, CV_16U, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    });
}

void BM_SchnelleGaussMittelungBM(benchmark::State& state)
{
    Ours(state, false, [](int n, Plane& p) { return SchnelleGaussMittelungBM(n, &p.input, &p.output); });
}

void BM_CvSepFilterBinomialColours(benchmark::State& state)
{
    const cv::Mat kernel = Binomial(static_cast<int>(state.range(2)));
    Peer(state, false, [&](int, Plane& p) {
        for (int c = 0; c < 4; ++c)
            cv::sepFilter2D(p.colours[c], p.colourTargets[c], CV_16U, kernel, kernel, cv::Point(-1, -1), 0,
                            cv::BORDER_REFLECT_101);
    });
}

void BM_SchnelleKastenMittelung(benchmark::State& state)
{
    Ours(state, false, [](int n, Plane& p) { return SchnelleKastenMittelung(n, &p.input, &p.output); });
}

void BM_CvBoxFilter(benchmark::State& state)
{
    Peer(state, false, [](int n, Plane& p) {
        // Depth -1 keeps the source's 16 bits; true divides by the window size, 25 samples for n =
        // 2.
        cv::boxFilter(p.source, p.target, -1, cv::Size(2 * n + 1, 2 * n + 1), cv::Point(-1, -1), true,
                      cv::BORDER_REFLECT_101);
    });
}

void BM_SchnelleKastenMittelungBM(benchmark::State& state)
{
    Ours(state, false, [](int n, Plane& p) { return SchnelleKastenMittelungBM(n, &p.input, &p.output); });
}

void BM_CvBoxFilterColours(benchmark::State& state)
{
    Peer(state, false, [](int n, Plane& p) {
        for (int c = 0; c < 4; ++c)
            cv::boxFilter(p.colours[c], p.colourTargets[c], -1, cv::Size(2 * n + 1, 2 * n + 1), cv::Point(-1, -1),
                          true, cv::BORDER_REFLECT_101);
    });
}

void BM_SchnelleErosion(benchmark::State& state)
{
    Ours(state, true, [](int n, Plane& p) {
        // The count passed is one below a full window: 8 of 9 samples for n = 1, 1680 of 1681 for
        // n = 20.
        return SchnelleErosion(n, (2 * n + 1) * (2 * n + 1) - 1, 1, &p.input, &p.output);
    });
}

void BM_CvErode(benchmark::State& state)
{
    Peer(state, true, [](int n, Plane& p) {
        // The structuring element is rebuilt in each iteration and is timed with the erosion.
        cv::erode(p.source, p.target, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * n + 1, 2 * n + 1)));
    });
}

void BM_SchnelleDilatation(benchmark::State& state)
{
    Ours(state, true, [](int n, Plane& p) { return SchnelleDilatation(n, 1, 1, &p.input, &p.output); });
}

void BM_CvDilate(benchmark::State& state)
{
    Peer(state, true, [](int n, Plane& p) {
        cv::dilate(p.source, p.target, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * n + 1, 2 * n + 1)));
    });
}

void BM_BildTiefpass(benchmark::State& state)
{
    // The peer's weights 0.25 and 0.75 are these 1 and 3 over their sum 4.
    Ours(state, false, [](int, Plane& p) { return BildTiefpass(1, 3, &p.input, &p.output); });
}

void BM_CvAddWeighted(benchmark::State& state)
{
    // target is both operand and result, so each iteration starts from the one before and target
    // moves towards source.
    Peer(state, false, [](int, Plane& p) { cv::addWeighted(p.source, 0.25, p.target, 0.75, 0, p.target); });
}

void Arguments(benchmark::internal::Benchmark* b, std::initializer_list<int> radii, std::initializer_list<int> threads)
{
    for (const int size : {0, 1})
        for (const int bits : {12, 14})
            for (const int n : radii)
                for (const int all : threads)
                    b->Args({size, bits, n, all});
    // Wall time is needed because work on OpenCV's own threads would not show in the benchmark
    // thread's CPU time.
    b->ArgNames({"large", "bits", "n", "cvall"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Has to stand above the registrations, which read it during static initialisation in order of
// definition.
const int kAll = static_cast<int>(std::thread::hardware_concurrency());

// Ours on one thread and on one plane per thread.
void Radii(benchmark::internal::Benchmark* b)
{
    // The fourth argument is unused by our side; the 0 keeps the argument sets the same shape as
    // the peers'.
    Arguments(b, {1, 2, 5, 20}, {0});
}
void NoRadius(benchmark::internal::Benchmark* b)
{
    // Radius 0 is a placeholder, as the low-pass and its peer ignore n.
    Arguments(b, {0}, {0});
}
// OpenCV on one thread and with all of its own.
void PeerRadii(benchmark::internal::Benchmark* b)
{
    Arguments(b, {1, 2, 5, 20}, {0, 1});
}
void PeerNoRadius(benchmark::internal::Benchmark* b)
{
    Arguments(b, {0}, {0, 1});
}

}  // namespace

// Registers the benchmark twice, on one thread and on kAll; the caller's semicolon ends the second
// statement.
#define VYK_OURS(name, args) \
    BENCHMARK(name)->Apply(args)->Threads(1); \
    BENCHMARK(name)->Apply(args)->Threads(kAll)
// Peers stay on one benchmark thread, since their parallelism comes from OpenCV through the fourth
// argument.
#define VYK_PEER(name, args) BENCHMARK(name)->Apply(args)->Threads(1)

VYK_OURS(BM_SchnelleGaussMittelung, Radii);
VYK_OURS(BM_GaussFilter000, Radii);
VYK_PEER(BM_CvSepFilterBinomial, PeerRadii);
VYK_OURS(BM_SchnelleGaussMittelungBM, Radii);
VYK_PEER(BM_CvSepFilterBinomialColours, PeerRadii);
VYK_OURS(BM_SchnelleKastenMittelung, Radii);
VYK_PEER(BM_CvBoxFilter, PeerRadii);
VYK_OURS(BM_SchnelleKastenMittelungBM, Radii);
VYK_PEER(BM_CvBoxFilterColours, PeerRadii);
VYK_OURS(BM_SchnelleErosion, Radii);
VYK_PEER(BM_CvErode, PeerRadii);
VYK_OURS(BM_SchnelleDilatation, Radii);
VYK_PEER(BM_CvDilate, PeerRadii);
VYK_OURS(BM_BildTiefpass, NoRadius);
VYK_PEER(BM_CvAddWeighted, PeerNoRadius);

BENCHMARK_MAIN();
