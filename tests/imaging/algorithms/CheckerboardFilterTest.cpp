/*
 * Runs the checkerboard filters on small images and checks the output against slow per-pixel
 * loops, against one another and against numbers worked out by hand. The loops take their weights
 * and offsets from the very filter object under test, so they prove the traversal and edge
 * handling but not the tables. The tables are covered by the tests on weight sums, constant images
 * and single bright samples. Where a test chooses a set, it loads it before the run, because the
 * run and the reference both use whatever table is then in force.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "imaging/algorithms/SchachbrettFilter000.h"
#include "imaging/algorithms/SchachbrettFilter001.h"
#include "imaging/algorithms/SchachbrettFilter002.h"
#include "imaging/algorithms/SchachbrettFilter003.h"
#include "imaging/algorithms/SchachbrettFilter004.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// The sample at (x + dx, y + dy), each offset negated when it would leave the image.
int Tap(const FilterImage& image, int x, int y, int dx, int dy)
{
    // The negated offset is not checked a second time, so an offset of d needs at least 2d columns
    // or rows. At x = 0 an offset of -1 reads column 1. Since x - dx and x + dx differ by 2 · dx,
    // a reflected tap keeps its checkerboard colour.
    const int cols = image.matrix.cols;
    const int rows = image.matrix.rows;
    const int tx = x + dx < 0 || x + dx >= cols ? x - dx : x + dx;
    const int ty = y + dy < 0 || y + dy >= rows ? y - dy : y + dy;
    return image.at(ty, tx);
}

// Plain per-pixel loops of the three kernels, with the filter's loaded tables.
std::vector<uint16_t> Reference000(const SchachbrettFilter000& f, const FilterImage& image, int phase)
{
    std::vector<uint16_t> out(image.samples.size());
    for (int y = 0; y < image.matrix.rows; ++y) {
        for (int x = 0; x < image.matrix.cols; ++x) {
            // Phase 0 makes the pixels with even x + y white, phase 1 those with odd x + y, so (0,
            // 0) is white in phase 0 and black in phase 1.
            const bool white = ((x + y) % 2 == 0) == (phase == 0);
            const int* dx = white ? f.whiteTemplateDx : f.blackTemplateDx;
            const int* dy = white ? f.whiteTemplateDy : f.blackTemplateDy;
            const int* w = white ? f.whiteCoefficients : f.blackCoefficients;
            int sum = (white ? f.whiteCentre : f.blackCentre) * image.at(y, x);
            for (int i = 0; i < 12; ++i) {
                sum += w[i] * Tap(image, x, y, dx[i], dy[i]);
            }
            // The addend comes after the shift, so it is in output units. Negative results become
            // 0 but there is no upper clamp: the cast keeps just the low 16 bits of a result above
            // 65535.
            const int result = (sum >> (white ? f.whiteShift : f.blackShift)) + (white ? f.whiteAddend : f.blackAddend);
            out[static_cast<std::size_t>(y) * image.matrix.cols + x] = static_cast<uint16_t>(std::max(result, 0));
        }
    }
    return out;
}

// Sums the absolute responses of groups of five taps. The offsets of group g start at index 5 · g,
// and all groups share the same five coefficients; there is no separate centre term as in
// Reference000.
std::vector<uint16_t> Reference001(const SchachbrettFilter001& f, const FilterImage& image, int phase)
{
    std::vector<uint16_t> out(image.samples.size());
    for (int y = 0; y < image.matrix.rows; ++y) {
        for (int x = 0; x < image.matrix.cols; ++x) {
            const bool white = ((x + y) % 2 == 0) == (phase == 0);
            const int* dx = white ? f.whiteTemplateDx : f.blackTemplateDx;
            const int* dy = white ? f.whiteTemplateDy : f.blackTemplateDy;
            const int groups = white ? f.whiteGroups : f.blackGroups;
            int sum = 0;
            for (int g = 0; g < groups; ++g) {
                int laplacian = 0;
                for (int k = 0; k < 5; ++k) {
                    laplacian += f.groupCoefficients[k] * Tap(image, x, y, dx[5 * g + k], dy[5 * g + k]);
                }
                // Each group is shifted before it is weighted and added, which can't be moved to
                // the end: two responses of 7 give 0 + 0 here, while (7 + 7) >> 3 would give 1.
                sum += (white ? f.whiteWeights : f.blackWeights)[g] * (std::abs(laplacian) >> 3);
            }
            out[static_cast<std::size_t>(y) * image.matrix.cols + x] =
                static_cast<uint16_t>(sum >> (white ? f.whiteShift : f.blackShift));
        }
    }
    return out;
}

std::vector<uint16_t> Reference002(const SchachbrettFilter002& f, const FilterImage& image, int phase)
{
    std::vector<uint16_t> out(image.samples.size());
    for (int y = 0; y < image.matrix.rows; ++y) {
        for (int x = 0; x < image.matrix.cols; ++x) {
            // The low bit of the phase gives the column parity and the high bit the row parity of
            // the pixels that use zentrum. Phase 1 means odd x and even y; phase 3 means odd x and
            // odd y.
            const bool onColumn = x % 2 == phase % 2;
            const bool onRow = y % 2 == phase / 2;
            // The other three kernels serve the remaining positions of each 2 × 2 cell: waagerecht
            // where just the row matches, senkrecht where just the column matches, zentriert where
            // neither does.
            const SchachbrettFilter002::Kern& k = onRow ? (onColumn ? f.zentrum : f.waagerecht)
                                                        : (onColumn ? f.senkrecht : f.zentriert);
            int sum = 0;
            for (int i = 0; i < k.count; ++i) {
                sum += k.coefficients[i] * Tap(image, x, y, k.templateDx[i], k.templateDy[i]);
            }
            // No clamp here, unlike Reference000: a negative result wraps modulo 65536, and the
            // filter has to do the same.
            out[static_cast<std::size_t>(y) * image.matrix.cols + x] = static_cast<uint16_t>((sum >> k.shift) + k.addend);
        }
    }
    return out;
}

// Pairs are columns first, while FilterImage takes rows first. 5 x 4 is the tightest size: the
// size test below expects 4 x 4 and 5 x 3 to be refused. Odd and even widths are both needed
// because the colour at the end of a row depends on them.
const std::vector<std::array<int, 2>> kSizes000 = {{5, 4}, {6, 5}, {7, 7}, {8, 9}, {13, 11}, {32, 17}};
// The four-phase filters need at least 7 in both directions, so the first entry is the smallest
// size that runs.
const std::vector<std::array<int, 2>> kSizes002 = {{7, 7}, {8, 7}, {7, 8}, {9, 10}, {14, 13}, {31, 20}};

TEST(SchachbrettFilterTest, RowTraversalEqualsThePlainLoopForEverySizePhaseAndSet)
{
    unsigned seed = 1;
    for (const auto& [cols, rows] : kSizes000) {
        const FilterImage input = FilterImage::Random(rows, cols, ++seed, 65535);
        for (int phase = 0; phase < 2; ++phase) {
            for (int set = -1; set < 4; ++set) {
                // A new filter for each set, since an unknown set number leaves the previous table
                // in force and would otherwise test that table twice.
                SchachbrettFilter000 filter;
                filter.SetFilterKoeffizienten(set);
                // The filter gets a copy, so the reference still reads the original samples even
                // if a run were to change its input.
                FilterImage in(input);
                FilterImage output(rows, cols);
                ASSERT_EQ(filter.Filterung(phase, in.get(), output.get()), 0);
                ASSERT_EQ(output.samples, Reference000(filter, input, phase))
                    << cols << "x" << rows << " phase " << phase << " set " << set;
            }
            // This one stands outside the set loop because it runs with the table it is
            // constructed with, once per size and phase.
            SchachbrettFilter001 activity;
            FilterImage in(input);
            FilterImage output(rows, cols);
            ASSERT_EQ(activity.Filterung(phase, in.get(), output.get()), 0);
            ASSERT_EQ(output.samples, Reference001(activity, input, phase)) << cols << "x" << rows;
        }
    }
    for (const auto& [cols, rows] : kSizes002) {
        const FilterImage input = FilterImage::Random(rows, cols, ++seed, 65535);
        for (int phase = 0; phase < 4; ++phase) {
            for (int set = 0; set < 3; ++set) {
                SchachbrettFilter002 filter;
                filter.SetFilterKoeffizienten(set);
                FilterImage in(input);
                FilterImage output(rows, cols);
                ASSERT_EQ(filter.Filterung(phase, in.get(), output.get()), 0);
                ASSERT_EQ(output.samples, Reference002(filter, input, phase))
                    << cols << "x" << rows << " phase " << phase << " set " << set;
            }
        }
    }
}

// Rows in pieces that start on odd and even rows, the edges' reflections included, leave the
// planes of one whole run.
TEST(SchachbrettFilterTest, RowPiecesInTurnEqualTheWholeRun)
{
    // Pairs are first row and end row, the end excluded. The outer pieces reach beyond the image
    // on purpose and must still return 0. With 7 rows the fourth piece is {5, 5}, so an empty
    // piece is covered too.
    const auto pieces = [](int rows) {
        return std::vector<std::pair<int, int>>{{-2, 1}, {1, 2}, {2, 5}, {5, rows - 2}, {rows - 2, rows + 3}};
    };
    unsigned seed = 40;
    for (const auto& [cols, rows] : kSizes002) {
        const FilterImage input = FilterImage::Random(rows, cols, ++seed, 65535);
        for (int phase = 0; phase < 4; ++phase) {
            FilterImage in(input), whole(rows, cols), inPieces(rows, cols);
            // Filter 003 knows two phases and filter 004 four, so phases 2 and 3 run 004 alone.
            if (phase < 2) {
                SchachbrettFilter003 filter;
                filter.SetFilterKoeffizienten(0);
                ASSERT_EQ(filter.Filterung(phase, in.get(), whole.get()), 0);
                for (const auto& [first, end] : pieces(rows))
                    ASSERT_EQ(filter.FilterungZeilen(phase, in.get(), inPieces.get(), first, end), 0);
                EXPECT_EQ(inPieces.samples, whole.samples) << cols << "x" << rows << " phase " << phase;
            }
            // In phases 0 and 1 both planes still hold the result of 003. A row that the pieces
            // skipped would keep that old value and differ from the whole run, unless both filters
            // agree there.
            SchachbrettFilter004 spread;
            ASSERT_EQ(spread.Filterung(phase, in.get(), whole.get()), 0);
            for (const auto& [first, end] : pieces(rows))
                ASSERT_EQ(spread.FilterungZeilen(phase, in.get(), inPieces.get(), first, end), 0);
            EXPECT_EQ(inPieces.samples, whole.samples) << cols << "x" << rows << " phase " << phase;
        }
    }
    SchachbrettFilter004 spread;
    // Rows 0 to 6 lie inside this image, yet the call is refused: the minimum size applies to the
    // image and not to the piece. The 54 samples of 6 · 9 must keep their fill value 3.
    FilterImage small(6, 9, 5), out(6, 9, 3);
    EXPECT_EQ(spread.FilterungZeilen(0, small.get(), out.get(), 0, 6), 1) << "refused as the whole run";
    EXPECT_EQ(out.samples, std::vector<uint16_t>(54, 3));
}

TEST(SchachbrettFilterTest, FastVariantsAgreeWhereTheirTablesAllow)
{
    unsigned seed = 40;
    for (const auto& [cols, rows] : kSizes002) {
        // Agreement is checked for samples up to 16383 here, not over the full 16 bits as in the
        // traversal test.
        FilterImage input = FilterImage::Random(rows, cols, ++seed, 16383);
        FilterImage plain(rows, cols);
        FilterImage fast(rows, cols);
        for (int phase = 0; phase < 4; ++phase) {
            // 004 has no set chosen, and its result has to equal that of 002 with set 1.
            SchachbrettFilter002 filter;
            filter.SetFilterKoeffizienten(1);
            filter.Filterung(phase, input.get(), plain.get());
            SchachbrettFilter004().Filterung(phase, input.get(), fast.get());
            EXPECT_EQ(fast.samples, plain.samples) << cols << "x" << rows << " phase " << phase;
        }
        for (int phase = 0; phase < 2; ++phase) {
            // For these sets the grouped filter has to match 000 exactly, in both phases.
            for (int set : {-1, 0, 1}) {
                SchachbrettFilter000 filter;
                SchachbrettFilter003 grouped;
                filter.SetFilterKoeffizienten(set);
                grouped.SetFilterKoeffizienten(set);
                filter.Filterung(phase, input.get(), plain.get());
                grouped.Filterung(phase, input.get(), fast.get());
                EXPECT_EQ(fast.samples, plain.samples) << cols << "x" << rows << " set " << set;
            }
        }
        // Set 2's black taps 4-11 are 0; the grouped sums count them as -1.
        SchachbrettFilter000 filter;
        // The difference is asserted on purpose: it records that 003 can't stand in for 000 with
        // set 2. A change that makes the two agree there fails this test and calls for a new
        // expectation.
        SchachbrettFilter003 grouped;
        filter.SetFilterKoeffizienten(2);
        grouped.SetFilterKoeffizienten(2);
        filter.Filterung(0, input.get(), plain.get());
        grouped.Filterung(0, input.get(), fast.get());
        EXPECT_NE(fast.samples, plain.samples);
    }
}

TEST(SchachbrettFilterTest, KernelWeightsSumAsTheirSetsIntend)
{
    // The centre weight is the starting value of the sum, so all 13 weights of a colour are
    // counted.
    const auto sum000 = [](const SchachbrettFilter000& f, bool white) {
        return white ? std::accumulate(f.whiteCoefficients, f.whiteCoefficients + 12, f.whiteCentre)
                     : std::accumulate(f.blackCoefficients, f.blackCoefficients + 12, f.blackCentre);
    };
    struct Sums {
        int set, white, black;
    };
    // A sum of 1 << shift keeps a constant image: set 0's white weights add up to 64 with a shift
    // of 6. A sum of 0 cancels the constant and leaves the addend alone, which is why sets 1 and 3
    // give 8192 in the test on constant images.
    for (const Sums& s : {Sums{-1, 8, 4}, Sums{0, 64, 32}, Sums{1, 0, 0}, Sums{2, 8, 4}, Sums{3, 0, 0}}) {
        SchachbrettFilter000 filter;
        filter.SetFilterKoeffizienten(s.set);
        EXPECT_EQ(sum000(filter, true), s.white) << s.set;
        EXPECT_EQ(sum000(filter, false), s.black) << s.set;
    }
    for (int set = 0; set < 3; ++set) {
        SchachbrettFilter002 filter;
        filter.SetFilterKoeffizienten(set);
        for (const SchachbrettFilter002::Kern* k : {&filter.zentrum, &filter.zentriert, &filter.senkrecht, &filter.waagerecht}) {
            const int sum = std::accumulate(k->coefficients, k->coefficients + k->count, 0);
            // Set 1 is tied to the shift of each kernel, so a changed shift needs changed weights.
            // Set 2 has to reach 16 in all four kernels, and set 0 has to cancel.
            const int expected = set == 0 ? 0 : set == 1 ? 1 << k->shift : 16;
            EXPECT_EQ(sum, expected) << "set " << set << " taps " << k->count;
        }
    }
    // No set is loaded here, so these are the tap counts that the constructor leaves behind.
    SchachbrettFilter002 set0;
    EXPECT_EQ(set0.zentrum.count, 13);
    EXPECT_EQ(set0.zentriert.count, 28);
    EXPECT_EQ(set0.senkrecht.count, 19);
    EXPECT_EQ(set0.waagerecht.count, 19);
}

TEST(SchachbrettFilterTest, ConstantImages)
{
    struct Case {
        const char* what;
        int set;
        int expected;  // -1: the constant itself
    };
    for (const Case& c : {Case{"000 default", -1, -1}, Case{"000 set 0", 0, -1}, Case{"000 set 1", 1, 8192},
                          Case{"000 set 2", 2, -1}, Case{"000 set 3", 3, 8192}}) {
        FilterImage input(9, 8, 3000);
        FilterImage output(9, 8);
        SchachbrettFilter000 filter;
        filter.SetFilterKoeffizienten(c.set);
        filter.Filterung(1, input.get(), output.get());
        EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(),
                                [&](uint16_t s) { return s == (c.expected < 0 ? 3000 : c.expected); }))
            << c.what;
    }
    // The output starts at 1, so the zeros expected below must have been written by the run. In a
    // constant image a group whose five coefficients cancel responds with 0, and no weight or
    // shift changes that.
    FilterImage input(9, 8, 3000);
    FilterImage output(9, 8, 1);
    SchachbrettFilter001().Filterung(0, input.get(), output.get());
    EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(), [](uint16_t s) { return s == 0; }));
    for (const auto& [set, expected] : std::vector<std::array<int, 2>>{{0, 8192}, {1, 3000}, {2, 3000}}) {
        SchachbrettFilter002 filter;
        filter.SetFilterKoeffizienten(set);
        filter.Filterung(3, input.get(), output.get());
        // The init-capture gives the lambda a plain variable, because C++17 doesn't let a lambda
        // capture a structured binding by name alone.
        EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(),
                                [expected = expected](uint16_t s) { return s == expected; }))
            << "002 set " << set;
    }
}

TEST(SchachbrettFilterTest, TapsLeavingTheImageAreReflectedThroughThePixel)
{
    // Default table, phase 0: (1, 0) and (0, 1) are black; their taps (0, -1) and (-1, 0) read
    // (1, 1), as their taps (0, 1) and (1, 0) do: 3 · 2 · 100 >> 2.
    FilterImage input(6, 6);
    // With a single nonzero sample, only the taps that land on it add to a result, so each output
    // value shows how often it was read.
    input.at(1, 1) = 100;
    FilterImage output(6, 6);
    SchachbrettFilter000().Filterung(0, input.get(), output.get());
    // The row comes first in at(), so pixel (1, 0) of the comment above is at(0, 1).
    EXPECT_EQ(output.at(0, 1), 150);
    EXPECT_EQ(output.at(1, 0), 150);

    // Set 0, white (2, 0): its taps (0, -2) and (0, 2) both read (2, 2): (-2 · 2 · 640) >> 6 is
    // negative, so 0; at (2, 2) itself only the centre weight 44 counts.
    FilterImage white(6, 6, 0);
    white.at(2, 2) = 640;
    SchachbrettFilter000 set0;
    set0.SetFilterKoeffizienten(0);
    // Filled with 1, so that the 0 expected at (2, 0) can't be a sample that was left unwritten.
    FilterImage out0(6, 6, 1);
    set0.Filterung(0, white.get(), out0.get());
    EXPECT_EQ(out0.at(0, 2), 0);
    EXPECT_EQ(out0.at(2, 2), 44 * 640 >> 6);
}

TEST(SchachbrettFilterTest, ThePhaseDecidesTheClassOfEachRowsEnds)
{
    // Set 3 gives 8192 at white pixels and 8192 + a - b at black ones of a checkerboard image
    // with a on its white and b on its black squares (phase 0).
    for (const int cols : {6, 7}) {
        FilterImage input(5, cols);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < cols; ++x) {
                input.at(y, x) = (x + y) % 2 == 0 ? 100 : 50;
            }
        }
        FilterImage output(5, cols);
        SchachbrettFilter000 filter;
        filter.SetFilterKoeffizienten(3);
        filter.Filterung(0, input.get(), output.get());
        // With 6 columns the last pixel of row 0 has x = 5 and is black: 8192 + 100 - 50 = 8242.
        // With 7 columns it has x = 6 and is white, so 8192. Row 1 starts with a black pixel for
        // either width.
        EXPECT_EQ(output.at(0, cols - 1), cols % 2 == 0 ? 8242 : 8192) << cols;
        EXPECT_EQ(output.at(1, 0), 8242) << cols;
    }
}

TEST(SchachbrettFilterTest, ColourMinusGreenWrapsBelowZero)
{
    // Red (phase 0) at 0 amid green at 16383: Zentrum ((8 - 40) · 16383 >> 5) + 8192 = -8191.
    FilterImage input(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            input.at(y, x) = (x + y) % 2 == 1 ? 16383 : 0;
        }
    }
    FilterImage output(8, 8);
    SchachbrettFilter002().Filterung(0, input.get(), output.get());
    // Both coordinates are even, so phase 0 applies zentrum. The stored sample is 65536 - 8191 =
    // 57345; a clamp at 0, as in filter 000, would fail here.
    EXPECT_EQ(output.at(4, 4), static_cast<uint16_t>(-8191));
}

TEST(SchachbrettFilterTest, RefusesOtherAndTooSmallSizesWithoutWriting)
{
    struct Case {
        const char* what;
        bool lattice002;
        int cols, rows, outCols, outRows, code;
    };
    // The flag selects 004 or 003. A size mismatch and a too small image both have to return 1
    // from Filterung, whichever dimension is at fault.
    for (const Case& c : {Case{"000 columns differ", false, 8, 8, 7, 8, 1}, Case{"000 rows differ", false, 8, 8, 8, 9, 1},
                          Case{"000 4 x 4", false, 4, 4, 4, 4, 1}, Case{"000 5 x 3", false, 5, 3, 5, 3, 1},
                          Case{"002 6 x 7", true, 6, 7, 6, 7, 1}, Case{"002 7 x 6", true, 7, 6, 7, 6, 1},
                          Case{"002 rows differ", true, 9, 9, 9, 8, 1}}) {
        FilterImage input = FilterImage::Random(c.rows, c.cols, 9u);
        // The fill value makes a single overwritten sample visible, so a refusal has to come
        // before the first write.
        FilterImage output(c.outRows, c.outCols, 0xBEEF);
        const int result = c.lattice002 ? SchachbrettFilter004().Filterung(1, input.get(), output.get())
                                        : SchachbrettFilter003().Filterung(1, input.get(), output.get());
        EXPECT_EQ(result, c.code) << c.what;
        EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(), [](uint16_t s) { return s == 0xBEEF; }))
            << c.what;
    }
    FilterImage input(6, 8);
    FilterImage narrower(6, 7);
    FilterImage lower(5, 8);
    // The check tells the dimensions apart: 1 for differing columns, 2 for differing rows. In 000
    // it reads the images from the fields input and output, so these must be set before the call;
    // 001 and 002 take them as arguments.
    SchachbrettFilter000 filter;
    filter.input = input.get();
    filter.output = narrower.get();
    EXPECT_EQ(filter.ParameterInitUndCheck(0), 1);
    filter.output = lower.get();
    EXPECT_EQ(filter.ParameterInitUndCheck(0), 2);
    SchachbrettFilter001 activity;
    EXPECT_EQ(activity.ParameterInitUndCheck(0, input.get(), lower.get()), 2);
    SchachbrettFilter002 lattice;
    // Both images are equal in size here, so the 2 comes from the row minimum: 6 rows where 002
    // needs 7.
    FilterImage small(6, 9);
    FilterImage smallOut(6, 9);
    EXPECT_EQ(lattice.ParameterInitUndCheck(0, small.get(), smallOut.get()), 2);
}

TEST(SchachbrettFilterTest, AnUnknownSetLeavesTheTableInForce)
{
    SchachbrettFilter000 filter;
    filter.SetFilterKoeffizienten(2);
    // The copy has to be taken after set 2 is loaded, because the unknown set must preserve that
    // table and not the one from construction.
    const SchachbrettFilter000 before = filter;
    filter.SetFilterKoeffizienten(5);
    EXPECT_EQ(filter.whiteCentre, before.whiteCentre);
    EXPECT_TRUE(std::equal(filter.blackCoefficients, filter.blackCoefficients + 12, before.blackCoefficients));
    EXPECT_EQ(filter.blackShift, before.blackShift);

    // 002 follows a different rule from 000: an unknown number replaces the table in force instead
    // of keeping it.
    SchachbrettFilter002 lattice;
    lattice.SetFilterKoeffizienten(1);
    lattice.SetFilterKoeffizienten(7);
    EXPECT_EQ(lattice.zentrum.count, 13);  // any other value loads set 0
}

}  // namespace
