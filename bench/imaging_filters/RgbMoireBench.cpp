// The RGB moire corrections 002, 005 and 006 on three 2048 x 1536 14-bit planes demosaiced from a
// zone-plate mosaic rich in colour moire and from a flat scene (where the run only classifies),
// one thread and all, beside OpenCV's edge-aware Bayer demosaicing of the same mosaic as the
// nearest per-site cost. "All threads" runs of ours give each horizontal band an object of its
// own. Counters: MP/s and the share of colour sites classified as moire.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/imaging_filters/ColourScene.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/RGBMoireFilterVarianten.h"

namespace {

using bench::InBands;
using bench::kCols;
using bench::kMax;
using bench::kRows;
using bench::Threads;

// A BG mosaic of a grey zone plate whose ring frequency passes the colour sampling limit towards
// the corners, or of a flat grey; and its three planes by OpenCV's bilinear demosaicing.
struct MosaicScene {
    explicit MosaicScene(bool zonePlate) : mosaic(kRows, kCols, CV_16U)
    {
        const double k = 3.14159265358979 / 2600.0;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x) {
                const double dx = x - kCols / 2.0;
                const double dy = y - kRows / 2.0;
                const double v = zonePlate ? 0.5 + 0.45 * std::cos(k * (dx * dx + dy * dy)) : 0.4;
                mosaic.at<uint16_t>(y, x) = static_cast<uint16_t>(v * kMax);
            }
        cv::Mat bgr;
        cv::demosaicing(mosaic, bgr, cv::COLOR_BayerBG2BGR);
        cv::split(bgr, planes);
        std::swap(planes[0], planes[2]);
    }
    cv::Mat mosaic;
    cv::Mat planes[3];
};

const MosaicScene& Scene(bool zonePlate)
{
    static const MosaicScene zone(true);
    static const MosaicScene flat(false);
    return zonePlate ? zone : flat;
}

// Counts the colour sites whose moire weight is above 0.
template <class Filter>
class Counting : public Filter {
public:
    Counting() : Filter(kMax) {}
    int PixelKlassifizierung(const uint16_t* green) override
    {
        Filter::PixelKlassifizierung(green);
        ++sites;
        flagged += this->moireWeight > 0;
        return 1;
    }
    long long sites = 0;
    long long flagged = 0;
};

std::unique_ptr<RGBMoireFilter002> Make(int variant)
{
    if (variant == 0)
        return std::make_unique<RGBMoireFilter002>(kMax);
    if (variant == 1)
        return std::make_unique<RGBMoireFilter005>(kMax);
    return std::make_unique<RGBMoireFilter006>(kMax);
}

// The share of colour sites a variant flags on a scene, from one run over the whole planes.
double FlaggedShare(int variant, bool zonePlate)
{
    std::vector<cv::Mat> out(3);
    for (cv::Mat& o : out)
        o.create(kRows, kCols, CV_16U);
    CI2Matrix in[3], o[3];
    for (int p = 0; p < 3; ++p) {
        in[p].Init(kRows, kCols, const_cast<uint16_t*>(Scene(zonePlate).planes[p].ptr<uint16_t>()));
        o[p].Init(kRows, kCols, out[p].ptr<uint16_t>());
    }
    CBereich_Offset region;
    region.Init2(0, 0, kCols - 1, kRows - 1, 0);
    const auto run = [&](auto&& filter) {
        filter.Korrektur(&region, &in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
        return filter.sites > 0 ? double(filter.flagged) / double(filter.sites) : 0.0;
    };
    if (variant == 0)
        return run(Counting<RGBMoireFilter002>());
    if (variant == 1)
        return run(Counting<RGBMoireFilter005>());
    return run(Counting<RGBMoireFilter006>());
}

// Arguments: threads (0 one, 1 all), variant (0: 002, 1: 005, 2: 006), scene (0 zone plate, 1 flat).
void BM_RgbMoire(benchmark::State& state)
{
    const int variant = static_cast<int>(state.range(1));
    const bool zonePlate = state.range(2) == 0;
    const MosaicScene& scene = Scene(zonePlate);
    cv::Mat out[3];
    for (cv::Mat& o : out)
        o.create(kRows, kCols, CV_16U);
    InBands(state, [&](int first, int rows) {
        std::unique_ptr<RGBMoireFilter002> filter = Make(variant);
        CI2Matrix in[3], o[3];
        for (int p = 0; p < 3; ++p) {
            in[p].Init(rows, kCols, const_cast<uint16_t*>(scene.planes[p].ptr<uint16_t>(first)));
            o[p].Init(rows, kCols, out[p].ptr<uint16_t>(first));
        }
        // Bands start on even rows, so every band keeps the mosaic's red site at (0, 0).
        CBereich_Offset region;
        region.Init2(0, 0, kCols - 1, rows - 1, 0);
        filter->Korrektur(&region, &in[0], &in[1], &in[2], &o[0], &o[1], &o[2]);
    });
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["flagged"] = FlaggedShare(variant, zonePlate);
}

// Arguments: threads.
void BM_CvDemosaicEA(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    cv::Mat bgr;
    for (auto _ : state) {
        cv::demosaicing(Scene(true).mosaic, bgr, cv::COLOR_BayerBG2BGR_EA);
        benchmark::DoNotOptimize(bgr.data);
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
    cv::setNumThreads(-1);
}

}  // namespace

BENCHMARK(BM_RgbMoire)->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvDemosaicEA)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
