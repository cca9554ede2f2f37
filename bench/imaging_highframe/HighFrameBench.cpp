// HighFrame demosaicing of a 2048 × 1536 mosaic of 12- and 14-bit samples, single thread: every
// A-, B- and D-line entry of the facade (all four border tiles), the four row resampling entries,
// and each bare class (the resampling object with the maximum of the samples), beside OpenCV's
// bilinear, edge-aware and VNG demosaicing (VNG of the mosaic shifted to 8 bits) followed by an
// area resize to the entry's output size, the whole-process peer. Rates are megapixels of input
// per second. The classes also run on their cell-by-cell reference path (ClassChecked), beside
// their default one, the resampling object also with its passes one after the other over the
// whole planes (ClassPlainPasses) beside its row wavefront. FacadeBands runs an entry over 1 and
// 8 bands of rows with their border tiles (the work a tiled run adds per band; compare the two,
// e.g. by callgrind instruction counts).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/support/OpenCvDemosaic.h"
#include "imaging/demosaic/HFFarbinterpolationC000.h"
#include "imaging/demosaic/HFFarbinterpolationB001.h"
#include "imaging/demosaic/HFFarbinterpolationD002.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "tests/imaging/demosaic/HighFrameFixture.h"

namespace {

using namespace highframe_test;

constexpr int kRows = 1536;
constexpr int kCols = 2048;

const Plane& BayerMosaic(int bits)
{
    static const Plane twelve = demosaic_test::Mosaic(demosaic_test::ZonePlate(kRows, kCols, 4095), 0);
    static const Plane fourteen = demosaic_test::Mosaic(demosaic_test::ZonePlate(kRows, kCols, 16383), 0);
    return bits == 12 ? twelve : fourteen;
}

void Report(benchmark::State& state)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(kRows) * kCols * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

using Entry = int (ZaleqInterpolationsInterface1::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                      CI2Matrix*);
struct EntryRow {
    const char* name;
    Entry entry;
    int code, outCols;
    bool doubled;
};

const EntryRow kEntries[] = {
    {"A12", &ZaleqInterpolationsInterface1::HFInterpolateA12, 3014, kCols / 6, false},
    {"A16", &ZaleqInterpolationsInterface1::HFInterpolateA16, 3014, kCols / 8, false},
    {"A4", &ZaleqInterpolationsInterface1::HFInterpolateA4, 3014, kCols / 2, false},
    {"A8", &ZaleqInterpolationsInterface1::HFInterpolateA8, 3014, kCols / 4, false},
    {"A10", &ZaleqInterpolationsInterface1::HFInterpolateA10, 3014, kCols / 5, false},
    {"B12", &ZaleqInterpolationsInterface1::HFInterpolateB12, 3015, kCols / 3, true},
    {"B16", &ZaleqInterpolationsInterface1::HFInterpolateB16, 3015, kCols / 4, true},
    {"B4", &ZaleqInterpolationsInterface1::HFInterpolateB4, 3015, kCols / 1, true},
    {"B8", &ZaleqInterpolationsInterface1::HFInterpolateB8, 3015, kCols / 2, true},
    {"D10", &ZaleqInterpolationsInterface1::HFInterpolateD10, 3015, kCols * 4 / 10, true},
    {"R10_4_1_1", &ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_1, 0, kCols * 4 / 10, false},
    {"R10_2_1_1", &ZaleqInterpolationsInterface1::HFInterpolate_10_2__1_1, 0, kCols * 2 / 10, false},
    {"R10_8_1_2", &ZaleqInterpolationsInterface1::HFInterpolate_10_8__1_2, 0, kCols * 8 / 10, true},
    {"R10_4_1_2", &ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_2, 0, kCols * 4 / 10, true},
};

using ResamplingRun = int (HFFarbinterpolationC000::*)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                       CI2Matrix*);
struct ResamplingRow {
    const char* name;
    ResamplingRun run;
    int outCols;
    bool doubled;
};

const ResamplingRow kResampling[] = {
    {"C000_10_4_1_1", &HFFarbinterpolationC000::Interpolate_10_4__1_1, kCols * 4 / 10, false},
    {"C000_10_2_1_1", &HFFarbinterpolationC000::Interpolate_10_2__1_1, kCols * 2 / 10, false},
    {"C000_10_8_1_2", &HFFarbinterpolationC000::Interpolate_10_8__1_2, kCols * 8 / 10, true},
    {"C000_10_4_1_2", &HFFarbinterpolationC000::Interpolate_10_4__1_2, kCols * 4 / 10, true},
};

void FacadeEntry(benchmark::State& state, const EntryRow& row, int bits)
{
    std::unique_ptr<ZaleqInterpolationsInterface> made(CreateZaleqInterpolationsInterface((1 << bits) - 1));
    auto& facade = dynamic_cast<ZaleqInterpolationsInterface1&>(*made);
    Plane mosaic(kRows, kCols);
    std::copy(BayerMosaic(bits).samples().begin(), BayerMosaic(bits).samples().end(), &mosaic.at(0, 0));
    RgbPlanes out(row.doubled ? 2 * kRows : kRows, row.outCols);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    for (auto _ : state) {
        const int result = (facade.*row.entry)(row.code, &region, &mosaic.matrix, &out.red.matrix,
                                               &out.green.matrix, &out.blue.matrix);
        if (result != 0)
            state.SkipWithError("the entry failed");
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The cell-by-cell reference path of a class.
void UseCheckedPath(HighFrameBase& object)
{
    using gravimund::hfinterp::CellPath;
    if (auto* doubling = dynamic_cast<HFFarbinterpolationB001*>(&object))
        doubling->cellPath = CellPath::Checked;
    else if (auto* single = dynamic_cast<HFFarbinterpolationA001*>(&object))
        single->cellPath = CellPath::Checked;
    else
        dynamic_cast<HFFarbinterpolation001&>(object).cellPath = CellPath::Checked;
}

// checked: the class on its cell-by-cell reference path, beside its default one.
void BareClass(benchmark::State& state, const Variant& variant, int period, int bits, bool checked)
{
    auto object = variant.make(period);
    object->highest = (1 << bits) - 1;
    if (checked)
        UseCheckedPath(*object);
    Plane mosaic(kRows, kCols);
    std::copy(BayerMosaic(bits).samples().begin(), BayerMosaic(bits).samples().end(), &mosaic.at(0, 0));
    RgbPlanes out = PlanesFor(variant, period, kRows, kCols);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    for (auto _ : state) {
        variant.run(*object, &region, &mosaic.matrix, out);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void FourColumnClass(benchmark::State& state, int bits)
{
    HFFarbinterpolationD002 object(10);
    object.highest = (1 << bits) - 1;
    Plane mosaic(kRows, kCols);
    std::copy(BayerMosaic(bits).samples().begin(), BayerMosaic(bits).samples().end(), &mosaic.at(0, 0));
    RgbPlanes out(2 * kRows, kCols * 4 / 10);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    for (auto _ : state) {
        object.Interpolate(&region, &mosaic.matrix, &out.red.matrix, &out.green.matrix, &out.blue.matrix);
        benchmark::ClobberMemory();
    }
    Report(state);
}

// wavefront off: each pass over the whole planes in turn, the form the row wavefront replaces.
void ResamplingClass(benchmark::State& state, const ResamplingRow& row, int bits, bool wavefront)
{
    HFFarbinterpolationC000 object;
    object.highest = (1 << bits) - 1;
    object.wavefront = wavefront ? 1 : 0;
    Plane mosaic(kRows, kCols);
    std::copy(BayerMosaic(bits).samples().begin(), BayerMosaic(bits).samples().end(), &mosaic.at(0, 0));
    RgbPlanes out(row.doubled ? 2 * kRows : kRows, row.outCols);
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    for (auto _ : state) {
        if ((object.*row.run)(&region, &mosaic.matrix, &out.red.matrix, &out.green.matrix, &out.blue.matrix) != 0)
            state.SkipWithError("the resampling refused the planes");
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The entry over bands of the mosaic's rows, one call each, as a worker of a tiled run calls it
// with its border tiles (border mode 1): the work of eight bands against one shows what the
// tiles add per band.
void FacadeBands(benchmark::State& state, const EntryRow& row, int bands)
{
    std::unique_ptr<ZaleqInterpolationsInterface> made(CreateZaleqInterpolationsInterface(4095));
    auto& facade = dynamic_cast<ZaleqInterpolationsInterface1&>(*made);
    Plane mosaic(kRows, kCols);
    std::copy(BayerMosaic(12).samples().begin(), BayerMosaic(12).samples().end(), &mosaic.at(0, 0));
    const int bandRows = kRows / bands;
    std::vector<RgbPlanes> out;
    out.reserve(static_cast<size_t>(bands));
    for (int i = 0; i < bands; ++i)
        out.emplace_back(row.doubled ? 2 * bandRows : bandRows, row.outCols);
    for (auto _ : state) {
        for (int i = 0; i < bands; ++i) {
            CBereich_Offset region = Region(i * bandRows, 0, (i + 1) * bandRows - 1, kCols - 1, 0);
            RgbPlanes& band = out[static_cast<size_t>(i)];
            if ((facade.*row.entry)(row.code, &region, &mosaic.matrix, &band.red.matrix, &band.green.matrix,
                                    &band.blue.matrix) != 0)
                state.SkipWithError("the entry failed");
        }
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The peer: demosaicing to BGR, then an area resize to the entry's output size.
void OpenCvChain(benchmark::State& state, int bgrCode, int eightBitShift, int outRows, int outCols, int bits)
{
    cv::setNumThreads(1);
    const Plane& mosaic = BayerMosaic(bits);
    const int code = bench_peer::RedTopLeftBayerCode(bgrCode, 1000);
    cv::Mat samples(kRows, kCols, CV_16UC1, const_cast<uint16_t*>(mosaic.samples().data()));
    cv::Mat input = samples;
    if (eightBitShift > 0)
        samples.convertTo(input, CV_8U, 1.0 / double(1 << eightBitShift));
    cv::Mat bgr, resized;
    for (auto _ : state) {
        cv::demosaicing(input, bgr, code);
        cv::resize(bgr, resized, cv::Size(outCols, outRows), 0, 0, cv::INTER_AREA);
        benchmark::ClobberMemory();
    }
    Report(state);
}

const bool kRegistered = [] {
    for (const int bits : {12, 14}) {
        const std::string b = std::to_string(bits) + "bit";
        for (const EntryRow& row : kEntries) {
            const int outRows = row.doubled ? 2 * kRows : kRows, outCols = row.outCols;
            benchmark::RegisterBenchmark(("Facade/" + std::string(row.name) + "/" + b).c_str(), FacadeEntry, row,
                                         bits);
            if (bits == 12 && row.code != 0)
                for (const int bands : {1, 8})
                    benchmark::RegisterBenchmark(
                        ("FacadeBands/" + std::string(row.name) + "/" + std::to_string(bands)).c_str(), FacadeBands,
                        row, bands);
            const struct {
                const char* name;
                int code, shift;
            } peers[] = {{"Bilinear", cv::COLOR_BayerBG2BGR, 0},
                         {"EdgeAware", cv::COLOR_BayerBG2BGR_EA, 0},
                         {"Vng8", cv::COLOR_BayerBG2BGR_VNG, bits - 8}};
            for (const auto& peer : peers)
                benchmark::RegisterBenchmark(
                    ("OpenCv" + std::string(peer.name) + "Area/" + row.name + "/" + b).c_str(), OpenCvChain,
                    peer.code, peer.shift, outRows, outCols, bits);
        }
        for (const Variant& variant : AllVariants())
            benchmark::RegisterBenchmark(("Class/" + variant.name + "/P12/" + b).c_str(), BareClass, variant, 12,
                                         bits, false);
        for (const Variant& variant : AllVariants())
            benchmark::RegisterBenchmark(("ClassChecked/" + variant.name + "/P12/" + b).c_str(), BareClass, variant,
                                         12, bits, true);
        benchmark::RegisterBenchmark(("Class/D002/P10/" + b).c_str(), FourColumnClass, bits);
        for (const ResamplingRow& row : kResampling)
            for (const bool wavefront : {true, false})
                benchmark::RegisterBenchmark(
                    ((wavefront ? "Class/" : "ClassPlainPasses/") + std::string(row.name) + "/" + b).c_str(),
                    ResamplingClass, row, bits, wavefront);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
