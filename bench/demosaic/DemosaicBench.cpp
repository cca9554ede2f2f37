// Demosaicing of a 2048 × 1536 mosaic of 14-bit samples made from a synthetic scene, single
// thread: the colour-tone line (with the facade's parameter set) and the 000 line beside OpenCV's bilinear and edge-aware demosaicing
// of the same mosaic and its VNG of the mosaic shifted to 8 bits (VNG takes 8-bit input only). Each benchmark reports megapixels
// per second and the colour PSNR against the scene over the area our algorithms deliver.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/support/OpenCvDemosaic.h"
#include "imaging/demosaic/BMFarbinterpolation014.h"
#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolation041.h"
#include "imaging/demosaic/BMFarbinterpolation042.h"
#include "imaging/demosaic/BMFarbinterpolation043.h"
#include "imaging/demosaic/BMFarbinterpolationD004.h"
#include "imaging/demosaic/BMFarbinterpolationD008.h"
#include "imaging/demosaic/BMFarbinterpolationD012.h"
#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "imaging/demosaic/BMFarbinterpolationD015.h"
#include "imaging/demosaic/BMFarbinterpolationD016.h"
#include "imaging/demosaic/BMFarbinterpolationD017.h"
#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/demosaic/BMFarbinterpolationD019.h"
#include "imaging/demosaic/BMFarbinterpolationD030.h"
#include "imaging/demosaic/BMFarbinterpolationD031.h"
#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "imaging/demosaic/KernelForm.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kMaximum = 16383;
// Every algorithm is judged on the area the colour-tone line delivers: 28 pixels inside, two
// columns to the right.
constexpr int kInset = 28;

// Zone plate in the middle band, colour bars above, colour ramps below: fine detail, hard colour
// edges and smooth gradients in one frame.
const RgbScene& Scene()
{
    static const RgbScene scene = [] {
        RgbScene s(kRows, kCols);
        const RgbScene zone = ZonePlate(kRows, kCols, kMaximum);
        const RgbScene bars = ColourBars(kRows, kCols, kMaximum);
        const RgbScene ramps = ColourRamps(kRows, kCols, kMaximum);
        s.Fill([&](int r, int c, uint16_t& red, uint16_t& green, uint16_t& blue) {
            const RgbScene& from = r < kRows / 3 ? bars : r < 2 * kRows / 3 ? zone : ramps;
            red = from.red.at(r, c);
            green = from.green.at(r, c);
            blue = from.blue.at(r, c);
        });
        return s;
    }();
    return scene;
}

const Plane& BayerMosaic()
{
    static const Plane mosaic = Mosaic(Scene(), 0);
    return mosaic;
}

double Psnr(const RgbPlanes& planes)
{
    return ColourPsnr(Scene(), planes, kInset, kInset + 2, kRows - 1 - kInset, kCols - 1 - kInset + 2, 0, 0, kMaximum);
}

void Report(benchmark::State& state, double psnr)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["PSNR_dB"] = psnr;
}

template <class Algorithm> void BM_Demosaic(benchmark::State& state)
{
    Plane mosaic = Mosaic(Scene(), 0);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    RgbPlanes planes(region);
    Algorithm algorithm;
    // The colour-tone line with the facade's parameter set, which every live frame runs with.
    if constexpr (std::is_base_of_v<BMFarbinterpolationD000, Algorithm>) {
        int ints[8] = {0, 0, 0, 0, 2, 1, 100, 1};
        algorithm.SetParameter(ints, nullptr);
    }
    for (auto _ : state) {
        const int result = algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                                 &planes.blue.matrix);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    Report(state, Psnr(planes));
}
BENCHMARK(BM_Demosaic<BMFarbinterpolationD004>)->Name("D004")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD008>)->Name("D008")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD012>)->Name("D012")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD013>)->Name("D013")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD015>)->Name("D015")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD016>)->Name("D016")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD017>)->Name("D017")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD018>)->Name("D018")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD019>)->Name("D019")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD030>)->Name("D030")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD031>)->Name("D031")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolationD032>)->Name("D032")->Unit(benchmark::kMillisecond);
// The live default's baselines: its row kernels in their plain form, and a member that overrides
// nothing, which takes the per-cell operations throughout.
class PerCellD032 : public BMFarbinterpolationD032 {};
void BM_PlainD032(benchmark::State& state)
{
    gravimund::demosaic::UseKernelForm(gravimund::simd::Form::Plain);
    BM_Demosaic<BMFarbinterpolationD032>(state);
    gravimund::demosaic::UseKernelForm(gravimund::simd::BestForm());
}
BENCHMARK(BM_PlainD032)->Name("D032_plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<PerCellD032>)->Name("D032_per_cell")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation014>)->Name("V014")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation017>)->Name("V017")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation041>)->Name("V041")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation042>)->Name("V042")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic<BMFarbinterpolation043>)->Name("V043")->Unit(benchmark::kMillisecond);

// The peer's BGR output scaled back to 14 bits into planes of our layout.
RgbPlanes FromBgr(const cv::Mat& bgr, int scale)
{
    RgbPlanes planes(kRows, kCols);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int b = bgr.depth() == CV_8U ? bgr.at<cv::Vec3b>(r, c)[0] : bgr.at<cv::Vec3w>(r, c)[0];
            const int g = bgr.depth() == CV_8U ? bgr.at<cv::Vec3b>(r, c)[1] : bgr.at<cv::Vec3w>(r, c)[1];
            const int red = bgr.depth() == CV_8U ? bgr.at<cv::Vec3b>(r, c)[2] : bgr.at<cv::Vec3w>(r, c)[2];
            planes.red.at(r, c) = uint16_t(red * scale);
            planes.green.at(r, c) = uint16_t(g * scale);
            planes.blue.at(r, c) = uint16_t(b * scale);
        }
    }
    return planes;
}

void BM_OpenCv(benchmark::State& state, int bgrCode, bool eightBit)
{
    // 14 bits shifted to 8: the peer then sees the same scene at its own depth.
    cv::Mat bgr;
    bench_peer::RunOpenCvDemosaic(state, BayerMosaic().samples().data(), kRows, kCols, bgrCode, kMaximum,
                                  eightBit ? 6 : 0, bgr);
    Report(state, Psnr(FromBgr(bgr, eightBit ? 64 : 1)));
}
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_bilinear, cv::COLOR_BayerBG2BGR, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_EA, cv::COLOR_BayerBG2BGR_EA, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, OpenCV_VNG_8bit, cv::COLOR_BayerBG2BGR_VNG, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
