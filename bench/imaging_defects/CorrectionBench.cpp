// The defect corrections on 2048 x 1536 Bayer frames of 12 and 14 bits (a smooth scene with 1 %
// noise, damaged in 1000 points, 10 full-height columns, 5 full-width rows, 5 full-height double
// columns and 20 clusters of 5-50 pixels): the chain BlemishKorrektur2, BlemishDSKorrektur000,
// BlemishClusterKorrektur3, BlemishClusterGlaettung2 and the chain BlemishKorrektur007,
// BlemishDSKorrektur004 and the two cluster steps, on one thread and with one set of objects per
// benchmark thread on its own frame; the noisy-pixel correction with 1000 and with 100000 marked
// pixels; beside OpenCV: a 3 x 3 median of each Bayer sub-plane copied into the defect pixels, and
// Telea inpainting (radius 3) of the cluster pixels of each sub-plane, with one OpenCV thread and
// with all. Counters: the RMSE in the repaired pixels against the undamaged frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CI4Matrix.h"
#include "imaging/defects/BlemishClusterKorrektur.h"
#include "imaging/defects/BlemishDSKorrektur.h"
#include "imaging/defects/BlemishKorrektur.h"
#include "imaging/defects/BlemishKorrektur2.h"
#include "imaging/defects/BlemishOffsetKorrektur.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

// Both dimensions are even, so each Bayer sub-plane is exactly 768 x 1024, which the halved loops
// of Split and Join rely on.
constexpr int kRows = 1536;
constexpr int kCols = 2048;

// Holds the undamaged reference, its spoiled copy, byte masks of the spoiled pixels and the defect
// map for the corrections. The order of placement matters: lines first, then clusters, then
// points, because Near sees only what Spoil has already marked.
struct Damage {
    // The generator is seeded with the bit count, so repeated runs of the program draw the same
    // frame. For 12 bits top is 4095, for 14 bits 16383.
    explicit Damage(int bits) : top((1 << bits) - 1), clean(Size()), damaged(Size()), defect(Size()), cluster(Size())
    {
        const double base = 0.45 * top;
        const double channel[4] = {1.0, 0.8, 0.8, 0.6};
        std::mt19937 random(static_cast<unsigned>(bits));
        std::normal_distribution<double> noise(0.0, 0.01);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const double scene = 1.0 + 0.3 * std::sin(c / 50.0) * std::cos(r / 70.0);
                // The index picks a gain within the 2 x 2 Bayer cell: 1.0 where row and column are
                // even, 0.6 where both are odd, 0.8 elsewhere. With 12 bits base is 1842.75 and
                // scene at most 1.3, so before noise no value exceeds about 2396 of 4095.
                const double v = base * channel[(r % 2) * 2 + c % 2] * scene * (1.0 + noise(random));
                clean[Index(r, c)] = static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, long(top)));
            }
        damaged = clean;
        for (int i = 0; i < 10; ++i) {
            map.columnCount = map.columnDefects.AddSpaltenDefekt(60 + 200 * i, 0, kRows - 1);
            for (int r = 0; r < kRows; ++r)
                Spoil(r, 60 + 200 * i, false);
        }
        for (int i = 0; i < 5; ++i) {
            // The pairs start at 110, 510, 910, 1310 and 1710, each 50 columns from the nearest
            // single column, so no two column defects touch.
            const int x = 110 + 400 * i;
            map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(x, 0, kRows - 1);
            map.rowCount = map.rowDefects.AddZeilenDefekt(150 + 300 * i, 0, kCols - 1);
            for (int r = 0; r < kRows; ++r) {
                Spoil(r, x, false);
                Spoil(r, x + 1, false);
            }
            // A row crosses all the columns, and the crossing pixels are spoiled twice. Spoil
            // computes from clean, so the second call writes the same value again.
            for (int c = 0; c < kCols; ++c)
                Spoil(150 + 300 * i, c, false);
        }
        std::uniform_int_distribution<int> row(20, kRows - 21), column(20, kCols - 21), size(2, 7);
        // The count returned by AddClusterDefekt drives the loop, so rejected boxes cost only
        // another draw.
        while (map.clusterCount < 20) {
            const int r0 = row(random), c0 = column(random), h = size(random), w = size(random);
            // With sides of 2 to 7 only a 2 x 2 box is rejected for its size, so a cluster holds 6
            // to 49 pixels. Near is asked about the box widened by 8 pixels on every side, which
            // keeps clusters apart from each other and from the lines.
            if (h * w < 5 || Near(r0 - 8, c0 - 8, h + 16, w + 16))
                continue;
            map.clusterCount = map.clusterDefects.AddClusterDefekt(r0, c0, h, w);
            for (int r = r0; r < r0 + h; ++r)
                for (int c = c0; c < c0 + w; ++c)
                    Spoil(r, c, true);
        }
        while (map.pointCount < 1000) {
            const int r = row(random), c = column(random);
            // The 9 x 9 box centred on the candidate leaves at least 4 undamaged pixels between a
            // point and any other defect. It also rejects a point drawn twice.
            if (Near(r - 4, c - 4, 9, 9))
                continue;
            map.pointCount = map.points.AddPunktDefekt(r, c);
            Spoil(r, c, false);
        }
    }

    static std::size_t Size() { return static_cast<std::size_t>(kRows) * kCols; }
    static std::size_t Index(int r, int c) { return static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c); }

    // Replaces a pixel by a bright or dark value in a checkerboard, so that a line or cluster
    // contains both kinds. In the 12-bit frame a clean 1800 becomes 4095 where r + c is even and
    // 600 where it is odd.
    void Spoil(int r, int c, bool inCluster)
    {
        damaged[Index(r, c)] = static_cast<std::uint16_t>((r + c) % 2 == 0 ? top : clean[Index(r, c)] / 3);
        defect[Index(r, c)] = 1;
        cluster[Index(r, c)] = inCluster ? 1 : 0;
    }
    // Whether the box touches a defect already placed.
    bool Near(int r0, int c0, int h, int w) const
    {
        // The box may reach over the frame's edge; clamping both ends keeps Index inside the
        // masks.
        for (int r = std::max(r0, 0); r < std::min(r0 + h, kRows); ++r)
            for (int c = std::max(c0, 0); c < std::min(c0 + w, kCols); ++c)
                if (defect[Index(r, c)] != 0)
                    return true;
        return false;
    }

    // The RMSE against the undamaged frame over the pixels that mask marks.
    double Rmse(const std::vector<std::uint16_t>& repaired, const std::vector<std::uint8_t>& mask) const
    {
        double sum = 0.0;
        long n = 0;
        for (std::size_t i = 0; i < Size(); ++i)
            if (mask[i] != 0) {
                const double d = double(repaired[i]) - double(clean[i]);
                sum += d * d;
                ++n;
            }
        return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
    }

    int top;
    std::vector<std::uint16_t> clean, damaged;
    std::vector<std::uint8_t> defect, cluster;
    CBlemishPixel2 map;
};

// Both frames are built on the first call, whichever is asked for. Initialisation of function
// statics is thread-safe, so benchmark threads may call this at once; they share the result
// read-only and copy what they change.
const Damage& Frame(int bits)
{
    static const Damage twelve(12), fourteen(14);
    return bits == 12 ? twelve : fourteen;
}

// The objects of one chain, configured for the frame's largest value.
template <class Points, class Pairs>
struct Chain {
    explicit Chain(int top)
    {
        points.upperLimit = top;
        pairs.upperLimit = top;
        clusters.upperLimit = top;
    }
    // The order is fixed: points, pairs, clusters, then smoothing, each step working on the image
    // the previous one left. The arguments are not const, so concurrent callers need their own
    // image and map.
    void Run(CI2Matrix& image, CBlemishPixel2& map)
    {
        points.Korrektur(&image, &map);
        pairs.Korrektur(&image, &map);
        clusters.Korrektur(&image, &map);
        smoothing.Glaettung(&image, &map);
    }
    Points points;
    Pairs pairs;
    BlemishClusterKorrektur3 clusters;
    BlemishClusterGlaettung2 smoothing;
};

using Chain504 = Chain<BlemishKorrektur2, BlemishDSKorrektur000>;
using Chain509 = Chain<BlemishKorrektur007, BlemishDSKorrektur004>;

template <class C>
void BM_Chain(benchmark::State& state)
{
    const Damage& frame = Frame(static_cast<int>(state.range(0)));
    CBlemishPixel2 map = frame.map;
    std::vector<std::uint16_t> own = frame.damaged;
    CI2Matrix image;
    // The matrix works on the storage of own, which is why Rmse can read the result from own
    // afterwards. The vector must not be resized while image is in use.
    image.Init(kRows, kCols, own.data());
    C chain(frame.top);
    // One pass over the freshly damaged frame, outside the timing, supplies the rmse counter,
    // which therefore does not depend on the number of iterations.
    chain.Run(image, map);
    const double rmse = frame.Rmse(own, frame.defect);
    for (auto _ : state) {
        chain.Run(image, map);
        benchmark::DoNotOptimize(own.data());
    }
    // Counters of several threads are summed by default; kAvgThreads reports the mean, so the
    // value stays comparable with the single-threaded run.
    state.counters["rmse"] = benchmark::Counter(rmse, benchmark::Counter::kAvgThreads);
    state.counters["rmse_clusters"] = benchmark::Counter(frame.Rmse(own, frame.cluster), benchmark::Counter::kAvgThreads);
}

void BM_NoisyPixels(benchmark::State& state)
{
    const Damage& frame = Frame(14);
    std::vector<std::uint16_t> own = frame.damaged;
    CI2Matrix image;
    image.Init(kRows, kCols, own.data());
    CI4Matrix mask;
    // One bit per pixel in 32-bit words: 64 words cover 2048 columns, and the 65th of each row
    // gets no mark.
    mask.Create(kRows, kCols / 32 + 1);
    mask.Reset();
    std::mt19937 random(1);
    std::uniform_int_distribution<int> row(0, kRows - 1), column(0, kCols - 1);
    // Only newly set bits are counted, so a pixel drawn twice does not reduce the number of marks.
    // 100000 marks are about 3.2 % of the frame.
    for (int marked = 0; marked < state.range(0);) {
        const int r = row(random), c = column(random);
        // Column 70 lies in word 2 of its row, bit 6. The unsigned view keeps the shift into bit
        // 31 well defined.
        std::uint32_t& word = reinterpret_cast<std::uint32_t*>(mask.data)[r * mask.cols + c / 32];
        if ((word >> (c % 32) & 1u) == 0) {
            word |= 1u << (c % 32);
            ++marked;
        }
    }
    BlemishOffsetKorrektur000 correction(frame.top, 50);
    for (auto _ : state) {
        correction.Korrektur(&image, &mask);
        benchmark::DoNotOptimize(own.data());
    }
}

// The four sub-planes of a mosaic, or the mosaic from them.
void Split(const std::vector<std::uint16_t>& mosaic, cv::Mat planes[4], int type)
{
    for (int k = 0; k < 4; ++k) {
        planes[k].create(kRows / 2, kCols / 2, type);
        for (int r = 0; r < kRows / 2; ++r)
            for (int c = 0; c < kCols / 2; ++c) {
                // Plane k takes row offset k / 2 and column offset k % 2. Mosaic sample (5, 8)
                // thus goes to plane 2 at (2, 4), and Join inverts the same mapping.
                const std::uint16_t v = mosaic[Damage::Index(2 * r + k / 2, 2 * c + k % 2)];
                if (type == CV_16UC1)
                    planes[k].at<std::uint16_t>(r, c) = v;
                else
                    planes[k].at<std::uint8_t>(r, c) = v != 0 ? 255 : 0;
            }
    }
}

// The planes must hold 16-bit samples at half the mosaic's size, since at<std::uint16_t> does not
// convert.
std::vector<std::uint16_t> Join(const cv::Mat planes[4])
{
    std::vector<std::uint16_t> mosaic(Damage::Size());
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < kRows / 2; ++r)
            for (int c = 0; c < kCols / 2; ++c)
                mosaic[Damage::Index(2 * r + k / 2, 2 * c + k % 2)] = planes[k].at<std::uint16_t>(r, c);
    return mosaic;
}

// Split reads 16-bit samples, so the byte masks are widened first; the marks 0 and 1 keep their
// values.
std::vector<std::uint16_t> Widened(const std::vector<std::uint8_t>& mask)
{
    return {mask.begin(), mask.end()};
}

void BM_OpenCvMedian(benchmark::State& state)
{
    const Damage& frame = Frame(static_cast<int>(state.range(0)));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    cv::Mat damaged[4], masks[4], planes[4], median;
    Split(frame.damaged, damaged, CV_16UC1);
    Split(Widened(frame.defect), masks, CV_8UC1);
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            // The damaged plane is restored in every iteration, inside the timing, because the
            // repair below writes into planes.
            damaged[k].copyTo(planes[k]);
            // Within a sub-plane a damaged column, even one of a pair, is a single column: 110 and
            // 111 go to different planes. Away from other defects it spoils 3 of the 9 samples,
            // which the median can outvote.
            cv::medianBlur(planes[k], median, 3);
            // The mask limits the copy to defect pixels; all others keep their original samples.
            median.copyTo(planes[k], masks[k]);
        }
        benchmark::DoNotOptimize(planes[3].data);
    }
    state.counters["rmse"] = frame.Rmse(Join(planes), frame.defect);
    // The thread count is a process-wide setting of OpenCV; a negative value brings back its
    // default for the benchmarks that follow.
    cv::setNumThreads(-1);
}

void BM_OpenCvInpaint(benchmark::State& state)
{
    const Damage& frame = Frame(static_cast<int>(state.range(0)));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    cv::Mat damaged[4], masks[4], planes[4];
    Split(frame.damaged, damaged, CV_16UC1);
    Split(Widened(frame.cluster), masks, CV_8UC1);
    for (auto _ : state) {
        // Source and target are separate, so each iteration starts from the damaged plane without
        // a copy. Only cluster pixels are masked; lines and points remain in the source, and the
        // error is measured over the clusters alone.
        for (int k = 0; k < 4; ++k)
            cv::inpaint(damaged[k], masks[k], planes[k], 3, cv::INPAINT_TELEA);
        benchmark::DoNotOptimize(planes[3].data);
    }
    state.counters["rmse_clusters"] = frame.Rmse(Join(planes), frame.cluster);
    cv::setNumThreads(-1);
}

// hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1. The
// constant must stand above the registrations that use it, as initialisation runs in order of
// definition.
const int kThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

}  // namespace

BENCHMARK_TEMPLATE(BM_Chain, Chain504)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Chain, Chain504)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Chain, Chain509)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Chain, Chain509)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoisyPixels)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoisyPixels)->Arg(100000)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
// The arguments are the bit depth and OpenCV's thread count, with -1 for its default. Wall-clock
// time is needed here, since the CPU time of the calling thread leaves out OpenCV's workers.
BENCHMARK(BM_OpenCvMedian)->Args({12, 1})->Args({14, 1})->Args({14, -1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvInpaint)->Args({12, 1})->Args({14, 1})->Args({14, -1})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
