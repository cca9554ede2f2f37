// The damped peak iterations of the curvature line (and the green estimates of 033's line, 036's,
// 037's lifted ones and 040's without the flat-area mean) a row of sites at a time, in both
// instruction sets, against the per-cell steps: the same planes for every form of the estimate,
// on mosaics where few, most or all sites recompute, with parameters that drive the clamps, the
// mirrored estimates and the threshold boundaries, on odd widths, small planes and bands of a
// mosaic, and the same progress messages where a callback makes the passes run one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolation030.h"
#include "imaging/demosaic/KernelForm.h"
#include "tests/imaging/demosaic/Line000Support.h"

namespace {

using namespace demosaic_test;
using gravimund::simd::Form;

class PeakIterationRows : public testing::TestWithParam<int> {};
// 030 has no code of its own, but is the one class with the plain ratio estimate and the kept
// value together. 036, 037 and 040 run no iterations: their green estimates take the row form.
INSTANTIATE_TEST_SUITE_P(Line000, PeakIterationRows, testing::Values(26, 30, 31, 33, 34, 35, 36, 37, 40),
                         [](const auto& info) { return VariantName(info.param); });

std::unique_ptr<BMFarbinterpolation026> MakeIterating(int number)
{
    if (number == 30)
        return std::make_unique<BMFarbinterpolation030>();
    return std::unique_ptr<BMFarbinterpolation026>(static_cast<BMFarbinterpolation026*>(MakeLine000(number).release()));
}

Plane Samples(int rows, int cols, const std::function<uint16_t(std::mt19937&)>& sample)
{
    std::mt19937 random(static_cast<unsigned>(rows * 7919 + cols));
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            mosaic.at(r, c) = sample(random);
    return mosaic;
}

// Every sample independent: nearly every site moves and recomputes in every iteration.
Plane RandomMosaic(int rows, int cols, int)
{
    return Samples(rows, cols, [](std::mt19937& random) {
        return static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 16383)(random));
    });
}

// A few levels, zero among them: equal neighbours, zero divisors and bends of exactly the
// thresholds are common.
Plane FewLevels(int rows, int cols, int)
{
    static const uint16_t kLevels[] = {0, 1, 2, 100, 101, 200, 16383};
    return Samples(rows, cols, [](std::mt19937& random) {
        return kLevels[std::uniform_int_distribution<int>(0, 6)(random)];
    });
}

// The kernel form the test set back when it ends, however it ends.
struct KeptForm {
    ~KeptForm() { gravimund::demosaic::UseKernelForm(form); }
    Form form = gravimund::demosaic::KernelForm();
};

struct Settings {
    const char* name;
    double damping;
    int markThreshold;
    int minimum, maximum;
};

struct Outcome {
    int result = 0;
    RgbPlanes planes;
    // The estimate the green pass computed last, which the object keeps.
    int lastResult = 0;
    // The counts of the progress messages, when a callback took them.
    std::vector<int> messages;
};

std::vector<int>* messagesTaken = nullptr;

int TakeMessage(int count, int)
{
    messagesTaken->push_back(count);
    return 0;
}

// With counting, a progress callback makes the passes run one after another, counting row by row.
Outcome RunWith(Form form, int number, const Settings& s, Plane& mosaic, CBereich_Offset region, bool counting = false)
{
    gravimund::demosaic::UseKernelForm(form);
    const auto algorithm = MakeIterating(number);
    int ints[4] = {0, 0, BMFarbinterpolation014::kPeakThreshold, s.markThreshold};
    double doubles[1] = {s.damping};
    algorithm->SetParameter(ints, doubles);
    algorithm->minimum = s.minimum;
    algorithm->maximum = s.maximum;
    Outcome run{0, RgbPlanes(region, 0xABCD), 0, {}};
    if (counting) {
        algorithm->SetCountMsg(reinterpret_cast<void*>(&TakeMessage));
        algorithm->totalMessages = algorithm->GetMaxSendCount(&region, &mosaic.matrix);
        messagesTaken = &run.messages;
    }
    run.result = RunLine000(*algorithm, region, mosaic, run.planes);
    messagesTaken = nullptr;
    run.lastResult = algorithm->lastResult;
    return run;
}

TEST_P(PeakIterationRows, GiveWhatThePerCellStepsGive)
{
    if (gravimund::simd::BestForm() != Form::Avx2)
        GTEST_SKIP() << "the row forms need AVX2";
    const int number = GetParam();
    // 030 walks 026's passes; the chromaticity variants shrink their area twice as far.
    const int small = 2 * Shrink(number == 30 ? 26 : number) + 2;
    const int grow = std::max(0, small - 36);
    const MosaicRegion geometries[] = {
        {"odd width", 61 + grow, 113, 0, 0, 60 + grow, 112, 1},
        {"small plane", small + 3, small + 5, 0, 0, small + 2, small + 4, 2},
        {"band from an odd row", 150 + grow, 101, 37, 0, 110 + grow, 100, 0},
        {"band down to the last row", 150 + grow, 75 + grow, 97, 0, 149 + grow, 74 + grow, 3},
        {"region past the mosaic's corner", 120 + grow, 121, 31, 17, 149 + grow, 140, 2},
    };
    const Settings settings[] = {
        {"defaults", 0.8, 100, 1, 16383},
        {"undamped estimates", 0.0, 100, 1, 16383},
        {"damping beyond the value", 1.75, 100, 1, 16383},
        {"every site bent", 0.8, -1, 1, 16383},
        {"bends of zero flat", 0.5, 0, 0, 65535},
        {"12-bit clamp", 0.8, 100, 1, 4095},
    };
    const struct {
        const char* name;
        Plane (*make)(int, int, int);
    } scenes[] = {{"noisy zone plate", &NoisyMosaic}, {"random samples", &RandomMosaic}, {"few levels", &FewLevels}};
    const KeptForm kept;
    for (const auto& scene : scenes) {
        for (const MosaicRegion& g : geometries) {
            Plane mosaic = scene.make(g.rows, g.cols, g.bayerOffset);
            const CBereich_Offset region = g.region();
            for (const Settings& s : settings) {
                SCOPED_TRACE(std::string(scene.name) + ", " + g.name + ", " + s.name);
                const Outcome cells = RunWith(Form::Plain, number, s, mosaic, region);
                ASSERT_EQ(cells.result, 0);
                // AVX-512 falls back to the AVX2 form where the processor lacks it.
                for (const Form form : {Form::Avx2, Form::Avx512}) {
                    SCOPED_TRACE(form == Form::Avx2 ? "AVX2" : "AVX-512");
                    const Outcome rows = RunWith(form, number, s, mosaic, region);
                    EXPECT_EQ(rows.result, cells.result);
                    EXPECT_EQ(rows.planes.red.samples(), cells.planes.red.samples());
                    EXPECT_EQ(rows.planes.green.samples(), cells.planes.green.samples());
                    EXPECT_EQ(rows.planes.blue.samples(), cells.planes.blue.samples());
                    EXPECT_EQ(rows.lastResult, cells.lastResult);
                }
            }
            if (number < 36)
                continue;
            SCOPED_TRACE(std::string(scene.name) + ", " + g.name + ", counting progress");
            const Outcome cells = RunWith(Form::Plain, number, settings[0], mosaic, region, true);
            ASSERT_EQ(cells.result, 0);
            ASSERT_FALSE(cells.messages.empty());
            for (const Form form : {Form::Avx2, Form::Avx512}) {
                const Outcome rows = RunWith(form, number, settings[0], mosaic, region, true);
                EXPECT_EQ(rows.messages, cells.messages);
                EXPECT_EQ(rows.planes.green.samples(), cells.planes.green.samples());
                EXPECT_EQ(rows.planes.red.samples(), cells.planes.red.samples());
                EXPECT_EQ(rows.planes.blue.samples(), cells.planes.blue.samples());
            }
        }
    }
}

} // namespace
