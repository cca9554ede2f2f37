/*
 * Runs the correction routines and two stages of a CBildverarbeitung context on small images, and
 * checks result codes, pixels and copied record fields. The free routines take a StepRecord, which
 * carries the window, the factors and pointers to matrix or shading data. The linearity and
 * display stages are fetched from the context by index, given their tables, and then run on
 * TiledImage objects attached to the test images. A result of 0 means success, and the other codes
 * depend on the routine.
 */
#include "../processing/PipelineFixture.h"

#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/CorrectionRoutines.h"
#include "camaccess/processing/DibFilters.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/Linearity.h"
#include "camaccess/processing/TiledImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace vyk::lumbrix {
namespace {

using vyk::lumbrix::testing::TestImage;

// A window at the origin with step 1 and neutral factors, so a test sets only what it is about.
// The remaining fields start at zero, which leaves the matrix and shading pointers null until a
// test supplies them.
StepRecord Window(std::int32_t width, std::int32_t height)
{
    StepRecord steps{};
    steps.WindowWidth = width;
    steps.WindowHeight = height;
    steps.Binning = 1;
    std::fill_n(steps.BayerFactors, 4, 1.0);
    std::fill_n(steps.ColorFactors, 3, 1.0);
    return steps;
}

TEST(WhiteCorrect, FactorsAndWindowChecks)
{
    struct Case {
        const char* what;
        std::array<double, 3> factors;
        std::int32_t windowWidth;
        std::uint32_t outputWidth;
        std::int32_t result;
    };
    // Each failing row breaks one rule. In the last row the output is 6 wide as well, so only the
    // 4-wide input is too small for the window.
    const Case cases[] = {
        {"factor 0.999", {1.0, 0.999, 1.0}, 4, 4, 2},
        {"factors 1.0", {1.0, 1.0, 1.0}, 4, 4, 0},
        {"window wider than the output", {1.0, 1.0, 1.0}, 4, 2, 2},
        {"window beyond the image", {1.0, 1.0, 1.0}, 6, 6, 2},
    };
    for (const Case& c : cases) {
        TestImage input = TestImage::Rgb(4, 4, 12, 1);
        TestImage output = TestImage::Rgb(c.outputWidth, 4, 12);
        StepRecord steps = Window(c.windowWidth, 4);
        // Replaces the neutral factors from Window(); the order is red, green, blue.
        std::copy(c.factors.begin(), c.factors.end(), steps.ColorFactors);
        EXPECT_EQ(WhiteCorrect(input.Record(), steps, output.Record()), c.result) << c.what;
    }
}

TEST(WhiteCorrect, ScalesEachPlaneAndResetsTheWindow)
{
    TestImage input = TestImage::Rgb(4, 4, 12, 1);
    input.Record().Attribute1 = 7;
    TestImage output = TestImage::Rgb(2, 2, 12);
    StepRecord steps = Window(4, 4);
    steps.WindowX = 1;  // rounded down to 0
    steps.Binning = 2;
    steps.ColorFactors[2] = 2.0;
    ASSERT_EQ(WhiteCorrect(input.Record(), steps, output.Record()), 0);
    // Step 2 keeps columns and rows 0 and 2; blue is doubled.
    EXPECT_EQ(output.Plane(0), (std::vector<std::uint16_t>{1, 3, 9, 11}));
    // The input counts on from plane to plane, so blue starts at 33. The kept samples 33, 35, 41
    // and 43 are doubled.
    EXPECT_EQ(output.Plane(2), (std::vector<std::uint16_t>{66, 70, 82, 86}));
    EXPECT_EQ(output.Record().Attribute1, 7u);
    // The record now describes the 2 × 2 output: origin 0, the new size and step 1. A caller who
    // wants the same crop again must set the window anew.
    EXPECT_EQ(steps.WindowX, 0);
    EXPECT_EQ(steps.WindowWidth, 2);
    EXPECT_EQ(steps.WindowHeight, 2);
    EXPECT_EQ(steps.Binning, 1);
}

TEST(RawMatrixCorrect, CodesAndData)
{
    TestImage input = TestImage::Mono(4, 4, 12, 100);
    TestImage output = TestImage::Mono(4, 4, 12);
    std::array<double, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    StepRecord steps = Window(4, 4);
    // Only the pointer is stored, so the array must outlive the calls below.
    steps.MatrixData = identity.data();
    // The matrix and both images are valid here, so the 2 comes from the code alone; 32 and 33 are
    // the codes accepted below.
    EXPECT_EQ(RawMatrixCorrect(34, input.Record(), steps, output.Record()), 2);
    TestImage small = TestImage::Mono(2, 2, 12);
    EXPECT_EQ(RawMatrixCorrect(32, input.Record(), steps, small.Record()), 2) << "output too small";
    ASSERT_EQ(RawMatrixCorrect(33, input.Record(), steps, output.Record()), 0);
    EXPECT_EQ(output.Plane(0), input.Plane(0)) << "separate greens through the identity";
    steps.MatrixData = nullptr;
    EXPECT_EQ(RawMatrixCorrect(32, input.Record(), steps, output.Record()), 2);
}

// A 4 × 4 mosaic of 100 with gains 2.0 (first pointer) and offsets 10 (second pointer).
struct ShadingFixture {
    TestImage input = TestImage::Mono(4, 4, 12);
    TestImage output = TestImage::Mono(4, 4, 12);
    // 4096 stands for a gain of 1.0, hence 8192 for 2.0.
    std::vector<std::uint16_t> gains = std::vector<std::uint16_t>(16, 8192);
    std::vector<std::int16_t> offsets = std::vector<std::int16_t>(16, 10);
    LumxShadingData data{};
    StepRecord steps = Window(4, 4);

    ShadingFixture()
    {
        std::fill(input.Plane(0).begin(), input.Plane(0).end(), 100);
        data.GainTable = gains.data();
        data.DarkTable = offsets.data();
        data.DimX = 4;
        data.DimY = 4;
        // Only position 0 gets a factor other than 1.0, so applied factors show in the even
        // columns of even rows and leave position 1 as a control.
        data.rawfactors[0] = 2.0;
        data.rawfactors[1] = data.rawfactors[2] = data.rawfactors[3] = 1.0;
        // steps points at data, and data points at the two vectors. A copied fixture would still
        // refer to the members of the original.
        steps.ShadingData = &data;
    }
    std::int32_t Run(std::int32_t code = 3)
    {
        return ShadingCorrect(input.Record(), steps, code, output.Record(), {}, {});
    }
};

TEST(ShadingCorrect, KindsPickTheReferencesAndTheFactorsFollowOffsetsAlone)
{
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t factorFlag;
        std::uint16_t even, odd;  // output at positions 0 and 1
    };
    // All rows start from 100. With kind 3 and the flag, position 0 gives (100 + 10) * 2 = 220,
    // whereas factors applied first would give 210. Kinds 0 and 1 ignore the flag although it is
    // set.
    const Case cases[] = {
        {"kind 0: gains alone", 0, 1, 200, 200},
        {"kind 1: gains and offsets", 1, 1, 210, 210},
        {"kind 3: offsets alone", 3, 0, 110, 110},
        {"kind 3 with the factor flag: offsets, then factors", 3, 1, 220, 110},
        {"kind 4 with the factor flag", 4, 1, 220, 110},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each row, so no output or window change carries over to the next.
        ShadingFixture f;
        f.data.ShadingType = c.kind;
        f.data.user_rawfactors = c.factorFlag;
        ASSERT_EQ(f.Run(), 0) << c.what;
        EXPECT_EQ(f.output.Plane(0)[0], c.even) << c.what;
        EXPECT_EQ(f.output.Plane(0)[1], c.odd) << c.what;
        EXPECT_EQ(f.output.Record().Attribute1, 1u) << c.what;
    }
}

TEST(ShadingCorrect, MissingOrShortReferencesFail)
{
    ShadingFixture shortReference;
    // The window still spans 4 rows, so the last one would have no reference samples.
    shortReference.data.DimY = 3;
    EXPECT_EQ(shortReference.Run(), 2) << "one row shorter than the input";
    ShadingFixture noPlanes;
    // The shading kind is still 0 here, and the dimensions remain valid: the absent tables alone
    // cause the failure.
    noPlanes.data.GainTable = noPlanes.data.DarkTable = nullptr;
    EXPECT_EQ(noPlanes.Run(), 2);
    ShadingFixture noData;
    noData.steps.ShadingData = nullptr;
    EXPECT_EQ(noData.Run(), 2);
}

TEST(RawFactorsCorrect, FactorsPerPositionAndTheRawMark)
{
    TestImage input = TestImage::Mono(4, 2, 12);
    std::fill(input.Plane(0).begin(), input.Plane(0).end(), 100);
    input.Record().CameraClass = 2;
    TestImage output = TestImage::Mono(4, 2, 12);
    StepRecord steps = Window(4, 2);
    // Index 1 is the odd column of an even row, index 2 the even column of an odd row. Positions 0
    // and 3 keep 1.0, so the first row alternates 100, 200 and the second 300, 100.
    steps.BayerFactors[1] = 2.0;
    steps.BayerFactors[2] = 3.0;
    ASSERT_EQ(RawFactorsCorrect(input.Record(), steps, 1, output.Record(), {}, {}), 0);
    EXPECT_EQ(output.Plane(0), (std::vector<std::uint16_t>{100, 200, 100, 200, 300, 100, 300, 100}));
    EXPECT_EQ(output.Record().Attribute1, 2u);
    EXPECT_EQ(output.Record().CameraClass, 2u);
    TestImage wider = TestImage::Mono(4, 2, 16);
    // A 16-bit output for a 12-bit input is refused with 3 instead of being rescaled.
    EXPECT_EQ(RawFactorsCorrect(input.Record(), steps, 1, wider.Record(), {}, {}), 3);
}

// The linearity stage of a context, run on the whole images.
struct LinearityFixture {
    CBildverarbeitung context;
    TestImage input = TestImage::Mono(4, 4, 12);
    TestImage output = TestImage::Mono(4, 4, 12);
    // Room for four tables of 4096 entries, back to back: one entry for each 12-bit code, and
    // table t starts at t * 4096.
    std::vector<double> tables = std::vector<double>(4 * 4096);
    LumxLinearity record{1, 4096, nullptr};
    StepRecord steps = Window(4, 4);

    std::int32_t Run(std::int32_t code)
    {
        // The table pointer and the record are handed over again on each run, so a test may change
        // Count1 or the entries between runs.
        record.Table = tables.data();
        // The cast is unchecked and relies on index 6 being the linearity stage.
        auto& stage = static_cast<Linearity&>(context.Stage(6));
        stage.SetTables(&record, 0);
        TiledImage in, out;
        in.attach(&input.Record());
        out.attach(&output.Record());
        return stage.Run(&in, &out, code, &steps, true);
    }
};

TEST(LinearityStage, OneTableServesAllFourPositions)
{
    LinearityFixture f;
    // Table 0 adds 1; the other three (used only with a count of 4) add 2, 3 and 4.
    for (std::size_t t = 0; t < 4; ++t) {
        for (std::size_t i = 0; i < 4096; ++i) {
            f.tables[t * 4096 + i] = static_cast<double>(i + t + 1);
        }
    }
    std::fill(f.input.Plane(0).begin(), f.input.Plane(0).end(), 100);
    ASSERT_EQ(f.Run(28), 0);
    EXPECT_EQ(f.output.Plane(0), std::vector<std::uint16_t>(16, 101));
    f.record.Count1 = 4;
    ASSERT_EQ(f.Run(28), 0);
    // Six samples reach into the second row: positions 0 and 1 alternate as 101 and 102 over the
    // first four, then positions 2 and 3 give 103 and 104.
    EXPECT_EQ(std::vector<std::uint16_t>(f.output.Plane(0).begin(), f.output.Plane(0).begin() + 6),
              (std::vector<std::uint16_t>{101, 102, 101, 102, 103, 104}));
}

TEST(LinearityStage, TwoFieldCodeCorrectsBothHalves)
{
    LinearityFixture f;
    for (std::size_t i = 0; i < 4096; ++i) {
        f.tables[i] = static_cast<double>(i);
    }
    // Rows stored as two fields: storage row k holds 100 + k.
    for (std::size_t i = 0; i < 16; ++i) {
        // Each storage row is constant, so one sample is enough to tell where an output row came
        // from.
        f.input.Plane(0)[i] = static_cast<std::uint16_t>(100 + i / 4);
    }
    ASSERT_EQ(f.Run(29), 0);
    std::vector<std::uint16_t> rows;
    for (std::size_t r = 0; r < 4; ++r) {
        rows.push_back(f.output.Plane(0)[r * 4]);
    }
    // Sorting discards the row order. The test requires that each stored row appears exactly once,
    // and leaves open how the two fields are interleaved.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::uint16_t>{100, 101, 102, 103})) << "rows from both fields";
}

// The display stage of a context with identity tables for 12 bits.
struct DibFixture {
    CBildverarbeitung context;
    DibLuts luts;
    TestImage output = TestImage::Dib(4, 4);
    StepRecord steps = Window(4, 4);

    // 4096 entries cover each 12-bit code; a test can shrink the tables later, because Run passes
    // them to the stage each time.
    DibFixture() { luts.Resize(4096); }
    std::int32_t Run(TestImage& input, std::int32_t code)
    {
        auto& stage = static_cast<DibFilters&>(context.Stage(3));
        stage.SetLuts(&luts);
        TiledImage in, out;
        in.attach(&input.Record());
        out.attach(&output.Record());
        return stage.Run(&in, &out, code, &steps, true);
    }
};

TEST(DibFiltersStage, WhiteAndConvertCorrectsInPlaceAndConvertsWhenItCan)
{
    DibFixture f;
    TestImage input = TestImage::Rgb(4, 4, 12, 1);
    // Copied before the run, because the stage writes the corrected samples back into the input.
    const std::vector<std::uint16_t> red = input.Plane(0);
    f.steps.ColorFactors[0] = 2.0;
    const auto* dib = static_cast<const std::uint8_t*>(f.output.Record().Plane);
    // Four pixels of 3 bytes make a 12-byte row that needs no padding, so four rows are 48 bytes.
    const std::vector<std::uint8_t> before(dib, dib + 48);
    ASSERT_EQ(f.Run(input, 514), 0) << "no Bayer pattern code: no conversion, still 0";
    EXPECT_EQ(input.Plane(0)[3], 2 * red[3]);
    EXPECT_EQ(std::vector<std::uint8_t>(dib, dib + 48), before) << "the output is untouched";
    f.steps.ColorFactors[1] = 0.5;
    // A factor below 1.0 is rejected here too, with the same code as in WhiteCorrect.
    EXPECT_EQ(f.Run(input, 514), 2);
}

TEST(DibFiltersStage, ConversionCodes)
{
    DibFixture f;
    TestImage grey = TestImage::Mono(4, 4, 12, 0);
    // 77 differs from the 66 set on the input, so a copied value would be noticed.
    f.output.Record().AdditionalTicks = 77;
    f.output.Record().BitMask = 5;
    grey.Record().Ticks = 9;
    grey.Record().AdditionalTicks = 66;
    ASSERT_EQ(f.Run(grey, 512), 0);
    EXPECT_EQ(f.output.Record().Ticks, 9u);
    EXPECT_EQ(f.output.Record().AdditionalTicks, 77u) << "the additional ticks are not copied";
    EXPECT_EQ(f.output.Record().BitMask, 5u) << "the valid-bit mask stays";
    TestImage empty = TestImage::Mono(4, 4, 12);
    empty.Record().Width = 0;
    EXPECT_EQ(f.Run(empty, 513), 1);
    // 516 and 511 lie just outside the codes 512 to 515 that these tests use.
    EXPECT_EQ(f.Run(grey, 516), 1);
    EXPECT_EQ(f.Run(grey, 511), 1);
}

TEST(DibFiltersStage, MatrixConvertNeedsTablesForTheSampleRange)
{
    DibFixture f;
    TestImage input = TestImage::Rgb(4, 4, 12, 0);
    std::array<double, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(f.Run(input, 515), 2) << "no matrix";
    f.steps.MatrixData = identity.data();
    ASSERT_EQ(f.Run(input, 515), 0);
    EXPECT_EQ(f.output.Record().Channels, static_cast<std::uint32_t>(LUMX_CHANNELS_DIB));
    f.luts.Resize(256);
    // Starts again from the full window, so the second failure can depend only on the table size
    // and not on anything the successful run left in the record.
    f.steps = Window(4, 4);
    f.steps.MatrixData = identity.data();
    EXPECT_EQ(f.Run(input, 515), 2) << "256 entries for 12-bit samples";
}

}  // namespace
}  // namespace vyk::lumbrix
