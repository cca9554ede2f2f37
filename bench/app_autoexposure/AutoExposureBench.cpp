// The auto exposure on a 2580 x 1944 display bitmap: one continuous step (the measurement on
// the grid of step min(w, h) / 64 and the control arithmetic) and the single mode's evaluation
// (50-step grid, 65536-bin histogram, percentile), beside OpenCV's cv::calcHist over the same
// grid samples as the measurement. One thread. Before the timing the measurement's histograms
// are checked against the peer's bins.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/image/VykImg.h"
#include "app/image/VykImgProc.h"
#include "app/shell/AutoExposureControl.h"
#include "app/shell/AutoExposureSingle.h"
#include "app/util/Histogram.h"

namespace {

constexpr int kWidth = 2580;
constexpr int kHeight = 1944;
constexpr int kStep = kHeight / 64;

struct Frame {
    Frame()
    {
        if (!image.Create(kWidth, kHeight, VykImg::kDib24))
            std::abort();
        // A smooth scene with a bright corner, so every branch of the measurement counts.
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = image.GetDibRow(y);
            for (int x = 0; x < kWidth; ++x) {
                const int level = (x * 7 + y * 3) % 256;
                row[3 * x] = static_cast<std::uint8_t>(level);
                row[3 * x + 1] = static_cast<std::uint8_t>(x > kWidth * 3 / 4 ? 255 : level / 2);
                row[3 * x + 2] = static_cast<std::uint8_t>((level + 64) % 256);
            }
        }
        image.exposure.exposureTime = 20000;
    }
    VykImg image;
};

Frame& TheFrame()
{
    static Frame frame;
    return frame;
}

// The measurement's grid samples of channel c (0 red, 1 green, 2 blue) in one row of a matrix.
cv::Mat GridSamples(const VykImg& image, int channel)
{
    std::vector<std::uint8_t> values;
    const int step = kStep;
    const int samples = (kWidth / step) * (kHeight / step);
    for (int y = step / 2; y < kHeight && static_cast<int>(values.size()) < samples; y += step) {
        const std::uint8_t* row = image.GetDibRow(y);
        for (int x = step / 2; x < kWidth && static_cast<int>(values.size()) < samples; x += step)
            values.push_back(row[3 * x + 2 - channel]);
    }
    return cv::Mat(values, true).reshape(1, 1);
}

cv::Mat PeerHistogram(const cv::Mat& samples)
{
    cv::Mat histogram;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&samples, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
    return histogram;
}

AeStepResult Step(AeState& state, VykImgProc& processor, VykImg& image)
{
    BrightnessMeasure measure;
    measure.image = &image;
    if (!processor.MeasureBrightness(measure))
        std::abort();
    AeMeasurement frame;
    for (int c = 0; c < 3; ++c) {
        frame.mean[c] = measure.mean[c];
        frame.clipped[c] = measure.saturated[c];
        frame.dark[c] = measure.dark[c];
        frame.nearClip[c] = measure.nearSaturation[c];
        frame.histogram[c] = &image.histograms[c];
    }
    AeCameraFacts camera;
    camera.camType = 17;
    camera.usb = true;
    camera.exposure = image.exposure.exposureTime / 1000.0;
    camera.maxGain = 4;
    return AeControlStep(state, frame, camera);
}

bool CheckMeasurement()
{
    VykImg& image = TheFrame().image;
    VykImgProc processor;
    AeState state;
    ResetAeState(state, 20, 1);
    Step(state, processor, image);
    for (int c = 0; c < 3; ++c) {
        const cv::Mat peer = PeerHistogram(GridSamples(image, c));
        for (int bin = 0; bin < 256; ++bin)
            if (image.histograms[c].GetBin(bin) != static_cast<int>(peer.at<float>(bin))) {
                std::fprintf(stderr, "channel %d bin %d: %d, peer %d\n", c, bin, image.histograms[c].GetBin(bin),
                             static_cast<int>(peer.at<float>(bin)));
                return false;
            }
    }
    return true;
}

void BM_ContinuousStep(benchmark::State& bench)
{
    if (!CheckMeasurement()) {
        bench.SkipWithError("measurement differs from the peer");
        return;
    }
    VykImg& image = TheFrame().image;
    VykImgProc processor;
    AeState state;
    ResetAeState(state, 20, 1);
    for (auto _ : bench)
        benchmark::DoNotOptimize(Step(state, processor, image));
}
BENCHMARK(BM_ContinuousStep)->Unit(benchmark::kMicrosecond);

void BM_SingleEvaluation(benchmark::State& bench)
{
    const VykImg& image = TheFrame().image;
    Histogram histogram;
    std::vector<std::uint16_t> samples;
    for (auto _ : bench) {
        const AeGrid grid = MakeAeGrid(kWidth, kHeight, nullptr);
        TakeAeSamples(image, grid, samples);
        benchmark::DoNotOptimize(EvaluateAeSamples(samples, 0, histogram, 1.0));
    }
}
BENCHMARK(BM_SingleEvaluation)->Unit(benchmark::kMicrosecond);

// The peer of the measuring part: the same grid samples gathered and counted by OpenCV.
void BM_PeerCalcHist(benchmark::State& bench)
{
    const VykImg& image = TheFrame().image;
    for (auto _ : bench)
        for (int c = 0; c < 3; ++c)
            benchmark::DoNotOptimize(PeerHistogram(GridSamples(image, c)));
}
BENCHMARK(BM_PeerCalcHist)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
