// Measuring a 12 × 20 chart: the axis-grid and the quadrilateral-grid search on a 4080 × 3072
// Bayer image and the three-plane search on 2040 × 1536 planes, each over 240 windows, beside
// OpenCV's meanStdDev over the same regions (the Bayer sites through two-channel views of the
// even and the odd rows). The samples stay below 16384, where both must agree; the set-up reports
// the largest difference. The thread runs give every thread its own image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ColorCheckerTafelsuche.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace {

// The chart divides both image sizes without a remainder: 3072 / 12 = 256 rows and 4080 / 20 = 204
// columns per patch on the Bayer image, 128 and 102 on the planes. AxisGrid holds its pitch as
// literals, so new sizes here need new numbers there.
constexpr int kBayerRows = 3072, kBayerCols = 4080;
constexpr int kPlaneRows = 1536, kPlaneCols = 2040;
constexpr int kChartRows = 12, kChartCols = 20;

// plane is given the address of samples, so samples must keep its size after construction. The
// seed fixes the noise: two images of equal size and seed hold equal samples.
struct Image {
    Image(int rows, int cols, unsigned seed) : samples(static_cast<std::size_t>(rows) * cols)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> noise(-200, 200);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Patch numbers run down a chart column first, from 0 to 239: row 1 of column 1 is
                // 1 + 12 · 1 = 13. The product is taken before the integer division, since r /
                // rows alone would be 0 throughout.
                const int patch = (r * kChartRows / rows) + kChartRows * (c * kChartCols / cols);
                // The largest sample is 1000 + 50 · 239 + 300 · 2 + 200 = 13750 and the smallest
                // 1000 − 200 = 800, so the cast to 16 bits loses nothing. The term of 300 puts the
                // odd/odd sites 600 above the even/even ones, so mixing up these two sites would
                // show in the reported difference.
                samples[static_cast<std::size_t>(r) * cols + c] =
                    static_cast<uint16_t>(1000 + 50 * patch + 300 * ((r % 2) + (c % 2)) + noise(random));
            }
        plane.Init(rows, cols, samples.data());
    }
    std::vector<uint16_t> samples;
    CI2Matrix plane;
};

// The axis grid of the Bayer image: patches of 240 × 192 at a pitch of 256 × 204, so that every
// window starts on an even row and column and spans an even number of both.
ColorCheckerTafelsuche_Prm AxisGrid()
{
    ColorCheckerTafelsuche_Prm p;
    p.topRow = 8;
    p.bottomRow = 248;
    // The pitch is given through the second patch's edges: 264 − 8 = 256 rows here and 212 − 8 =
    // 204 columns below.
    p.nextTopRow = 264;
    p.patchesPerColumn = kChartRows;
    p.leftColumn = 8;
    p.rightColumn = 200;
    p.nextLeftColumn = 212;
    p.columns = kChartCols;
    p.bayerPhase = 0;
    return p;
}

// The quadrilateral grid through the patch centres of an image of rows × cols.
ColorTableSearch_Prm CentreGrid(int rows, int cols)
{
    // On the Bayer image the centres run from 128 to 2944 in rows and from 102 to 3978 in columns.
    // The half sizes are a sixth of the pitch, so a window covers about the middle third of its
    // patch.
    const double pitchRow = static_cast<double>(rows) / kChartRows, pitchCol = static_cast<double>(cols) / kChartCols;
    ColorTableSearch_Prm p;
    p.firstRowFirstRow = p.firstRowLastRow = pitchRow / 2;
    p.lastRowFirstRow = p.lastRowLastRow = rows - pitchRow / 2;
    p.firstRowFirstColumn = p.lastRowFirstColumn = pitchCol / 2;
    p.firstRowLastColumn = p.lastRowLastColumn = cols - pitchCol / 2;
    p.rows = kChartRows;
    p.patchesPerRow = kChartCols;
    p.halfHeight = pitchRow / 6;
    p.halfWidth = pitchCol / 6;
    p.bayerPhase = 0;
    return p;
}

// Half-open ranges, rows r0 … r1 − 1 and columns c0 … c1 − 1, as cv::Range takes them.
struct Window {
    int r0, r1, c0, c1;
};

std::vector<Window> AxisWindows()
{
    const ColorCheckerTafelsuche_Prm p = AxisGrid();
    const int h = p.bottomRow - p.topRow, w = p.rightColumn - p.leftColumn;
    std::vector<Window> windows;
    // The chart columns form the outer loop, so window k = i + 12 · j. The set-up compares window
    // k with result k of the axis search and relies on this order.
    for (int j = 0; j < p.columns; ++j)
        for (int i = 0; i < p.patchesPerColumn; ++i) {
            const int top = p.topRow + i * (p.nextTopRow - p.topRow);
            const int left = p.leftColumn + j * (p.nextLeftColumn - p.leftColumn);
            // The middle third of the patch: with h = 240 and w = 192 the first window is rows 88
            // … 167 and columns 72 … 135, that is 80 × 64 samples.
            windows.push_back({top + h / 3, top + 2 * h / 3, left + w / 3, left + 2 * w / 3});
        }
    return windows;
}

std::vector<Window> CentreWindows(int rows, int cols)
{
    const ColorTableSearch_Prm p = CentreGrid(rows, cols);
    std::vector<Window> windows;
    // Here the chart rows form the outer loop, k = 20 · i + j, the order in which the plane
    // benchmark reads the quadrilateral search's results.
    for (int i = 0; i < p.rows; ++i)
        for (int j = 0; j < p.patchesPerRow; ++j) {
            // Interpolating along one edge is enough because CentreGrid gives a rectangle, with
            // equal rows at both ends of an edge. A tilted grid would need all four corners.
            const double r = p.firstRowFirstRow + i * (p.lastRowFirstRow - p.firstRowFirstRow) / (p.rows - 1);
            const double c =
                p.firstRowFirstColumn + j * (p.firstRowLastColumn - p.firstRowFirstColumn) / (p.patchesPerRow - 1);
            // The casts cut off the fraction: on the planes the first centre is row 64 with a half
            // height of 21.33, so 42.67 becomes 42 and 85.33 becomes 85, a window of 43 rows.
            windows.push_back({static_cast<int>(r - p.halfHeight), static_cast<int>(r + p.halfHeight),
                               static_cast<int>(c - p.halfWidth), static_cast<int>(c + p.halfWidth)});
        }
    return windows;
}

// OpenCV's statistics of the origin and the diagonal Bayer sites of a window whose start lies on
// even rows and columns.
void PeerBayer(const Image& image, const Window& w, cv::Scalar (&mean)[2], cv::Scalar (&sigma)[2])
{
    const int cols = image.plane.cols;
    // An odd start moves back by one to keep the Bayer phase. The first centre window, rows 85 to
    // 170, becomes 84 to 170 and so 43 row pairs; the axis windows start on even sites and stay as
    // they are.
    const int r0 = w.r0 - w.r0 % 2, c0 = w.c0 - w.c0 % 2;
    const int pairs = (w.r1 - r0) / 2, pairCols = (w.c1 - c0) / 2;
    // cv::Mat takes a non-const pointer even for data that is just read, as meanStdDev does here.
    uint16_t* data = const_cast<uint16_t*>(image.samples.data());
    // A step of two image rows makes each view skip every other row. Two neighbouring samples form
    // one element, channel 0 from the even column and channel 1 from the odd one, so mean[0][0] is
    // the origin site and mean[1][1] the diagonal site.
    const std::size_t step = 2 * cols * sizeof(uint16_t);
    cv::Mat even(pairs, pairCols, CV_16UC2, data + static_cast<std::size_t>(r0) * cols + c0, step);
    cv::Mat odd(pairs, pairCols, CV_16UC2, data + static_cast<std::size_t>(r0 + 1) * cols + c0, step);
    cv::meanStdDev(even, mean[0], sigma[0]);
    cv::meanStdDev(odd, mean[1], sigma[1]);
}

Image& BayerImage()
{
    // Built on the first call and then kept, so the single-thread benchmarks share one image and
    // pay for filling it once.
    static Image image(kBayerRows, kBayerCols, 1);
    return image;
}

void BM_ColorCheckerTafelsuche(benchmark::State& state)
{
    // A single thread uses the shared image, and own shrinks to an unused 2 × 2. With several
    // threads each fills a full image from its own seed before its timed loop starts.
    const bool shared = state.threads() == 1;
    Image own(shared ? 2 : kBayerRows, shared ? 2 : kBayerCols, 2 + state.thread_index());
    Image& image = shared ? BayerImage() : own;
    ColorCheckerTafelsuche_Prm p = AxisGrid();
    FarbTripelVektor mean(240), sigma(240);
    if (shared) {
        ColorCheckerTafelsuche(&p, &image.plane, &mean, &sigma);
        const std::vector<Window> windows = AxisWindows();
        double largest = 0;
        for (std::size_t k = 0; k < windows.size(); ++k) {
            cv::Scalar m[2], s[2];
            PeerBayer(image, windows[k], m, s);
            // The origin site is compared with the first component and the diagonal site with the
            // third; the second component takes no part in this check.
            largest = std::max({largest, std::fabs(m[0][0] - mean[k].first), std::fabs(s[0][0] - sigma[k].first),
                                std::fabs(m[1][1] - mean[k].third), std::fabs(s[1][1] - sigma[k].third)});
        }
        state.counters["max_diff_to_peer"] = largest;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorCheckerTafelsuche(&p, &image.plane, &mean, &sigma));
}

void BM_BayerColorTableSearch(benchmark::State& state)
{
    Image& image = BayerImage();
    ColorTableSearch_Prm p = CentreGrid(kBayerRows, kBayerCols);
    FarbTripelVektor mean(240), sigma(240);
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorTableSearch(&p, &image.plane, &mean, &sigma));
}

void BM_PeerBayer(benchmark::State& state, bool axis)
{
    Image& image = BayerImage();
    // The windows are worked out before the loop, so the timing covers the views and the
    // statistics.
    const std::vector<Window> windows = axis ? AxisWindows() : CentreWindows(kBayerRows, kBayerCols);
    for (auto _ : state)
        for (const Window& w : windows) {
            cv::Scalar m[2], s[2];
            PeerBayer(image, w, m, s);
            benchmark::DoNotOptimize(m[0][0]);
        }
}

struct Planes {
    // The seeds differ, so the three planes share the patch levels but not the noise.
    Planes()
        : planes{Image(kPlaneRows, kPlaneCols, 4), Image(kPlaneRows, kPlaneCols, 5), Image(kPlaneRows, kPlaneCols, 6)}
    {}
    Image planes[3];
};

Planes& ThreePlanes()
{
    static Planes planes;
    return planes;
}

void BM_PlaneColorTableSearch(benchmark::State& state)
{
    Planes& planes = ThreePlanes();
    ColorTableSearch_Prm p = CentreGrid(kPlaneRows, kPlaneCols);
    FarbTripelVektor mean(240), sigma(240);
    // This untimed call fills mean and sigma for the comparison below, which looks at the first
    // plane and the first component.
    ColorTableSearch(&p, &planes.planes[0].plane, &planes.planes[1].plane, &planes.planes[2].plane, &mean, &sigma);
    const std::vector<Window> windows = CentreWindows(kPlaneRows, kPlaneCols);
    double largest = 0;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const Window& w = windows[k];
        cv::Mat plane(kPlaneRows, kPlaneCols, CV_16U, planes.planes[0].samples.data());
        cv::Scalar m, s;
        cv::meanStdDev(plane(cv::Range(w.r0, w.r1), cv::Range(w.c0, w.c1)), m, s);
        largest = std::max({largest, std::fabs(m[0] - mean[k].first), std::fabs(s[0] - sigma[k].first)});
    }
    state.counters["max_diff_to_peer"] = largest;
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorTableSearch(&p, &planes.planes[0].plane, &planes.planes[1].plane,
                                                  &planes.planes[2].plane, &mean, &sigma));
}

void BM_PeerPlanes(benchmark::State& state)
{
    Planes& planes = ThreePlanes();
    const std::vector<Window> windows = CentreWindows(kPlaneRows, kPlaneCols);
    for (auto _ : state)
        for (const Window& w : windows)
            for (Image& image : planes.planes) {
                // The header wraps the samples without copying them. One iteration makes 240 · 3 =
                // 720 calls of meanStdDev.
                cv::Mat plane(kPlaneRows, kPlaneCols, CV_16U, image.samples.data());
                cv::Scalar m, s;
                cv::meanStdDev(plane(cv::Range(w.r0, w.r1), cv::Range(w.c0, w.c1)), m, s);
                benchmark::DoNotOptimize(m[0]);
            }
}

int Threads()
{
    // hardware_concurrency may return 0 when the number is unknown; the benchmark needs at least
    // one thread.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

BENCHMARK(BM_ColorCheckerTafelsuche)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerBayer, axis_grid, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BayerColorTableSearch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerBayer, centre_grid, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneColorTableSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerPlanes)->Unit(benchmark::kMillisecond);
// Wall-clock time shows what running the threads side by side costs. On a machine with one
// hardware thread this run falls back to the shared image.
BENCHMARK(BM_ColorCheckerTafelsuche)->Threads(Threads())->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
