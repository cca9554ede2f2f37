// ApplyPlaneGain on three planes beside cv::multiply (saturating) and memcpy of the same bytes;
// ApplyColourMatrixRgb beside cv::transform with the same matrix (on the interleaved image,
// OpenCV's own layout); ApplyLinearityBayer on its table path beside memcpy, with the frame's
// 14 bits (four 32 KiB tables, which miss the first-level cache on random samples) and read as
// 10 bits (2 KiB tables that stay in it, the cost of the look-ups alone), and with gains and
// offsets but no tables (the raw factors), whose entries are computed. Each case runs on one
// thread or on 2, 4 and 8 row bands, each band on its own thread, the peers split alike.
#include <benchmark/benchmark.h>

#include <barrier>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "camaccess/processing/ColourCorrectionKernels.h"
#include "camaccess/processing/LinearityKernels.h"
#include "camaccess/processing/PlaneGainKernel.h"
#include "PipelineFrame.h"

namespace {

using namespace vyk::lumbrix;
using namespace vyk::bench;

constexpr double kGain = 1.3;

struct Frame {
    Frame()
    {
        std::mt19937 random(14);
        std::uniform_int_distribution<int> sample(0, (1 << kBits) - 1);
        for (auto* plane : {&red, &green, &blue, &mosaic}) {
            plane->resize(kSamples);
            for (auto& v : *plane) {
                v = static_cast<std::uint16_t>(sample(random));
            }
        }
        for (auto* plane : {&outRed, &outGreen, &outBlue, &outMosaic}) {
            plane->assign(kSamples, 0);
        }
        const cv::Mat planes[3] = {Mat(red), Mat(green), Mat(blue)};
        cv::merge(planes, 3, interleaved);
        interleavedOut.create(kHeight, kWidth, CV_16UC3);
        for (auto& table : tables) {
            table.resize(std::size_t{1} << kBits);
            for (std::size_t i = 0; i < table.size(); ++i) {
                table[i] = std::sqrt(static_cast<double>(i) * ((1 << kBits) - 1));
            }
        }
        for (std::size_t c = 0; c < 4; ++c) {
            linearity[c] = {tables[c], 1.0 + 0.1 * static_cast<double>(c), 3};
            factorsOnly[c] = {{}, 1.0 + 0.1 * static_cast<double>(c), 3};
        }
    }
    static cv::Mat Mat(std::vector<std::uint16_t>& plane) { return cv::Mat(kHeight, kWidth, CV_16UC1, plane.data()); }

    std::vector<std::uint16_t> red, green, blue, mosaic;
    std::vector<std::uint16_t> outRed, outGreen, outBlue, outMosaic;
    cv::Mat interleaved, interleavedOut;
    std::vector<double> tables[4];
    BayerLinearity linearity;
    BayerLinearity factorsOnly;
};

Frame& TheFrame()
{
    static Frame frame;
    return frame;
}

// Runs band(first row, row count) for `bands` equal row bands: the first on the calling
// thread, the others on threads started once for the whole benchmark and released together
// for each run.
class BandThreads {
public:
    explicit BandThreads(std::int32_t bands) : bands_(bands), start_(bands), done_(bands)
    {
        for (std::int32_t b = 1; b < bands; ++b) {
            threads_.emplace_back([this, b] {
                for (;;) {
                    start_.arrive_and_wait();
                    if (stop_) {
                        return;
                    }
                    (*band_)(b * (kHeight / bands_), kHeight / bands_);
                    done_.arrive_and_wait();
                }
            });
        }
    }
    ~BandThreads()
    {
        stop_ = true;
        start_.arrive_and_wait();
        for (auto& t : threads_) {
            t.join();
        }
    }
    void Run(const std::function<void(std::int32_t, std::int32_t)>& band)
    {
        band_ = &band;
        start_.arrive_and_wait();
        band(0, kHeight / bands_);
        done_.arrive_and_wait();
    }

private:
    std::int32_t bands_;
    std::barrier<> start_;
    std::barrier<> done_;
    const std::function<void(std::int32_t, std::int32_t)>* band_ = nullptr;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

void Measure(benchmark::State& state, std::size_t planes, const std::function<void(std::int32_t, std::int32_t)>& band)
{
    cv::setNumThreads(1);
    BandThreads threads(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        threads.Run(band);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSamples * 1e-6,
                                                benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSamples * planes * sizeof(std::uint16_t)));
}

std::size_t RowOffset(std::int32_t row) { return static_cast<std::size_t>(row) * kWidth; }

void BM_ApplyPlaneGain(benchmark::State& state)
{
    Frame& f = TheFrame();
    Measure(state, 3, [&f](std::int32_t top, std::int32_t rows) {
        const std::vector<std::uint16_t>* in[3] = {&f.red, &f.green, &f.blue};
        std::vector<std::uint16_t>* out[3] = {&f.outRed, &f.outGreen, &f.outBlue};
        for (int p = 0; p < 3; ++p) {
            ApplyPlaneGain(kGain, {in[p]->data(), kWidth, kHeight}, kBits, {0, top, kWidth, rows},
                           {out[p]->data() + RowOffset(top), kWidth, rows});
        }
    });
}

void BM_OpenCvMultiply(benchmark::State& state)
{
    Frame& f = TheFrame();
    Measure(state, 3, [&f](std::int32_t top, std::int32_t rows) {
        std::vector<std::uint16_t>* in[3] = {&f.red, &f.green, &f.blue};
        std::vector<std::uint16_t>* out[3] = {&f.outRed, &f.outGreen, &f.outBlue};
        for (int p = 0; p < 3; ++p) {
            cv::Mat source = Frame::Mat(*in[p]).rowRange(top, top + rows);
            cv::Mat target = Frame::Mat(*out[p]).rowRange(top, top + rows);
            cv::multiply(source, cv::Scalar(kGain), target);
        }
    });
}

void BM_MemcpyThreePlanes(benchmark::State& state)
{
    Frame& f = TheFrame();
    Measure(state, 3, [&f](std::int32_t top, std::int32_t rows) {
        const std::size_t bytes = RowOffset(rows) * sizeof(std::uint16_t);
        std::memcpy(f.outRed.data() + RowOffset(top), f.red.data() + RowOffset(top), bytes);
        std::memcpy(f.outGreen.data() + RowOffset(top), f.green.data() + RowOffset(top), bytes);
        std::memcpy(f.outBlue.data() + RowOffset(top), f.blue.data() + RowOffset(top), bytes);
    });
}

void BM_ApplyColourMatrixRgb(benchmark::State& state)
{
    Frame& f = TheFrame();
    Measure(state, 3, [&f](std::int32_t top, std::int32_t rows) {
        const std::size_t at = RowOffset(top);
        ApplyColourMatrixRgb({f.red.data(), f.green.data(), f.blue.data(), kWidth, kHeight}, kBits,
                             {0, top, kWidth, rows}, {1.0, 1.0, 1.0}, kMatrix,
                             {f.outRed.data() + at, f.outGreen.data() + at, f.outBlue.data() + at, kWidth, rows});
    });
}

void BM_OpenCvTransform(benchmark::State& state)
{
    Frame& f = TheFrame();
    const cv::Matx33f matrix(static_cast<float>(kMatrix[0]), static_cast<float>(kMatrix[1]), static_cast<float>(kMatrix[2]),
                             static_cast<float>(kMatrix[3]), static_cast<float>(kMatrix[4]), static_cast<float>(kMatrix[5]),
                             static_cast<float>(kMatrix[6]), static_cast<float>(kMatrix[7]), static_cast<float>(kMatrix[8]));
    Measure(state, 3, [&f, &matrix](std::int32_t top, std::int32_t rows) {
        cv::Mat target = f.interleavedOut.rowRange(top, top + rows);
        cv::transform(f.interleaved.rowRange(top, top + rows), target, matrix);
    });
}

void MeasureLinearity(benchmark::State& state, const BayerLinearity& channels, std::int32_t bits)
{
    Frame& f = TheFrame();
    Measure(state, 1, [&f, &channels, bits](std::int32_t top, std::int32_t rows) {
        ApplyLinearityBayer(channels, {f.mosaic.data(), kWidth, kHeight}, bits, {0, top, kWidth, rows},
                            {f.outMosaic.data() + RowOffset(top), kWidth, rows});
    });
}

void BM_ApplyLinearityBayer(benchmark::State& state)
{
    MeasureLinearity(state, TheFrame().linearity, kBits);
}

void BM_ApplyLinearityBayerTenBits(benchmark::State& state)
{
    MeasureLinearity(state, TheFrame().linearity, 10);
}

void BM_ApplyLinearityBayerFactorsOnly(benchmark::State& state)
{
    MeasureLinearity(state, TheFrame().factorsOnly, kBits);
}

void BM_MemcpyMosaic(benchmark::State& state)
{
    Frame& f = TheFrame();
    Measure(state, 1, [&f](std::int32_t top, std::int32_t rows) {
        std::memcpy(f.outMosaic.data() + RowOffset(top), f.mosaic.data() + RowOffset(top),
                    RowOffset(rows) * sizeof(std::uint16_t));
    });
}

#define VYK_BANDS(bm) BENCHMARK(bm)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
VYK_BANDS(BM_ApplyPlaneGain);
VYK_BANDS(BM_OpenCvMultiply);
VYK_BANDS(BM_MemcpyThreePlanes);
VYK_BANDS(BM_ApplyColourMatrixRgb);
VYK_BANDS(BM_OpenCvTransform);
VYK_BANDS(BM_ApplyLinearityBayer);
VYK_BANDS(BM_ApplyLinearityBayerTenBits);
VYK_BANDS(BM_ApplyLinearityBayerFactorsOnly);
VYK_BANDS(BM_MemcpyMosaic);

}  // namespace

BENCHMARK_MAIN();
