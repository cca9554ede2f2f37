// The algorithm object's centred amplitude spectrum (with its scaling) on 1024² and 4096²
// 14-bit images beside cv::dft (CV_64F, complex output) + cv::magnitude + the same scaling; its
// 16384-bin histogram of a 2048² image beside cv::calcHist; and its rectangle statistics beside
// cv::meanStdDev + cv::minMaxLoc. Ours on one thread; OpenCV with one thread and with all.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CBildInfo.h"
#include "imaging/base/CI2Matrix.h"

namespace {

// Each benchmark builds a random square image outside the timed loop, calls one operation on it
// repeatedly and hands the result to DoNotOptimize so that the work is kept. An Image owns its
// samples and offers them both as a CI2Matrix and, through Mat, as an OpenCV header, so both
// libraries read identical data. The spectrum peer has to rebuild centring and scaling from
// several OpenCV calls, and its intermediate images are allocated inside the loop and count
// towards its time. OpenCV runs set the global thread count first and restore the default last.
constexpr int kTop = 16383;

struct Image {
    // The cast comes first so that the product is formed in size_t. The fixed seed gives images of
    // equal size equal contents.
    explicit Image(int size) : samples(static_cast<std::size_t>(size) * size)
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(0, kTop);
        for (auto& value : samples)
            value = static_cast<uint16_t>(sample(random));
        matrix.Init(size, size, samples.data());
    }
    // Returns a header on the same samples without copying, valid only while this Image lives.
    cv::Mat Mat() { return cv::Mat(matrix.rows, matrix.cols, CV_16U, samples.data()); }

    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

std::unique_ptr<BildAlgorithmenInterface> NewObject()
{
    return std::unique_ptr<BildAlgorithmenInterface>(CreateBildAlgorithmenInterface(kTop));
}

// Arguments of the OpenCV runs: 1 for one thread, 0 for all.
void Threads(int64_t arg) { cv::setNumThreads(arg == 1 ? 1 : -1); }

void BM_BildAmplitudeZentriert(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Image in(size), out(size);
    const auto object = NewObject();
    for (auto _ : state) {
        object->BildAmplitudeZentriert(&in.matrix, &out.matrix, 0);
        benchmark::DoNotOptimize(out.samples.data());
    }
}

// The peer's spectrum of the mean-free image, its quadrants swapped and scaled as ours.
void BM_OpenCvDftAmplitude(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Threads(state.range(1));
    Image in(size);
    cv::Mat out(size, size, CV_16U);
    for (auto _ : state) {
        cv::Mat x;
        in.Mat().convertTo(x, CV_64F);
        // Removes the zero-frequency term, which would otherwise set the maximum and push the rest
        // towards zero in the scaling. For a 1024² image with a mean near 8191.5 it would be about
        // 8191.5 × 1048576, or 8.6e9.
        x -= cv::mean(x)[0];
        cv::Mat spectrum;
        // Complex output gives the full spectrum as two channels instead of OpenCV's packed real
        // format, so split yields the real and imaginary parts.
        cv::dft(x, spectrum, cv::DFT_COMPLEX_OUTPUT);
        cv::Mat planes[2];
        cv::split(spectrum, planes);
        cv::Mat amplitude;
        cv::magnitude(planes[0], planes[1], amplitude);
        // The four quadrants cover the image only when size is even, as the registered 1024 and
        // 4096 are.
        const int h = size / 2;
        cv::Mat swapped(size, size, CV_64F);
        // Rect takes x, y, width, height. Diagonally opposite quadrants change places, so at size
        // 1024 the zero frequency moves from (0, 0) to (512, 512). Writing to a second Mat avoids
        // overwriting a quadrant that is still to be read.
        amplitude(cv::Rect(0, 0, h, h)).copyTo(swapped(cv::Rect(h, h, h, h)));
        amplitude(cv::Rect(h, h, h, h)).copyTo(swapped(cv::Rect(0, 0, h, h)));
        amplitude(cv::Rect(h, 0, h, h)).copyTo(swapped(cv::Rect(0, h, h, h)));
        amplitude(cv::Rect(0, h, h, h)).copyTo(swapped(cv::Rect(h, 0, h, h)));
        double maximum = 0.0;
        cv::minMaxLoc(swapped, nullptr, &maximum);
        // The largest amplitude lands on 16383: with a maximum of 32766 the factor is 0.5 and an
        // amplitude of 1000 becomes 500. A spectrum of zeros takes factor 0, which avoids a
        // division by zero.
        swapped.convertTo(out, CV_16U, maximum > 0.0 ? 16383.0 / maximum : 0.0);
        benchmark::DoNotOptimize(out.data);
    }
    cv::setNumThreads(-1);
}

constexpr int kHistogramSize = 2048;
// One bin per possible sample value, kTop + 1 in all.
constexpr int kBins = 16384;

void BM_Histogramm(benchmark::State& state)
{
    Image in(kHistogramSize);
    const auto object = NewObject();
    std::vector<int> histogram(kBins);
    for (auto _ : state) {
        object->Histogramm(kBins - 1, &in.matrix, kBins, histogram.data(), 0);
        benchmark::DoNotOptimize(histogram.data());
    }
}

void BM_OpenCvCalcHist(benchmark::State& state)
{
    Threads(state.range(0));
    Image in(kHistogramSize);
    const cv::Mat mat = in.Mat();
    const int channels[] = {0};
    const int sizes[] = {kBins};
    // The upper limit is exclusive, so 16384 bins over 0 to 16384 are each one value wide and
    // 16383 falls in the last bin.
    const float range[] = {0.0F, static_cast<float>(kBins)};
    const float* ranges[] = {range};
    cv::Mat histogram;
    for (auto _ : state) {
        cv::calcHist(&mat, 1, channels, cv::Mat(), histogram, 1, sizes, ranges);
        benchmark::DoNotOptimize(histogram.data);
    }
    cv::setNumThreads(-1);
}

void BM_BereichsStatistik(benchmark::State& state)
{
    Image in(kHistogramSize);
    const auto object = NewObject();
    CBereich region;
    // The corners are first and last indices, 0 and 2047, so the region spans the whole image like
    // the peer's.
    region.Init(0, 0, kHistogramSize - 1, kHistogramSize - 1);
    CBildInfo info;
    for (auto _ : state) {
        object->BereichsStatistik(&region, &in.matrix, &info, 0);
        benchmark::DoNotOptimize(info.mean);
    }
}

void BM_OpenCvMeanStdDevMinMax(benchmark::State& state)
{
    Threads(state.range(0));
    Image in(kHistogramSize);
    const cv::Mat mat = in.Mat();
    for (auto _ : state) {
        cv::Scalar mean, deviation;
        cv::meanStdDev(mat, mean, deviation);
        double minimum = 0.0, maximum = 0.0;
        cv::Point at, atMaximum;
        cv::minMaxLoc(mat, &minimum, &maximum, &at, &atMaximum);
        // The sum has no meaning of its own; it ties the four results to one value that the
        // compiler must compute.
        benchmark::DoNotOptimize(mean[0] + deviation[0] + minimum + maximum);
    }
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_BildAmplitudeZentriert)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
// The first argument is the image size, the second the thread choice.
BENCHMARK(BM_OpenCvDftAmplitude)->Args({1024, 1})->Args({1024, 0})->Args({4096, 1})->Args({4096, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogramm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvCalcHist)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BereichsStatistik)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMeanStdDevMinMax)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
