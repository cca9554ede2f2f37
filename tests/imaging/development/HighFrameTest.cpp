// The HighFrame builders on a mosaic whose samples name their own row and column
// (row × 256 + column), so that every output value tells which input rows and columns it came
// from.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HFCreate000.h"
#include "imaging/development/HFCreate002.h"
#include "imaging/development/HFCreate006.h"

namespace {

// Runs the HFCreate builders on numbered planes and checks the return code, the samples a builder
// writes and the samples it has to leave alone. A Plane owns its samples and hands CI2Matrix a
// view of them, so a builder writes through the matrix and the test reads the vector. Build wraps
// each builder class in a plain function, which lets the case tables hold builders as pointers.
// The region goes in by pointer and may come back changed, so the table loops make a new one for
// each case.
constexpr uint16_t kUntouched = 0xBEEF;

// The matrix refers to the buffer of the vector, so resizing samples after construction would
// leave it pointing at freed memory.
struct Plane {
    Plane(int rows, int cols, uint16_t fill) : samples(static_cast<size_t>(rows) * cols, fill)
    {
        matrix.Init(rows, cols, samples.data());
    }
    uint16_t At(int r, int c) const { return samples[static_cast<size_t>(r) * matrix.cols + c]; }
    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// Samples name their position unambiguously only while there are at most 256 columns and 256 rows.
// The mean of two rows then reads as the row between them: rows 0 and 2 of column 0 hold 0 and
// 512, and their mean 256 is row 1.
Plane Numbered(int rows, int cols)
{
    Plane plane(rows, cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            plane.samples[static_cast<size_t>(r) * cols + c] = static_cast<uint16_t>(r * 256 + c);
    return plane;
}

using Builder = int (*)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, int);

// Each call constructs its own builder, so nothing carries over from one case to the next.
template <class B>
int Build(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int offset)
{
    B builder;
    return builder.Create(region, input, output, offset);
}

// Init2 takes the column before the row, the reverse of this helper's own order. Last row and last
// column belong to the region.
CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol)
{
    CBereich_Offset region;
    region.Init2(firstCol, firstRow, lastCol, lastRow, 0);
    return region;
}

struct Case {
    const char* name;
    Builder build;
    bool binned;  // half width: two values per four input columns
    // In the cases below 1 moves the start one column right, 2 one row down and 3 both.
    int offset;
    int firstRow, firstCol, lastRow, lastCol;
    int outRows, outCols;
    // Not a plain success flag: the cases of 006, 007 and 008 expect 0, the others 1. A refusal is
    // -1.
    int result;
    std::vector<int> rows;  // per output row, the input row (or mean of two rows) it shows
    int firstColumn;        // the input column of the first output value
    // Unbinned counts stay even, so that colour pairs are whole: columns 6 to 20 are 15, of which
    // 14 are written.
    int columns;            // output values per row
};

TEST(HighFrame, EachBuilderTakesTheRowsAndColumnsOfItsPattern)
{
    const std::vector<Case> cases = {
        {"000 averages rows 0+2 and 7+9 of 12", Build<HFCreate000>, false, 0, 0, 0, 23, 63, 8, 64, 1,
         {1, 8, 13, 20}, 0, 64},
        {"000 offset 3 starts at row and column 1", Build<HFCreate000>, false, 3, 0, 0, 23, 63, 8, 64, 1,
         {2, 9}, 1, 62},
        {"001 averages rows 0+4 and 9+13 of 16", Build<HFCreate001>, false, 0, 0, 0, 39, 63, 8, 64, 1,
         {2, 11, 18, 27}, 0, 64},
        {"002 copies rows 0 and 1 of 4", Build<HFCreate002>, false, 0, 0, 0, 9, 63, 8, 64, 1,
         {0, 1, 4, 5, 8, 9}, 0, 64},
        {"002 from (5, 7) starts at row 4 and column 6", Build<HFCreate002>, false, 0, 5, 7, 14, 20, 8, 64, 1,
         {4, 5, 8, 9, 12, 13}, 6, 14},
        {"003 copies as 002", Build<HFCreate003>, false, 1, 0, 0, 9, 63, 8, 64, 1, {0, 1, 4, 5, 8, 9}, 1, 62},
        {"005 copies rows 0 and 3 of 8", Build<HFCreate005>, false, 2, 0, 0, 18, 63, 8, 64, 1, {1, 4, 9, 12}, 0,
         64},
        {"008 copies rows 0 and 5 of 10", Build<HFCreate008>, false, 0, 0, 0, 24, 63, 8, 64, 0, {0, 5, 10, 15},
         0, 64},
        {"006 shrinks to a 3-row output", Build<HFCreate006>, true, 0, 0, 0, 99, 63, 3, 16, 0, {1}, 0, 14},
        {"006 bins rows 0+2 of every 5", Build<HFCreate006>, true, 0, 0, 0, 29, 63, 8, 64, 0, {1, 6, 11, 16}, 0,
         30},
        {"007 bins rows 0+6 and 11+15 of 20", Build<HFCreate007>, true, 0, 0, 0, 63, 63, 8, 64, 0,
         {5, 15, 25, 35, 45, 55}, 0, 30},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Plane input = Numbered(100, 64);
        // The fill cannot be mistaken for a copied sample: the largest input value is 99 × 256 +
        // 63 = 25407, well below 0xBEEF.
        Plane output(test.outRows, test.outCols, kUntouched);
        CBereich_Offset region = Region(test.firstRow, test.firstCol, test.lastRow, test.lastCol);
        ASSERT_EQ(test.build(&region, &input.matrix, &output.matrix, test.offset), test.result);
        for (int r = 0; r < test.outRows; ++r) {
            for (int q = 0; q < test.outCols; ++q) {
                // Samples right of the written columns or below the written rows must still hold
                // the fill, which exposes a builder that writes too far.
                const bool written = r < static_cast<int>(test.rows.size()) && q < test.columns;
                if (!written) {
                    ASSERT_EQ(output.At(r, q), kUntouched) << r << " " << q;
                    continue;
                }
                // A binned value is the mean of columns j and j + 2: the column between them.
                const int column = test.binned ? test.firstColumn + 4 * (q / 2) + q % 2 + 1 : test.firstColumn + q;
                // For 006, r = 1 and q = 3 give column 0 + 4 + 1 + 1 = 6 and row 6, hence 6 × 256
                // + 6 = 1542.
                ASSERT_EQ(output.At(r, q), test.rows[r] * 256 + column) << r << " " << q;
            }
        }
    }
}

TEST(HighFrame, TheRegionIsClampedInTheCallersObject)
{
    Plane input = Numbered(40, 30);
    Plane output(40, 30, kUntouched);
    CBereich_Offset region = Region(-3, -5, 200, 300);
    EXPECT_EQ(HFCreate002().Create(&region, &input.matrix, &output.matrix, 0), 1);
    EXPECT_EQ(region.firstRow, 0);
    EXPECT_EQ(region.firstCol, 0);
    EXPECT_EQ(region.lastRow, 39);
    EXPECT_EQ(region.lastCol, 29);
    // Builder 002 keeps two rows of every four, so output row 19 is the second row of pair 9: 9 ×
    // 4 + 1 = 37.
    EXPECT_EQ(output.At(19, 29), 37 * 256 + 29);
}

TEST(HighFrame, MeansOfFullScaleValuesStayAtFullScale)
{
    // Two such samples add up to 131070. A sum kept in 16 bits would wrap to 65534 and give a mean
    // of 32767.
    Plane input(40, 40, 65535);
    for (Builder build : {Build<HFCreate000>, Build<HFCreate006>, Build<HFCreate007>}) {
        Plane output(40, 40, 0);
        CBereich_Offset region = Region(0, 0, 39, 39);
        build(&region, &input.matrix, &output.matrix, 0);
        EXPECT_EQ(output.At(0, 0), 65535);
        EXPECT_EQ(output.At(1, 1), 65535);
    }
}

// The builders that do not shrink refuse an output that cannot hold what the region yields,
// and write nothing at all.
TEST(HighFrame, AnOutputTooSmallIsRefusedUntouched)
{
    struct Short {
        const char* name;
        Builder build;
        int lastRow;
        int outRows, outCols;
    };
    const std::vector<Short> cases = {
        {"002 one row short", Build<HFCreate002>, 9, 5, 64},
        {"002 one column short", Build<HFCreate002>, 9, 6, 63},
        {"003 one row short", Build<HFCreate003>, 9, 5, 64},
        {"000 one row short", Build<HFCreate000>, 23, 3, 64},
        {"001 one column short", Build<HFCreate001>, 39, 4, 62},
        {"005 one row short", Build<HFCreate005>, 18, 3, 64},
        {"008 one row short", Build<HFCreate008>, 24, 3, 64},
    };
    Plane input = Numbered(64, 64);
    for (const Short& test : cases) {
        SCOPED_TRACE(test.name);
        Plane output(test.outRows, test.outCols, kUntouched);
        CBereich_Offset region = Region(0, 0, test.lastRow, 63);
        EXPECT_EQ(test.build(&region, &input.matrix, &output.matrix, 0), -1);
        // Comparing the whole buffer shows that the size is checked before the first sample is
        // written.
        EXPECT_EQ(output.samples, std::vector<uint16_t>(output.samples.size(), kUntouched));
    }
    CBereich_Offset region = Region(0, 0, 9, 63);
    // The numbered plane serves as an output that is large enough, so the null input alone causes
    // the refusal.
    EXPECT_EQ(HFCreate002().Create(&region, nullptr, &input.matrix, 0), -1);
}

}  // namespace
