/*
 * Tests the path of a raw camera frame into the processing context: dark level correction per
 * column, expansion of 8-bit codes, cutting a window and the desmear filter. CorrectColumnLevels
 * is first tested alone through a small fixture. ConvertInputFrame and PrepareRawInput are then
 * checked for leaving their result as the context's current input. Expected values come from
 * hand-computed shifts, or from running the same table or facade operation a second time.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ColumnLevels.h"
#include "camaccess/processing/CompandingTables.h"
#include "camaccess/processing/ImageBuffers.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

// A 4 × 6 12-bit frame of value 500 whose row 1 is the one dark row.
struct ColumnFixture {
    ColumnFixture()
    {
        samples.assign(4 * 6, 500);
        rows.rows[0] = 1;
        rows.firstCount = 1;
    }
    // Runs the correction over the fixture's current samples and rows, which a test changes
    // beforehand. The output starts as 0xBEEF, so a sample that was never written can be told from
    // a result.
    std::vector<std::uint16_t> Correct(std::int32_t x = 0, std::int32_t y = 0, std::int32_t bits = 12)
    {
        std::vector<std::uint16_t> out(4 * 6, 0xBEEF);
        // The frame is passed as bytes, hence the length of twice the sample count.
        const ColumnLevelFrame frame{{reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * 2}, 4, 6,
                                     bits, 0};
        const ColumnLevelTarget target{{reinterpret_cast<std::uint8_t*>(out.data()), out.size() * 2}, 4, 6, bits};
        EXPECT_EQ(CorrectColumnLevels(frame, x, y, target, rows), 0);
        return out;
    }
    std::vector<std::uint16_t> samples;
    DarkRowList rows;
};

TEST(ColumnLevels, EachColumnsDarkLevelMovesTo100)
{
    ColumnFixture f;
    // Index 4 + 2 is row 1, column 2. The shift is 100 minus the dark sample, so 80 gives +20 and
    // 500 becomes 520.
    f.samples[4 + 2] = 80;   // column 2 reads 80 in the dark row: +20
    f.samples[4 + 3] = 130;  // column 3: −30
    f.samples[3 * 4 + 3] = 20;
    const std::vector<std::uint16_t> out = f.Correct();
    EXPECT_EQ(out[0 * 4 + 2], 520);
    EXPECT_EQ(out[5 * 4 + 2], 520);
    EXPECT_EQ(out[1 * 4 + 2], 100);
    EXPECT_EQ(out[0 * 4 + 3], 470);
    EXPECT_EQ(out[3 * 4 + 3], 0);  // below 30: 0
    EXPECT_EQ(out[0 * 4 + 0], 100);  // 500 in the dark row: −400
}

TEST(ColumnLevels, DarkRowsBelowTheImageLeaveTheDataLimitedToTheBits)
{
    ColumnFixture f;
    // The frame has rows 0 to 5, so none of these can be measured and no shift is applied.
    f.rows.rows = {6, 7, 200};
    f.rows.firstCount = 3;
    f.samples[5] = 5000;  // above 12 bits
    const std::vector<std::uint16_t> out = f.Correct();
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[5], 4095);
}

TEST(ColumnLevels, WindowAndSizes)
{
    ColumnFixture f;
    f.rows.firstCount = 0;
    f.samples[2 * 4 + 1] = 7;
    // Starting at column 1 and row 2, the frame still offers 3 columns and 4 rows for a target of
    // 4 × 6.
    std::vector<std::uint16_t> out = f.Correct(1, 2);
    EXPECT_EQ(out[0], 7);          // window origin (1, 2) is target (0, 0)
    EXPECT_EQ(out[3], 0xBEEF);     // the frame ends after 3 columns of the window
    EXPECT_EQ(out[4 * 4], 0xBEEF); // and after 4 rows
    out = f.Correct(9, 9);         // beyond the frame: nothing written
    EXPECT_EQ(out[0], 0xBEEF);
    std::vector<std::uint16_t> small(3);
    // The sizes claim 24 samples of 2 bytes, but the spans hold 10 and 6 bytes. The call must
    // refuse this before it reads or writes.
    const ColumnLevelFrame frame{{reinterpret_cast<const std::uint8_t*>(f.samples.data()), 10}, 4, 6, 12, 0};
    const ColumnLevelTarget target{{reinterpret_cast<std::uint8_t*>(small.data()), 6}, 4, 6, 12};
    EXPECT_EQ(CorrectColumnLevels(frame, 0, 0, target, f.rows), 2);
}

TEST(ColumnLevels, CompandedCodesAreExpandedThenCorrected)
{
    std::vector<std::uint8_t> codes(4 * 2, 40);
    codes[1] = 60;
    DarkRowList rows;
    // Row 0 is the dark row, so the codes 40 and 60 there set the levels of their columns.
    rows.rows[0] = 0;
    rows.firstCount = 1;
    std::vector<std::uint16_t> out(4 * 2);
    const ColumnLevelFrame frame{codes, 4, 2, 8, 1};
    const ColumnLevelTarget target{{reinterpret_cast<std::uint8_t*>(out.data()), out.size() * 2}, 4, 2, 12};
    ASSERT_EQ(CorrectColumnLevels(frame, 0, 0, target, rows), 0);
    std::array<std::int32_t, 256> table{};
    BuildCompandingTable(1, 8, {}, table, 4095);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[4], 100);
    EXPECT_EQ(out[1], 100);
    // The shift is taken from expanded values: code 40 lies in a column whose dark level is
    // table[60]. The limit matters because the sum could fall below 0.
    EXPECT_EQ(out[5], std::clamp(table[40] + 100 - table[60], 0, 4095));
}

TEST(RawInput, ConvertInputFrameTakesTheTemplateAndBecomesTheInput)
{
    CBildverarbeitung context;
    std::vector<std::uint16_t> raw(8 * 6, 300);
    LUMX_IMAGE templ{};
    // The template brings the size, bit depth and Ticks but no plane, so the samples must be
    // stored by the context.
    SetMonoImageRecord(nullptr, 4, 3, 12, templ);
    templ.Ticks = 99;
    DarkRowList rows;
    rows.InitDefaults();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size() * 2);
    ASSERT_EQ(context.ConvertInputFrame(bytes, 8, 6, 0, 2, 1, templ, 12, 0, rows), 0);
    ASSERT_EQ(context.CurrentInput(), &context.ConvertedInput());
    const LUMX_IMAGE& input = context.ConvertedInput();
    EXPECT_EQ(input.Ticks, 99u);
    EXPECT_EQ(input.Width, 4u);
    // The frame is 300 throughout, dark rows included, so the shift is -200 and each sample
    // becomes 100. Index 11 is the last of the 4 × 3 window.
    EXPECT_EQ(static_cast<const std::uint16_t*>(input.Plane)[11], 100);
    EXPECT_EQ(context.ConvertInputFrame(bytes.first(20), 8, 6, 0, 2, 1, templ, 12, 0, rows), 2);
}

TEST(RawInput, PrepareRawInputExpandsTheCodes)
{
    CBildverarbeitung context;
    std::vector<std::uint8_t> codes = {0, 10, 100, 255, 3, 4};
    ASSERT_EQ(context.PrepareRawInput(codes, 3, 2, 12, 0, 1, 0.0), 0);
    std::array<std::int32_t, 256> table{};
    BuildCompandingTable(1, 8, {}, table, 4095);
    ASSERT_EQ(context.CurrentInput(), &context.ConvertedInput());
    const LUMX_IMAGE& input = context.ConvertedInput();
    EXPECT_EQ(input.Width, 3u);
    EXPECT_EQ(input.BitsPerSample, 12u);
    // One code byte becomes a 16-bit sample, so the result cannot stay in the caller's memory.
    EXPECT_EQ(input.Plane != codes.data(), true);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(static_cast<const std::uint16_t*>(input.Plane)[i], table[codes[i]]) << i;
    }
    // Five codes are one short of 3 * 2.
    EXPECT_EQ(context.PrepareRawInput(std::span(codes).first(5), 3, 2, 12, 0, 1, 0.0), 2);
    EXPECT_EQ(context.PrepareRawInput(codes, 3, 2, 12, 0, 0, 0.0), 2);  // 16-bit data need 12 bytes
    EXPECT_EQ(context.DesmearFilter({}, 3, 2, 0, 0.0), 2);
}

// The filter's modes against the facade's desmear operations on the same plane with the values
// the filter wrote into the desmear set.
TEST(RawInput, TheDesmearFilterRunsTheExposureModelBelowModeTwoAndTheCountModelFromIt)
{
    const struct {
        int mode;
        bool counts;
    } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
    for (const auto& c : cases) {
        CBildverarbeitung context;
        std::vector<std::uint16_t> plane(6 * 5);
        // The values run from 500 to at most 1899 and vary along rows and columns, which gives the
        // filter something to change.
        for (std::size_t i = 0; i < plane.size(); ++i)
            plane[i] = static_cast<std::uint16_t>(500 + 97 * i % 1400);
        // Copied before the filter runs, because the filter works on its plane in place.
        std::vector<std::uint16_t> expected(plane);
        ASSERT_EQ(context.DesmearFilter(plane, 6, 5, c.mode, 120.0), 0);
        CI2Matrix matrix;
        matrix.Init(5, 6, expected.data());
        // Fetched only after DesmearFilter, since the comparison depends on the values which that
        // call put into the facade's desmear set.
        ZaleqInterpolationsInterface& facade = *context.RawFacade();
        ASSERT_EQ(c.counts ? facade.Desmear(13002, &matrix) : facade.DesmearPur(13003, &matrix), 0);
        EXPECT_EQ(plane, expected) << c.mode;
        // Guards against a comparison of two untouched planes: sample 6, the first of row 1,
        // started at 500 + 582 = 1082 and must have changed.
        EXPECT_NE(plane[6], static_cast<std::uint16_t>(500 + 97 * 6 % 1400)) << c.mode;
    }
}

}  // namespace
}  // namespace vyk::lumbrix
