// The camera library's sharpening and noise stage on three 2048 × 1536 planes of 14-bit
// content, single thread: the facade's SchaerfeFilterRGB(-1) and RauschFilterRGB(6017) with the
// library's settings, beside the bare SchaerfeFilter005 and RauschfilterKrmGlt001 configured
// from the same sets. Each run starts from the same noisy planes (restored outside the timing);
// the results of both are compared once before timing. The ratio of the two times is the cost
// of the facade's copies and bookkeeping.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/filters/RauschfilterKrmGlt.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using demosaic_test::Plane;

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kMaximum = 16383;

// A zone plate with noise: edges for the sharpening, noise for the curvature filter.
struct Scene {
    Scene()
    {
        const demosaic_test::RgbScene scene = demosaic_test::ZonePlate(kRows, kCols, kMaximum);
        unsigned state = 12345;
        const Plane* planes[3] = {&scene.red, &scene.green, &scene.blue};
        for (int p = 0; p < 3; ++p) {
            std::vector<uint16_t>& out = samples[p];
            out = planes[p]->samples();
            for (uint16_t& sample : out) {
                state = state * 1664525u + 1013904223u;
                const int noisy = sample + static_cast<int>((state >> 16) % 241) - 120;
                sample = static_cast<uint16_t>(std::clamp(noisy, 0, kMaximum));
            }
        }
    }
    std::vector<uint16_t> samples[3];
};

const Scene& TheScene()
{
    static const Scene scene;
    return scene;
}

struct Planes {
    Planes() : red(kRows, kCols), green(kRows, kCols), blue(kRows, kCols) {}
    void Load()
    {
        Plane* planes[3] = {&red, &green, &blue};
        for (int p = 0; p < 3; ++p)
            std::copy(TheScene().samples[p].begin(), TheScene().samples[p].end(), planes[p]->matrix.data);
    }
    bool operator==(const Planes& other) const
    {
        return red.samples() == other.red.samples() && green.samples() == other.green.samples() &&
               blue.samples() == other.blue.samples();
    }
    Plane red, green, blue;
};

// The library's stage settings: its two sharpening values, the curvature filter's pass counts
// and strength.
class Stage {
public:
    Stage() : facade_(CreateZaleqInterpolationsInterface(kMaximum))
    {
        facade_->GetParameter(11001, sharpening_, sharpeningDoubles_);
        sharpening_[0] = 2;
        sharpening_[1] = 1;
        facade_->SetParameter(11001, sharpening_, sharpeningDoubles_);
        facade_->GetParameter(6001, noise_, noiseDoubles_);
        noise_[31] = 2;
        noise_[32] = 1;
        noise_[33] = 1;
        noise_[34] = 128;
        facade_->SetParameter(6001, noise_, noiseDoubles_);
        facade_->GetParameter(1999, general_, generalDoubles_);
    }

    int Facade(Planes& planes)
    {
        const int sharpened = facade_->SchaerfeFilterRGB(-1, &planes.red.matrix, &planes.green.matrix,
                                                         &planes.blue.matrix);
        if (sharpened != 0)
            return sharpened;
        return facade_->RauschFilterRGB(6017, &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix);
    }

    // in holds the input and is used up as the filters' work planes; the result lands in out.
    int Bare(Planes& in, Planes& out)
    {
        SchaerfeFilter005 sharpening;
        sharpening.SetParameter(sharpening_, sharpeningDoubles_);
        sharpening.SetParameterZQIA(general_, generalDoubles_);
        sharpening.SetDaempfungsLut(&damping_);
        sharpening.SetWurzelLuts(&roots_);
        if (const int result = sharpening.Schaerfung(&in.red.matrix, &in.green.matrix, &in.blue.matrix,
                                                     &out.red.matrix, &out.green.matrix, &out.blue.matrix);
            result != 0)
            return result;
        RauschfilterKrmGlt001 curvature;
        curvature.SetParameter(noise_, noiseDoubles_);
        return curvature.Filterung(&out.red.matrix, &out.green.matrix, &out.blue.matrix, &in.red.matrix,
                                   &in.green.matrix, &in.blue.matrix);
    }

private:
    std::unique_ptr<ZaleqInterpolationsInterface> facade_;
    int sharpening_[40] = {};
    double sharpeningDoubles_[30] = {};
    int noise_[40] = {};
    double noiseDoubles_[30] = {};
    int general_[20] = {};
    double generalDoubles_[20] = {};
    DaempfungsLut000 damping_;
    WurzelLuts000 roots_;
};

bool SameResults(Stage& stage)
{
    Planes viaFacade, in, out;
    viaFacade.Load();
    in.Load();
    return stage.Facade(viaFacade) == 0 && stage.Bare(in, out) == 0 && viaFacade == in;
}

void BM_FacadeStage(benchmark::State& state)
{
    Stage stage;
    if (!SameResults(stage)) {
        state.SkipWithError("the facade's result differs from the bare filters'");
        return;
    }
    Planes planes;
    for (auto _ : state) {
        state.PauseTiming();
        planes.Load();
        state.ResumeTiming();
        if (stage.Facade(planes) != 0)
            state.SkipWithError("the stage failed");
        benchmark::ClobberMemory();
    }
}

void BM_BareFilters(benchmark::State& state)
{
    Stage stage;
    Planes in, out;
    for (auto _ : state) {
        state.PauseTiming();
        in.Load();
        state.ResumeTiming();
        if (stage.Bare(in, out) != 0)
            state.SkipWithError("a filter failed");
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FacadeStage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_BareFilters)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
