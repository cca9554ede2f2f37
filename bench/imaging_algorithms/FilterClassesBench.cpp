// The median, asymmetric box, doubling, Hough and clustering classes, single-threaded, beside
// OpenCV's counterparts with one thread and with all of them (argument 0: one thread, 1: all).
// Each peer is checked against ours once where the two compute the same thing.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/algorithms/AKastenFilter000.h"
#include "imaging/algorithms/BildVerdopplung.h"
#include "imaging/algorithms/HoughTransformation000.h"
#include "imaging/algorithms/MedianFilter000.h"
#include "imaging/algorithms/PixelClusterung000.h"
#include "imaging/base/CI2Matrix.h"

namespace {

struct Image {
    // The matrix works on the memory of samples, so a filter's output is read from the vector.
    // Moving an Image hands over the same heap buffer, which lets Scene and Marked return one by
    // value; resizing samples would break the link.
    Image(int rows, int cols) : samples(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))
    {
        matrix.Init(rows, cols, samples.data());
    }
    // A header over the same samples, without a copy and with gapless rows. It must not outlive
    // the Image.
    cv::Mat Mat() { return {matrix.rows, matrix.cols, CV_16UC1, samples.data()}; }

    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// A smooth 14-bit scene with noise.
Image Scene(int rows, int cols)
{
    Image image(rows, cols);
    // The fixed seed gives all benchmarks of one size the same scene, so ours and OpenCV's work on
    // identical data.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 60.0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const double value = 6000 + 3000 * std::sin(x * 0.01) * std::cos(y * 0.013) + noise(random);
            // Without noise the values lie between 3000 and 9000. The clamp keeps the conversion
            // to 16 bits defined whatever the noise draws.
            image.samples[static_cast<std::size_t>(y) * cols + x] = static_cast<uint16_t>(std::clamp(value, 0.0, 16383.0));
        }
    return image;
}

// Samples of `percent` % density set to `value`, the others 0.
Image Marked(int rows, int cols, int percent, uint16_t value, unsigned seed)
{
    Image image(rows, cols);
    std::mt19937 random(seed);
    // Both ends are included, which makes 100 equally likely values. With percent 5 the draws 0 to
    // 4 set a sample, so the density is met on average and not exactly.
    std::uniform_int_distribution<int> draw(0, 99);
    for (uint16_t& s : image.samples)
        s = draw(random) < percent ? value : 0;
    return image;
}

// OpenCV on one thread when the benchmark's argument `index` is 0, else on all of them.
void Threads(benchmark::State& state, int index) { cv::setNumThreads(state.range(index) == 0 ? 1 : -1); }

void SetPixelRate(benchmark::State& state, const CI2Matrix& image)
{
    // kIsRate divides the total by the elapsed time. A 2048 × 1536 image counts as 3.145728 Mpix,
    // so 100 iterations in one second report about 315. Converting to double first keeps the
    // product from overflowing.
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * image.rows * image.cols / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_MedianFilter000(benchmark::State& state)
{
    Image src = Scene(1536, 2048), dst(1536, 2048);
    MedianFilter000 median;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        median.MedianBerechnung(n, &src.matrix, &dst.matrix);
        benchmark::DoNotOptimize(dst.samples.data());
    }
    SetPixelRate(state, src.matrix);
}

// Arguments: n (ksize 2n + 1), threads.
void BM_CvMedianBlur(benchmark::State& state)
{
    Threads(state, 1);
    Image src = Scene(1536, 2048);
    cv::Mat dst;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        cv::medianBlur(src.Mat(), dst, 2 * n + 1);
        benchmark::DoNotOptimize(dst.data);
    }
    // The inner samples agree; OpenCV also filters the border.
    Image ours(1536, 2048);
    // Runs after the timed loop and compares with the dst of its last iteration.
    MedianFilter000().MedianBerechnung(n, &src.matrix, &ours.matrix);
    // Leaves out n pixels on every side, where the window would reach over the edge; for n = 2 the
    // compared area is 2044 × 1532.
    const cv::Rect inner(n, n, 2048 - 2 * n, 1536 - 2 * n);
    // The infinity norm is the largest absolute difference, so a single deviating sample fails the
    // run.
    if (cv::norm(dst(inner), ours.Mat()(inner), cv::NORM_INF) != 0)
        state.SkipWithError("the medians differ");
    SetPixelRate(state, src.matrix);
}

// The median by a partial sort of every window: the plain reference for windows OpenCV's
// 16-bit median does not take.
void BM_SortedMedian(benchmark::State& state)
{
    Image src = Scene(1536, 2048), dst(1536, 2048);
    const int n = static_cast<int>(state.range(0));
    // Reused for every window: clear keeps the capacity, so allocations stop once the first window
    // has been filled.
    std::vector<uint16_t> window;
    for (auto _ : state) {
        // The bounds keep the whole window inside the image, so no border rule is needed and the
        // outer n samples of dst stay 0.
        for (int y = n; y < 1536 - n; ++y)
            for (int x = n; x < 2048 - n; ++x) {
                window.clear();
                for (int dy = -n; dy <= n; ++dy)
                    for (int dx = -n; dx <= n; ++dx)
                        window.push_back(src.samples[static_cast<std::size_t>(y + dy) * 2048 + x + dx]);
                // The window has an odd number of samples, so one is the exact middle: index 60 of
                // 121 for n = 5. The iterator is taken after filling, because push_back may move
                // the storage.
                const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
                // Places just the middle element correctly, which costs less than sorting the
                // whole window.
                std::nth_element(window.begin(), middle, window.end());
                dst.samples[static_cast<std::size_t>(y) * 2048 + x] = *middle;
            }
        benchmark::DoNotOptimize(dst.samples.data());
    }
    SetPixelRate(state, src.matrix);
}

void BM_AKastenFilter000(benchmark::State& state)
{
    Image src = Scene(1536, 2048), dst(1536, 2048);
    AKastenFilter000 box;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        box.KastenMittelung(n, &src.matrix, &dst.matrix);
        benchmark::DoNotOptimize(dst.samples.data());
    }
    SetPixelRate(state, src.matrix);
}

// boxFilter with ksize 2n, anchor n − 1 and the edge repeated is the same mean; its sums
// (normalize false) divided here by (2n)² match ours exactly.
void BM_CvBoxFilter(benchmark::State& state)
{
    Threads(state, 1);
    Image src = Scene(1536, 2048);
    const int n = static_cast<int>(state.range(0));
    cv::Mat dst;
    for (auto _ : state) {
        // An even window has no centre. With anchor n − 1 it reaches from x − (n − 1) to x + n, so
        // n = 2 averages columns x − 1 to x + 2.
        cv::boxFilter(src.Mat(), dst, -1, {2 * n, 2 * n}, {n - 1, n - 1}, true, cv::BORDER_REFLECT);
        benchmark::DoNotOptimize(dst.data);
    }
    cv::Mat sums;
    // Repeats the filter untimed without normalising, since the rounded means in dst could differ
    // from ours by one.
    cv::boxFilter(src.Mat(), sums, CV_32S, {2 * n, 2 * n}, {n - 1, n - 1}, false, cv::BORDER_REFLECT);
    Image ours(1536, 2048);
    AKastenFilter000().KastenMittelung(n, &src.matrix, &ours.matrix);
    // Truncating division (cv::Mat's own rounds).
    bool same = true;
    // The divisor 4 · n · n is the window area (2n)², 16 for n = 2. The flag ends the comparison
    // after the first row with a difference.
    for (int y = 0; y < 1536 && same; ++y)
        for (int x = 0; x < 2048; ++x)
            same = same && sums.at<int>(y, x) / (4 * n * n) == ours.samples[static_cast<std::size_t>(y) * 2048 + x];
    if (!same)
        state.SkipWithError("the box sums differ");
    SetPixelRate(state, src.matrix);
}

// Argument: 0 BildVerdopplungBilinear, 1 BildVerdopplung000, 2 BildVerdopplung001.
void BM_Verdopplung(benchmark::State& state)
{
    Image src = Scene(768, 1024), dst(1536, 2048);
    // Both objects exist for every argument, outside the timed loop; the switch inside costs next
    // to nothing beside a doubling.
    BildVerdopplung000 sharpened;
    BildVerdopplung001 resharpened;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: BildVerdopplungBilinear(&src.matrix, &dst.matrix); break;
        // 16383 is also the largest value Scene produces.
        case 1: sharpened.Verdopplung(16383, &src.matrix, &dst.matrix); break;
        default: resharpened.Verdopplung(16383, &src.matrix, &dst.matrix); break;
        }
        benchmark::DoNotOptimize(dst.samples.data());
    }
    // The rate counts output pixels, four per source pixel, as BM_CvDoubling does, so the two can
    // be compared.
    SetPixelRate(state, dst.matrix);
}

// Arguments: 0 resize INTER_LINEAR × 2, 1 pyrUp; threads.
void BM_CvDoubling(benchmark::State& state)
{
    Threads(state, 1);
    Image src = Scene(768, 1024);
    cv::Mat dst;
    for (auto _ : state) {
        // With both scale factors 0, resize derives them from the target size, here 2 in each
        // direction. pyrUp smooths with its own kernel, so its samples differ from the linear
        // ones.
        if (state.range(0) == 0)
            cv::resize(src.Mat(), dst, {2048, 1536}, 0, 0, cv::INTER_LINEAR);
        else
            cv::pyrUp(src.Mat(), dst, {2048, 1536});
        benchmark::DoNotOptimize(dst.data);
    }
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2048 * 1536 / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_Hough(benchmark::State& state)
{
    // Size, density and seed are the same as in BM_CvHoughLines, so both vote with the same edge
    // pixels.
    Image edges = Marked(1536, 2048, 5, 1, 3);
    Image votes(256, 2534);
    HoughTransformation000 hough;
    const int set[2] = {256, 16};
    hough.SetParameter(set, nullptr);
    for (auto _ : state) {
        hough.BerechnungGeradenVotivmatrix(-1, &edges.matrix, &votes.matrix);
        benchmark::DoNotOptimize(votes.samples.data());
    }
    // Counts pixels of the edge image, not cells of the vote matrix, to match the rate of
    // BM_CvHoughLines.
    SetPixelRate(state, edges.matrix);
}

// 256 directions, 1-pixel distance bins; the threshold keeps OpenCV's line list short.
void BM_CvHoughLines(benchmark::State& state)
{
    Threads(state, 0);
    Image edges = Marked(1536, 2048, 5, 1, 3);
    cv::Mat bytes;
    // HoughLines takes 8-bit images and treats nonzero as an edge; the scale turns 1 into 255. The
    // conversion is not timed.
    edges.Mat().convertTo(bytes, CV_8U, 255);
    std::vector<cv::Vec2f> lines;
    for (auto _ : state) {
        cv::HoughLines(bytes, lines, 1, CV_PI / 256, 400);
        benchmark::DoNotOptimize(lines.data());
    }
    SetPixelRate(state, edges.matrix);
}

void BM_PixelClusterung000(benchmark::State& state)
{
    // Density and seed match BM_CvConnectedComponents, so both label the same image.
    Image src = Marked(2048, 2048, 50, 1, 5), labels(2048, 2048);
    PixelClusterung000 clustering(1 << 20);
    for (auto _ : state) {
        clustering.Clusterung(0, &src.matrix, &labels.matrix);
        benchmark::DoNotOptimize(labels.samples.data());
    }
    SetPixelRate(state, src.matrix);
}

void BM_CvConnectedComponents(benchmark::State& state)
{
    Threads(state, 0);
    Image src = Marked(2048, 2048, 50, 1, 5);
    cv::Mat bytes, labels;
    // No scaling is needed, as connectedComponents counts every nonzero pixel as foreground.
    src.Mat().convertTo(bytes, CV_8U);
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::connectedComponents(bytes, labels, 8, CV_32S));
    // On a 512² image of 20 % density both count the same regions.
    Image small = Marked(512, 512, 20, 1, 9), ours(512, 512);
    PixelClusterung000 clustering(1 << 16);
    // About 52,000 of the 262,144 samples are marked, so even one region per sample would fit the
    // 16-bit labels.
    clustering.Clusterung(0, &small.matrix, &ours.matrix);
    cv::Mat smallBytes, smallLabels;
    small.Mat().convertTo(smallBytes, CV_8U);
    // OpenCV counts the background as label 0, hence the subtraction.
    const int regions = cv::connectedComponents(smallBytes, smallLabels, 8, CV_32S) - 1;
    double largest = 0;
    // The largest label stands for the number of regions, which holds as long as the labels run
    // from 1 without gaps.
    cv::minMaxLoc(ours.Mat(), nullptr, &largest);
    if (static_cast<int>(largest) != regions)
        state.SkipWithError("the region counts differ");
    state.counters["regions512"] = regions;
    SetPixelRate(state, src.matrix);
}

// n = 1, 2 and 5 are windows of 3, 5 and 11. The first two have their counterpart in
// BM_CvMedianBlur, the last in BM_SortedMedian.
BENCHMARK(BM_MedianFilter000)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
// Each pair is n and the thread choice. Wall time is used because CPU time of the calling thread
// would miss the work of OpenCV's other threads.
BENCHMARK(BM_CvMedianBlur)->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortedMedian)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AKastenFilter000)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvBoxFilter)->Args({2, 0})->Args({2, 1})->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Verdopplung)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvDoubling)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hough)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvHoughLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixelClusterung000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvConnectedComponents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
