// Shading references of a 2080 × 1548 12-bit and a 2048 × 1536 14-bit sensor: the histogram
// levels beside cv::calcHist with the same bins, the 2 × 2 binning beside cv::resize(INTER_AREA),
// the white gains beside cv::divide of the same numerators, the 6:1 row reduction, and the whole
// shading computation of kinds 0 and 1 on one thread and as eight independent computations on
// eight threads. The set-up checks the binning and the gains against OpenCV's results.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "camaccess/api/ShadingBlocks.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ReferenceArithmetic.h"
#include "camaccess/processing/ReferenceHistograms.h"
#include "camaccess/processing/ReferenceReduction.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vyk::lumbrix;

struct Sensor {
    int width;
    int height;
    int bits;
};

constexpr Sensor kSensors[] = {{2080, 1548, 12}, {2048, 1536, 14}};

const Sensor& SensorOf(const benchmark::State& state) { return kSensors[state.range(0)]; }

// A vignetted flat field of the sensor's depth.
cv::Mat FlatField(const Sensor& s)
{
    cv::Mat field(s.height, s.width, CV_16UC1);
    const double top = std::ldexp(0.8, s.bits);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const double dx = (x - s.width / 2.0) / s.width;
            const double dy = (y - s.height / 2.0) / s.height;
            field.at<std::uint16_t>(y, x) = static_cast<std::uint16_t>(top * (1.0 - dx * dx - dy * dy) + (x * 7 + y) % 13);
        }
    }
    return field;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void BM_ImageLevels(benchmark::State& state)
{
    const Sensor& s = SensorOf(state);
    const cv::Mat field = FlatField(s);
    for (auto _ : state) {
        std::int32_t low = 0, high = 0;
        double mean = 0;
        ImageLevels(field.data, s.width, s.height, s.bits, &low, &high, &mean, nullptr, 0.0);
        benchmark::DoNotOptimize(high);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void BM_BayerChannelLevels(benchmark::State& state)
{
    const Sensor& s = SensorOf(state);
    const cv::Mat field = FlatField(s);
    for (auto _ : state) {
        std::array<std::int32_t, 4> levels{};
        std::array<double, 4> means{}, reciprocals{};
        BayerChannelLevels(field.data, s.width, s.height, s.bits, levels, means, reciprocals);
        benchmark::DoNotOptimize(levels);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void BM_OpenCvCalcHist(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Sensor& s = SensorOf(state);
    const cv::Mat field = FlatField(s);
    const int bins = 1 << s.bits;
    const float range[] = {0.0F, static_cast<float>(bins)};
    const float* ranges[] = {range};
    const int channels[] = {0};
    cv::Mat hist;
    for (auto _ : state) {
        cv::calcHist(&field, 1, channels, cv::Mat(), hist, 1, &bins, ranges);
        benchmark::DoNotOptimize(hist.data);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void BM_BinReference2x2(benchmark::State& state)
{
    const Sensor& s = SensorOf(state);
    const cv::Mat field = FlatField(s);
    cv::Mat binned(s.height / 2, s.width / 2, CV_16UC1);
    BinReference(2, 2, 2, 2, 2, false, field.data, s.width, s.height, binned.data, binned.cols, binned.rows, 2);
    cv::Mat area;
    cv::resize(field, area, binned.size(), 0, 0, cv::INTER_AREA);
    // OpenCV rounds the mean where the binning truncates it.
    cv::Mat difference;
    cv::absdiff(area, binned, difference);
    if (cv::norm(difference, cv::NORM_INF) > 1) {
        Fail("2 x 2 binning disagrees with cv::resize");
    }
    for (auto _ : state) {
        BinReference(2, 2, 2, 2, 2, false, field.data, s.width, s.height, binned.data, binned.cols, binned.rows, 2);
        benchmark::DoNotOptimize(binned.data);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void BM_OpenCvResizeArea(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Sensor& s = SensorOf(state);
    const cv::Mat field = FlatField(s);
    cv::Mat area;
    for (auto _ : state) {
        cv::resize(field, area, cv::Size(s.width / 2, s.height / 2), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(area.data);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

constexpr std::array<std::int32_t, 4> kLevels = {3000, 2800, 2700, 2900};
constexpr std::array<double, 4> kFactors = {1.0, 1.1, 1.2, 1.05};

// The numerators level × 4096 × factor of each sample's channel.
cv::Mat Numerators(const Sensor& s)
{
    cv::Mat numerators(s.height, s.width, CV_64FC1);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const auto c = static_cast<std::size_t>(2 * (y & 1) + (x & 1));
            numerators.at<double>(y, x) = kLevels[c] * 4096.0 * kFactors[c];
        }
    }
    return numerators;
}

void BM_ComputeWhiteGains(benchmark::State& state)
{
    const Sensor& s = SensorOf(state);
    const cv::Mat field = FlatField(s);
    cv::Mat gains(s.height, s.width, CV_16UC1);
    ComputeWhiteGains(field.ptr<std::uint16_t>(), s.width, s.height, kLevels, kFactors, gains.ptr<std::uint16_t>());
    cv::Mat quotient, white;
    field.convertTo(white, CV_64F);
    cv::divide(Numerators(s), white, quotient);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const double q = std::clamp(quotient.at<double>(y, x), 4096.01, 65535.99);
            if (gains.at<std::uint16_t>(y, x) != static_cast<std::uint16_t>(q)) {
                Fail("white gains disagree with cv::divide");
            }
        }
    }
    for (auto _ : state) {
        ComputeWhiteGains(field.ptr<std::uint16_t>(), s.width, s.height, kLevels, kFactors, gains.ptr<std::uint16_t>());
        benchmark::DoNotOptimize(gains.data);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void BM_OpenCvDivide(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Sensor& s = SensorOf(state);
    cv::Mat white;
    FlatField(s).convertTo(white, CV_64F);
    const cv::Mat numerators = Numerators(s);
    cv::Mat gains;
    for (auto _ : state) {
        cv::divide(numerators, white, gains, 1.0, CV_16U);
        benchmark::DoNotOptimize(gains.data);
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void BM_ReduceReference6To1(benchmark::State& state)
{
    const Sensor s = kSensors[0];
    const cv::Mat field = FlatField(s);
    std::vector<std::uint16_t> reduced(static_cast<std::size_t>(s.width) * 258);
    for (auto _ : state) {
        if (ReduceReference(1, field.data, s.width, s.height, reduced.data(), s.width, 258, 2) != 0) {
            Fail("reduction refused");
        }
        benchmark::DoNotOptimize(reduced.data());
    }
    state.SetItemsProcessed(state.iterations() * s.width * 258);
}

// One thread's shading computation: its own context, blocks and tables.
struct Computation {
    explicit Computation(const Sensor& s) : sensor(s)
    {
        const cv::Mat field = FlatField(s);
        const std::size_t samples = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
        std::vector<std::uint16_t> darkShort(samples, 20), darkLong(samples, 40);
        blacks[0].resize(static_cast<std::size_t>(ComputeRawFrameSize(s.width, s.height, 2) / 4));
        blacks[1].resize(blacks[0].size());
        white.resize(static_cast<std::size_t>(ComputeFrameBufferSize(s.width, s.height, 2) / 4));
        LUMX_IMAGE image{};
        image.Channels = 1;
        image.Width = static_cast<std::uint32_t>(s.width);
        image.Height = static_cast<std::uint32_t>(s.height);
        image.BitsPerSample = static_cast<std::uint32_t>(s.bits);
        LUMX_IMAGE second = image;
        const auto make = [&](std::vector<std::uint32_t>& block, std::vector<std::uint16_t>& dark, std::uint32_t ticks) {
            block[0] = static_cast<std::uint32_t>(block.size() * 4);
            image.Plane = dark.data();
            image.Ticks = ticks;
            second = image;
            if (context->BlackShadingFromRawImages(&image, &second, block.data()) != 0) {
                Fail("black block refused");
            }
        };
        make(blacks[0], darkShort, 100);
        make(blacks[1], darkLong, 200);
        // The white block against a two-exposure black block of both darks.
        std::vector<std::uint32_t> twoExposure(blacks[0].size());
        twoExposure[0] = static_cast<std::uint32_t>(twoExposure.size() * 4);
        image.Plane = darkShort.data();
        image.Ticks = 100;
        second.Plane = darkLong.data();
        second.Ticks = 200;
        context->BlackShadingFromRawImages(&image, &second, twoExposure.data());
        std::vector<std::uint16_t> bright(samples);
        std::memcpy(bright.data(), field.data, samples * 2);
        image.Plane = bright.data();
        image.Ticks = 150;
        white[0] = static_cast<std::uint32_t>(white.size() * 4);
        if (context->WhiteShadingFromRawImage(&image, twoExposure.data(), white.data()) != 0) {
            Fail("white block refused");
        }
        gains.resize(samples);
        offsets.resize(samples);
    }
    void Run(std::int32_t kind)
    {
        LumxShadingData record{};
        record.GainTable = gains.data();
        record.DarkTable = offsets.data();
        record.DimX = sensor.width;
        record.DimY = sensor.height;
        record.ShadingType = kind;
        if (context->ComputeShadingData(0, 0, 1, 1, 1, 1, false, false, blacks[0].data(), blacks[1].data(),
                                        white.data(), 150, &record) != 0) {
            Fail("shading computation refused");
        }
    }

    Sensor sensor;
    std::unique_ptr<CBildverarbeitung> context = std::make_unique<CBildverarbeitung>();
    std::vector<std::uint32_t> blacks[2];
    std::vector<std::uint32_t> white;
    std::vector<std::uint16_t> gains;
    std::vector<std::int16_t> offsets;
};

void BM_ComputeShadingData(benchmark::State& state)
{
    const Sensor& s = SensorOf(state);
    Computation computation(s);
    const auto kind = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        computation.Run(kind);
        benchmark::DoNotOptimize(computation.gains.data());
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

BENCHMARK(BM_ImageLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BayerChannelLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvCalcHist)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinReference2x2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvResizeArea)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeWhiteGains)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDivide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceReference6To1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeShadingData)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
