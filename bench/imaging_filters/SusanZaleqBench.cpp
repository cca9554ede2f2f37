// The SUSAN filter (WorkCI, r = 3, and WorkBM) and the edge-preserving filter (span 5, mask
// modes 0 and 2 and region growing, each with and without the four-direction gradient) on a
// 2048 x 1536 14-bit scene with noise, beside OpenCV's bilateral filter with the same two
// Gaussians (sigmaColor = t / sqrt 2, sigmaSpace = s / sqrt 2, d = 7; four quarter planes for
// the mosaic), its 5 x 5 median and its non-local means, on one thread and on all. Each
// reports the PSNR against the clean scene; "all threads" runs of ours filter one horizontal
// band per thread with an object of its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "bench/imaging_filters/NoisyScene.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/CNoisefilterSUSAN.h"
#include "imaging/filters/CNoisefilterZALEQ.h"

namespace {

using bench::kCols;
using bench::kRows;
using bench::Scene;

constexpr double kThreshold = 350.0;
constexpr double kSigma = 1.99;  // radius 3

int Threads(const benchmark::State& state)
{
    return state.range(0) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
}

CBereich_Offset Region(int firstRow, int lastRow)
{
    CBereich_Offset region;
    region.Init2(0, firstRow, kCols - 1, lastRow, 0);
    return region;
}

// Runs filter(region, in, out) over bands of the plane, one per thread (bands of even height
// so mosaic sites stay in place), each with its own filter object.
template <typename Filter, typename Run>
void Banded(int threads, const cv::Mat& input, cv::Mat& output, Run run)
{
    const int band = ((kRows + threads - 1) / threads + 1) & ~1;
    const auto filterBand = [&](int first, int last) {
        Filter filter;
        CI2Matrix in;
        in.Init(kRows, kCols, const_cast<uint16_t*>(input.ptr<uint16_t>()));
        CI2Matrix out;
        out.Init(last - first + 1, kCols, output.ptr<uint16_t>(first));
        CBereich_Offset region = Region(first, last);
        run(filter, &region, &in, &out);
    };
    if (threads == 1) {
        filterBand(0, kRows - 1);  // on the benchmark's own thread, like the peers
        return;
    }
    std::vector<std::thread> workers;
    for (int first = 0; first < kRows; first += band) {
        workers.emplace_back(filterBand, first, std::min(kRows, first + band) - 1);
    }
    for (std::thread& t : workers) {
        t.join();
    }
}

void Report(benchmark::State& state, const cv::Mat& result)
{
    state.counters["PSNR"] = Scene().Psnr(result);
    state.counters["noisy_PSNR"] = Scene().Psnr(Scene().noisy);
}

// WorkCI (0) or WorkBM (1).
void BM_Susan(benchmark::State& state)
{
    cv::Mat out(kRows, kCols, CV_16UC1);
    const int threads = Threads(state);
    const auto work = state.range(1) == 0 ? &CNoisefilterSUSAN::WorkCI : &CNoisefilterSUSAN::WorkBM;
    for (auto _ : state) {
        Banded<CNoisefilterSUSAN>(threads, Scene().noisy, out, [work](CNoisefilterSUSAN& f, CBereich_Offset* r, CI2Matrix* i, CI2Matrix* o) {
            (f.*work)(r, i, o);
        });
    }
    Report(state, out);
}

// Mask mode 0, 2 or region growing (1), Sobel off or on; the counters give the share of
// pixels decided by the connected mean (mode 2) or grown from scratch near edges.
void BM_Zaleq(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(1));
    const bool sobel = state.range(2) != 0;
    cv::Mat out(kRows, kCols, CV_16UC1);
    const int threads = Threads(state);
    for (auto _ : state) {
        Banded<CNoisefilterZALEQ>(threads, Scene().noisy, out, [&](CNoisefilterZALEQ& f, CBereich_Offset* r, CI2Matrix* i, CI2Matrix* o) {
            f.SetModeMask(mode);
            f.SetModeSobel(sobel);
            f.Work(r, i, o);
        });
    }
    Report(state, out);
    // Which decision each pixel took, from one whole-plane run's maps.
    CNoisefilterZALEQ filter;
    filter.SetModeMask(mode);
    filter.SetModeSobel(sobel);
    cv::Mat in = Scene().noisy.clone();
    cv::Mat whole(kRows, kCols, CV_16UC1);
    CI2Matrix inView, outView;
    inView.Init(kRows, kCols, in.ptr<uint16_t>());
    outView.Init(kRows, kCols, whole.ptr<uint16_t>());
    filter.SetInputOutput(&inView, &outView);
    filter.Work();
    const CI2Matrix smooth = filter.SmoothedEdgeMap();
    const CI2Matrix flat = filter.FlatMap();
    double nearEdge = 0, connected = 0;
    for (int k = 0; k < kRows * kCols; ++k) {
        if (smooth.data[k] != 0) {
            ++nearEdge;
            connected += flat.data[k] != 0 ? 1 : 0;
        }
    }
    state.counters["near_edge_share"] = nearEdge / (static_cast<double>(kRows) * kCols);
    state.counters["connected_share"] = connected / (static_cast<double>(kRows) * kCols);
}

void BM_CvBilateral(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat in, out;
    Scene().noisy.convertTo(in, CV_32F);
    const double sigmaColor = kThreshold / std::sqrt(2.0);
    const double sigmaSpace = kSigma / std::sqrt(2.0);
    for (auto _ : state) {
        cv::bilateralFilter(in, out, 7, sigmaColor, sigmaSpace, cv::BORDER_REFLECT);
    }
    cv::Mat result;
    out.convertTo(result, CV_16U);
    Report(state, result);
    cv::setNumThreads(-1);
}

// The four colour sites of the mosaic as quarter planes: the same work as WorkBM.
void BM_CvBilateralQuarters(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat in;
    Scene().noisy.convertTo(in, CV_32F);
    cv::Mat quarters[4], outs[4];
    for (int p = 0; p < 4; ++p) {
        quarters[p].create(kRows / 2, kCols / 2, CV_32F);
        for (int y = 0; y < kRows / 2; ++y) {
            for (int x = 0; x < kCols / 2; ++x) {
                quarters[p].at<float>(y, x) = in.at<float>(2 * y + p / 2, 2 * x + p % 2);
            }
        }
    }
    const double sigmaColor = kThreshold / std::sqrt(2.0);
    // Distances on a site plane are half those on the mosaic.
    const double sigmaSpace = kSigma / 2 / std::sqrt(2.0);
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            cv::bilateralFilter(quarters[p], outs[p], 7, sigmaColor, sigmaSpace, cv::BORDER_REFLECT);
        }
    }
    cv::Mat result(kRows, kCols, CV_16UC1);
    for (int p = 0; p < 4; ++p) {
        for (int y = 0; y < kRows / 2; ++y) {
            for (int x = 0; x < kCols / 2; ++x) {
                result.at<uint16_t>(2 * y + p / 2, 2 * x + p % 2) = cv::saturate_cast<uint16_t>(outs[p].at<float>(y, x));
            }
        }
    }
    Report(state, result);
    cv::setNumThreads(-1);
}

void BM_CvMedian5(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out;
    for (auto _ : state) {
        cv::medianBlur(Scene().noisy, out, 5);
    }
    Report(state, out);
    cv::setNumThreads(-1);
}

void BM_CvNonLocalMeans(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat out;
    const std::vector<float> h = {350.0f};
    for (auto _ : state) {
        cv::fastNlMeansDenoising(Scene().noisy, out, h, 7, 21, cv::NORM_L1);
    }
    Report(state, out);
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_Susan)
    ->ArgNames({"all_threads", "mosaic"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvBilateral)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvBilateralQuarters)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Zaleq)
    ->ArgNames({"all_threads", "mode", "sobel"})
    ->ArgsProduct({{0, 1}, {0, 2, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvMedian5)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvNonLocalMeans)->ArgName("all_threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
