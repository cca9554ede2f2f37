// The checkerboard filters on a 2048 × 1536 14-bit mosaic, one thread: the two-lattice filter in
// its plain and grouped forms with set 0 (green interpolation), the Bayer-lattice filter in its
// plain form with sets 0 and 1 and its fixed averaging form. Beside them the nearest OpenCV
// path: cv::filter2D with the white and the black 5 × 5 kernels, merged by a checkerboard mask
// (cv::Mat::copyTo), on one thread and on all. OpenCV mirrors the border otherwise, so the
// set-up checks the interior only.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/algorithms/SchachbrettFilter000.h"
#include "imaging/algorithms/SchachbrettFilter002.h"
#include "imaging/algorithms/SchachbrettFilter003.h"
#include "imaging/algorithms/SchachbrettFilter004.h"
#include "imaging/base/CI2Matrix.h"

namespace {

constexpr int kRows = 1536;
constexpr int kCols = 2048;

struct Mosaic {
    Mosaic() : source(kRows, kCols, CV_16UC1), target(kRows, kCols, CV_16UC1), black(kRows, kCols, CV_8UC1)
    {
        cv::setRNGSeed(11);
        cv::randu(source, 0, 16384);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCols; ++x) {
                black.at<uint8_t>(y, x) = (x + y) % 2 == 1 ? 255 : 0;
            }
        }
        input.Init(kRows, kCols, source.ptr<uint16_t>());
        output.Init(kRows, kCols, target.ptr<uint16_t>());
    }

    cv::Mat source;
    cv::Mat target;
    cv::Mat black;  // the black squares of phase 0
    CI2Matrix input;
    CI2Matrix output;
};

Mosaic& SharedMosaic()
{
    static Mosaic mosaic;
    return mosaic;
}

// The 5 × 5 correlation kernels of one class of the two-lattice filter's loaded table.
cv::Mat Kernel(int centre, const int* dx, const int* dy, const int* weights)
{
    cv::Mat kernel = cv::Mat::zeros(5, 5, CV_32F);
    kernel.at<float>(2, 2) = static_cast<float>(centre);
    for (int i = 0; i < SchachbrettFilter000::kTaps; ++i) {
        kernel.at<float>(dy[i] + 2, dx[i] + 2) += static_cast<float>(weights[i]);
    }
    return kernel;
}

struct OpenCvPath {
    explicit OpenCvPath(const SchachbrettFilter000& f)
        : whiteSums(Kernel(f.whiteCentre, f.whiteTemplateDx, f.whiteTemplateDy, f.whiteCoefficients)),
          blackSums(Kernel(f.blackCentre, f.blackTemplateDx, f.blackTemplateDy, f.blackCoefficients)),
          white(whiteSums / (1 << f.whiteShift)),
          black(blackSums / (1 << f.blackShift))
    {
    }

    // The timed path: both normalised passes into 16 bits, the black one merged by the mask.
    void Run(Mosaic& m)
    {
        cv::filter2D(m.source, m.target, CV_16U, white, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
        cv::filter2D(m.source, blackPlane, CV_16U, black, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
        blackPlane.copyTo(m.target, m.black);
    }

    cv::Mat whiteSums, blackSums, white, black, blackPlane;
};

// OpenCV's exact integer sums through the same shift and lower bound as ours, inner pixels.
void CheckAgainstOpenCv(const SchachbrettFilter000& f, const char* what)
{
    Mosaic& m = SharedMosaic();
    const OpenCvPath path(f);
    cv::Mat white, black;
    cv::filter2D(m.source, white, CV_32F, path.whiteSums, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    cv::filter2D(m.source, black, CV_32F, path.blackSums, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    for (int y = 2; y < kRows - 2; ++y) {
        for (int x = 2; x < kCols - 2; ++x) {
            const bool isWhite = (x + y) % 2 == 0;
            const int sum = static_cast<int>(isWhite ? white.at<float>(y, x) : black.at<float>(y, x));
            const int result = (sum >> (isWhite ? f.whiteShift : f.blackShift)) + (isWhite ? f.whiteAddend : f.blackAddend);
            if (static_cast<uint16_t>(result < 1 ? 0 : result) != m.target.at<uint16_t>(y, x)) {
                std::fprintf(stderr, "%s disagrees with OpenCV at (%d, %d)\n", what, x, y);
                std::abort();
            }
        }
    }
}

template <typename Filter>
void BM_TwoLattice(benchmark::State& state)
{
    Mosaic& m = SharedMosaic();
    Filter filter;
    filter.SetFilterKoeffizienten(0);
    filter.Filterung(0, &m.input, &m.output);
    static bool checked = false;
    if (!checked) {
        CheckAgainstOpenCv(filter, "two-lattice filter");
        checked = true;
    }
    for (auto _ : state) {
        filter.Filterung(0, &m.input, &m.output);
        benchmark::DoNotOptimize(m.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

template <typename Filter>
void BM_BayerLattice(benchmark::State& state)
{
    Mosaic& m = SharedMosaic();
    Filter filter;
    filter.SetFilterKoeffizienten(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        filter.Filterung(0, &m.input, &m.output);
        benchmark::DoNotOptimize(m.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_FixedAveraging004(benchmark::State& state)
{
    Mosaic& m = SharedMosaic();
    SchachbrettFilter004 filter;
    for (auto _ : state) {
        filter.Filterung(0, &m.input, &m.output);
        benchmark::DoNotOptimize(m.target.data);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

// range 0: 0 one thread, 1 all threads.
void BM_CvFilter2DMerged(benchmark::State& state)
{
    Mosaic& m = SharedMosaic();
    SchachbrettFilter000 table;
    table.SetFilterKoeffizienten(0);
    OpenCvPath path(table);
    cv::setNumThreads(state.range(0) == 0 ? 1 : cv::getNumberOfCPUs());
    for (auto _ : state) {
        path.Run(m);
        benchmark::DoNotOptimize(m.target.data);
    }
    cv::setNumThreads(1);
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

BENCHMARK_TEMPLATE(BM_TwoLattice, SchachbrettFilter000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TwoLattice, SchachbrettFilter003)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvFilter2DMerged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BayerLattice, SchachbrettFilter002)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedAveraging004)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
