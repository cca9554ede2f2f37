// The half- and quarter-size RGB images, the subsampling, the Bayer histogram and the 16- to
// 8-bit conversion on 2048 × 1536 mosaics of 12- and 14-bit samples, one thread, beside OpenCV:
// bilinear demosaicing followed by an area resize to the same output size, a nearest-neighbour
// resize, calcHist on the three colour planes taken out beforehand, and convertTo; then on all
// threads, one mosaic per thread (OpenCV kept to one thread per call). Argument: bits.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/base/BayerEbenen.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBildmatrixConvertierung.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/Histogramm2.h"

namespace {

// Each benchmark fetches a cached random mosaic for its bit width and thread, prepares its output
// buffers and then times one conversion. MosaicOf gives every benchmark thread a mosaic of its
// own, so the threads share no image data while timing. The OpenCV peers set the library to one
// thread per call, which leaves all parallelism to the benchmark threads. Bits registers the same
// widths and thread counts for all of them, so each operation can be read against its peer. Most
// runs report mosaic pixels as items, while the two subsampling runs report output pixels.
constexpr int kRows = 1536;
constexpr int kCols = 2048;

// Holds one mosaic in the forms the benchmarks need: the OpenCV image, a CI2Matrix set up on the
// same memory, and three half-size planes separated in advance so that the histogram peer does not
// pay for the separation.
struct Mosaic {
    explicit Mosaic(int bits) : samples(kRows, kCols, CV_16UC1)
    {
        cv::setRNGSeed(bits);
        // The upper bound is exclusive: 12 bits give 0 to 4095, 14 bits 0 to 16383. Seeding with
        // the bit width just before makes the mosaics of all threads equal for the same width.
        cv::randu(samples, 0, 1 << bits);
        // A freshly allocated Mat has no gaps between its rows, so rows, columns and a pointer
        // describe it fully.
        plane.Init(kRows, kCols, samples.ptr<uint16_t>());
        for (int p = 0; p < 3; ++p)
            colours[p] = cv::Mat(kRows / 2, kCols / 2, CV_16UC1);
        // Walks the 2 × 2 cells and takes the samples at (0, 0), (0, 1) and (1, 1) of each; the
        // one at (1, 0) is not copied. Both dimensions must be even.
        for (int r = 0; r < kRows; r += 2)
            for (int c = 0; c < kCols; c += 2) {
                colours[0].at<uint16_t>(r / 2, c / 2) = samples.at<uint16_t>(r, c);
                colours[1].at<uint16_t>(r / 2, c / 2) = samples.at<uint16_t>(r, c + 1);
                colours[2].at<uint16_t>(r / 2, c / 2) = samples.at<uint16_t>(r + 1, c + 1);
            }
    }
    cv::Mat samples;
    cv::Mat colours[3];
    CI2Matrix plane;
};

// Looks up or builds the mosaic under a lock, since benchmark threads call this at the same time.
// The returned reference stays valid after the lock is released, because the map never drops an
// entry and each mosaic sits in its own allocation. Callers fetch it before their timed loop, so
// waiting here is not measured.
Mosaic& MosaicOf(const benchmark::State& state)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, std::unique_ptr<Mosaic>> mosaics;
    const std::lock_guard<std::mutex> guard(lock);
    // Indexing inserts a null pointer for a new key, and that null marks a mosaic still to be
    // built.
    auto& mosaic = mosaics[{static_cast<int>(state.range(0)), state.thread_index()}];
    if (!mosaic)
        mosaic = std::make_unique<Mosaic>(static_cast<int>(state.range(0)));
    return *mosaic;
}

struct Rgb {
    // g and b take their size from r, which relies on r being declared first, as members are
    // initialised in declaration order.
    Rgb(int rows, int cols) : r(static_cast<size_t>(rows) * cols), g(r.size()), b(r.size())
    {
        planes.Init(rows, cols, r.data(), g.data(), b.data());
    }
    std::vector<uint16_t> r, g, b;
    C3I2Matrizen planes;
};

void Count(benchmark::State& state)
{
    // Counts the full mosaic, 3145728 pixels per iteration, whatever the output size. The
    // iteration count comes first and is 64-bit, so the product does not overflow int.
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_BayerZuHalbRGB(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    Rgb rgb(kRows / 2, kCols / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(BayerZuHalbRGB(0, &m.plane, &rgb.planes));
    Count(state);
}

void BM_BayerZuHalbRGBKorrigiert2(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    Rgb rgb(kRows / 2, kCols / 2);
    std::vector<uint16_t> greenSamples(static_cast<size_t>(kRows) * kCols);
    CI2Matrix green;
    green.Init(kRows, kCols, greenSamples.data());
    // The green plane is an input of the timed call, so it is computed once here and its cost
    // stays outside the measurement.
    BayerGruenEbene(&m.plane, &green, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(BayerZuHalbRGBKorrigiert2(0, &m.plane, &green, &rgb.planes));
    Count(state);
}

void BM_BayerZuViertelRGB(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    Rgb rgb(kRows / 4, kCols / 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(BayerZuViertelRGB(0, &m.plane, &rgb.planes));
    Count(state);
}

void DemosaicAndShrink(benchmark::State& state, int factor)
{
    Mosaic& m = MosaicOf(state);
    cv::setNumThreads(1);
    // Declared outside the loop, so after the first iteration OpenCV reuses their memory and
    // allocation hardly weighs on the result.
    cv::Mat full, small;
    for (auto _ : state) {
        // OpenCV's BayerBG code stands for red at (0, 0) and blue at (1, 1).
        cv::demosaicing(m.samples, full, cv::COLOR_BayerBG2BGR);
        // With a whole-number factor, area interpolation averages blocks of factor × factor
        // pixels, so factor 2 gives 1024 × 768.
        cv::resize(full, small, cv::Size(kCols / factor, kRows / factor), 0, 0, cv::INTER_AREA);
    }
    Count(state);
}

void BM_CvDemosaicHalf(benchmark::State& state)
{
    DemosaicAndShrink(state, 2);
}

void BM_CvDemosaicQuarter(benchmark::State& state)
{
    DemosaicAndShrink(state, 4);
}

void BM_BildUnterAbtastung(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    std::vector<uint16_t> samples(static_cast<size_t>(kRows / 4) * (kCols / 4));
    CI2Matrix small;
    small.Init(kRows / 4, kCols / 4, samples.data());
    for (auto _ : state)
        benchmark::DoNotOptimize(BildUnterAbtastung(4, 0, 0, &m.plane, &small));
    // Counts the 384 × 512 output pixels, so this rate compares with the nearest-neighbour peer
    // but not with the runs that use Count.
    state.SetItemsProcessed(state.iterations() * (kRows / 4) * (kCols / 4));
}

void BM_CvResizeNearest(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    cv::setNumThreads(1);
    cv::Mat small;
    for (auto _ : state)
        cv::resize(m.samples, small, cv::Size(kCols / 4, kRows / 4), 0, 0, cv::INTER_NEAREST);
    state.SetItemsProcessed(state.iterations() * (kRows / 4) * (kCols / 4));
}

void BM_Bild2ByteBayerHistogramm2(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    std::vector<int> values(16386), red(16386), green(16386), blue(16386);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bild2ByteBayerHistogramm2(&m.plane, 0, kRows - 1, 0, kCols - 1, 16386, values.data(),
                                                           red.data(), green.data(), blue.data(), 0, 16383, 1, 0));
    Count(state);
}

void BM_CvCalcHistColours(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    cv::setNumThreads(1);
    const int bins = 16386;
    // As many bins as the width of the range, so a sample of value v lands in bin v.
    const float range[] = {0, 16386};
    const float* ranges[] = {range};
    const int channel = 0;
    cv::Mat hist;
    for (auto _ : state)
        for (int p = 0; p < 3; ++p)
            cv::calcHist(&m.colours[p], 1, &channel, cv::Mat(), hist, 1, &bins, ranges);
    Count(state);
}

void BM_ConvertTo8Bit(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    std::vector<uint8_t> bytes(static_cast<size_t>(kRows) * kCols);
    CI1Matrix narrow;
    narrow.Init(kRows, kCols, bytes.data());
    CBildmatrixConvertierung convert;
    for (auto _ : state)
        benchmark::DoNotOptimize(convert.Convert(&m.plane, &narrow, 4));
    Count(state);
}

void BM_CvConvertTo8Bit(benchmark::State& state)
{
    Mosaic& m = MosaicOf(state);
    cv::setNumThreads(1);
    cv::Mat narrow;
    // convertTo rounds and saturates: 4095 / 16 = 255.94 becomes 255, and a 14-bit 8000 gives 500
    // and also ends at 255.
    for (auto _ : state)
        m.samples.convertTo(narrow, CV_8U, 1.0 / 16);
    Count(state);
}

void Bits(benchmark::internal::Benchmark* b)
{
    // Wall-clock time is used so that the rate of a multi-threaded run reflects the elapsed time
    // of all threads together rather than their CPU time.
    b->Arg(12)->Arg(14)->ArgName("bits")->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Threads(1)->Threads(static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

BENCHMARK(BM_BayerZuHalbRGB)->Apply(Bits);
BENCHMARK(BM_BayerZuHalbRGBKorrigiert2)->Apply(Bits);
BENCHMARK(BM_CvDemosaicHalf)->Apply(Bits);
BENCHMARK(BM_BayerZuViertelRGB)->Apply(Bits);
BENCHMARK(BM_CvDemosaicQuarter)->Apply(Bits);
BENCHMARK(BM_BildUnterAbtastung)->Apply(Bits);
BENCHMARK(BM_CvResizeNearest)->Apply(Bits);
BENCHMARK(BM_Bild2ByteBayerHistogramm2)->Apply(Bits);
BENCHMARK(BM_CvCalcHistColours)->Apply(Bits);
BENCHMARK(BM_ConvertTo8Bit)->Apply(Bits);
BENCHMARK(BM_CvConvertTo8Bit)->Apply(Bits);

BENCHMARK_MAIN();
