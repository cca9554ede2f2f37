// The Siemens-star analysis on a 2048 x 2048 star (N 144, arc divisor 4, radius step 1, 32 angle
// steps): the resolution limit and the four centre searches on one thread, the resolution limit
// also with one facade and image per benchmark thread; one contrast beside one spectrum of its
// 1024 samples (the spectrum's share). The peer does the same contrasts with OpenCV's DFT of the
// sampled values (planned once per length), with cv::setNumThreads(1) and all threads; its
// contrasts are checked against ours (within 1 per mille) before it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include <opencv2/core.hpp>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/scan/SiemensSternAnalyse00.h"
#include "imaging/scan/SiemensSternAnalyseInterface.h"

namespace {

constexpr int kSize = 2048;
constexpr int kCentre = 1024;
constexpr int kEdge = 930;

const std::vector<uint16_t>& StarImage()
{
    static const std::vector<uint16_t> image = [] {
        std::vector<uint16_t> v(static_cast<size_t>(kSize) * kSize);
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c) {
                double sum = 0.0;
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j) {
                        const double dx = c - 0.25 + 0.5 * j - kCentre;
                        const double dy = r - 0.25 + 0.5 * i - kCentre;
                        sum += dx * dx + dy * dy > 950.0 * 950.0            ? 5000.0
                               : std::sin(144.0 * std::atan2(dy, dx)) >= 0.0 ? 9000.0
                                                                             : 1000.0;
                    }
                v[static_cast<size_t>(r) * kSize + c] = static_cast<uint16_t>(sum / 4.0);
            }
        return v;
    }();
    return image;
}

// One facade over its own facades and its own copy of the star, the circle on the star.
struct Analysis {
    Analysis()
        : general(CreateBildAlgorithmenInterface(16383)),
          vectors(CreateVektorMatrixAlgorithmenInterface(16383)),
          facade(CreateSiemensSternAnalyseInterface(general.get(), vectors.get(), 0)),
          samples(StarImage())
    {
        image.Init(kSize, kSize, samples.data());
        const int region[5] = {0, 0, kSize - 1, kSize - 1, 0};
        general->SetParameter(1800, region, nullptr);
        const int circle[4] = {kCentre, kCentre, kCentre + kEdge, kCentre};
        general->SetParameter(1900, circle, nullptr);
    }
    std::unique_ptr<BildAlgorithmenInterface> general;
    std::unique_ptr<VektorMatrixAlgorithmenInterface> vectors;
    std::unique_ptr<SiemensSternAnalyseInterface> facade;
    std::vector<uint16_t> samples;
    CI2Matrix image;
};

void BM_BerechneAufloesung(benchmark::State& state)
{
    Analysis analysis;
    std::vector<uint16_t> overlaySamples(analysis.samples.size());
    CI2Matrix overlay;
    overlay.Init(kSize, kSize, overlaySamples.data());
    SiemensSternErgebnis result;
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.facade->BerechneAufloesung(&analysis.image, &overlay, &result, 0));
    state.counters["limit"] = benchmark::Counter(result.mittlererRadius, benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_BerechneAufloesung)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->ThreadPerCpu();

void BM_SucheSternZentrum(benchmark::State& state)
{
    Analysis analysis;
    for (auto _ : state) {
        const int circle[4] = {kCentre + 20, kCentre - 20, kCentre + 20 + kEdge, kCentre - 20};
        analysis.general->SetParameter(1900, circle, nullptr);
        benchmark::DoNotOptimize(analysis.facade->SucheSternZentrum(&analysis.image, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(BM_SucheSternZentrum)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One contrast (sampling, spectrum and sums) and one spectrum of its 1024 samples.
void BM_Kontrast(benchmark::State& state)
{
    Analysis analysis;
    SiemensSternAnalyse00 star(analysis.general.get(), analysis.vectors.get());
    star.SetKreis(kCentre, kCentre, kCentre + kEdge, kCentre);
    star.SetBogenTeiler(4.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(star.Kontrast(400.0, 0.5, &analysis.image, 0));
}
BENCHMARK(BM_Kontrast)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Spektrum(benchmark::State& state)
{
    Analysis analysis;
    IVektor in(1024);
    IVektor out(1024);
    for (int i = 0; i < 1024; ++i)
        in.data[i] = (i / 7) % 2 == 0 ? 9000 : 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.general->VektorAmplitudeZentriert(&in, &out, 0));
}
BENCHMARK(BM_Spektrum)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer's contrast of one arc: the same samples, mean removed, OpenCV's DFT, magnitudes scaled
// to 16383 and centred, then the sums of normalisation 0.
int PeerContrast(const std::vector<float>& values, cv::Mat& spectrum)
{
    const int n = static_cast<int>(values.size());
    double mean = 0.0;
    for (float v : values)
        mean += v;
    mean /= n;
    cv::Mat in(1, n, CV_32F);
    for (int i = 0; i < n; ++i)
        in.at<float>(i) = static_cast<float>(values[i] - mean);
    cv::dft(in, spectrum, cv::DFT_COMPLEX_OUTPUT);
    std::vector<double> magnitude(n);
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        const cv::Vec2f z = spectrum.at<cv::Vec2f>(i);
        magnitude[(i + n / 2) % n] = std::hypot(z[0], z[1]);
        largest = std::max(largest, magnitude[(i + n / 2) % n]);
    }
    if (largest <= 0.0)
        return 0;
    double s = 0.0;
    double t = 0.0;
    for (int i = 0; i < n; ++i) {
        const double m = std::round(magnitude[i] * 16383.0 / largest);
        t += m;
        const int d = std::abs(i - n / 2);
        if (d >= 36 - 2 && d <= 36 + 2)
            s += m;
    }
    return static_cast<int>(s * 1000.0 / t);
}

void BM_PeerDftContrasts(benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 0 ? 1 : 0);
    Analysis analysis;
    SiemensSternAnalyse00 star(analysis.general.get(), analysis.vectors.get());
    star.SetKreis(kCentre, kCentre, kCentre + kEdge, kCentre);
    star.SetBogenTeiler(4.0);
    // The arcs of 32 angles at every fourth radius, sampled once.
    struct Arc {
        double radius, angle;
        std::vector<float> values;
    };
    std::vector<Arc> arcs;
    int angles[4096];
    int values[4096];
    for (int k = 0; k < 32; ++k)
        for (double r = star.StartRadius(); r < kEdge; r += 4.0) {
            const double a = k * 2.0 * std::numbers::pi / 32.0;
            const int column = kCentre + static_cast<int>(std::cos(a) * r);
            const int row = kCentre + static_cast<int>(std::sin(a) * r);
            int count = 0;
            analysis.vectors->KreisProfil(&analysis.image, kCentre, kCentre, row, column, 4096, angles, values, 4096,
                                          4.0, count);
            arcs.push_back({r, a, std::vector<float>(values, values + count)});
        }
    cv::Mat spectrum;
    for (const Arc& arc : arcs)
        if (std::abs(PeerContrast(arc.values, spectrum) - star.Kontrast(arc.radius, arc.angle, &analysis.image, 0)) > 1) {
            state.SkipWithError("the peer's contrast differs by more than 1 per mille");
            return;
        }
    for (auto _ : state)
        for (const Arc& arc : arcs)
            benchmark::DoNotOptimize(PeerContrast(arc.values, spectrum));
    state.counters["arcs"] = static_cast<double>(arcs.size());
}
BENCHMARK(BM_PeerDftContrasts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ours over the same arcs (sampling included).
void BM_OwnContrasts(benchmark::State& state)
{
    Analysis analysis;
    SiemensSternAnalyse00 star(analysis.general.get(), analysis.vectors.get());
    star.SetKreis(kCentre, kCentre, kCentre + kEdge, kCentre);
    star.SetBogenTeiler(4.0);
    for (auto _ : state)
        for (int k = 0; k < 32; ++k)
            for (double r = star.StartRadius(); r < kEdge; r += 4.0)
                benchmark::DoNotOptimize(star.Kontrast(r, k * 2.0 * std::numbers::pi / 32.0, &analysis.image, 0));
}
BENCHMARK(BM_OwnContrasts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
