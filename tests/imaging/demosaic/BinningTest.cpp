/*
 * Checks vertical binning, thinning and the un-mixing that turns binned rows back into colour
 * planes or a mosaic. In the constant-colour tests a mosaic of known colours is averaged over
 * groups of F rows by CreateBinning, and a reconstruction form must then give those colours back.
 * Plane keeps the samples while its CI2Matrix is given their address, so what a call writes
 * through the matrix is read from samples. The factor is set on a BMBinning object before it
 * reconstructs, and mode, factor and defect list together settle its increment table. Outputs
 * start with a marker value wherever a refused call must leave them alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/defects/DefektVektoren.h"
#include "imaging/demosaic/BMBinning.h"
#include "imaging/demosaic/KernelForm.h"

namespace {

// A plane with its own samples.
struct Plane {
    // The matrix receives the address of the vector's buffer, so samples must have its full size
    // before Init runs and must not be resized afterwards. Moving a vector hands its buffer over,
    // which keeps that address good when a Plane is returned by value or pushed into a vector.
    Plane(int rows, int cols, uint16_t value = 0) : samples(static_cast<std::size_t>(rows) * cols, value)
    {
        matrix.Init(rows, cols, samples.data());
    }
    uint16_t& at(int r, int c) { return samples[static_cast<std::size_t>(r) * matrix.cols + c]; }
    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// A sensor mosaic of constant colours with red at (phase >> 1, phase & 1).
Plane SensorMosaic(int rows, int cols, int phase, int red, int green, int blue)
{
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Bit 1 of phase flips the row parity and bit 0 the column parity. Phase 1 gives
            // green, red, green, red in row 0 and blue, green, blue, green in row 1, so red is at
            // (0, 1) and blue at (1, 0).
            const bool redRow = ((r ^ (phase >> 1)) & 1) == 0;
            const bool redCol = ((c ^ phase) & 1) == 0;
            mosaic.at(r, c) = static_cast<uint16_t>(redRow && redCol ? red : (!redRow && !redCol ? blue : green));
        }
    return mosaic;
}

// Gives the binned plane that a sensor of constant colours would deliver. As F is odd, successive
// groups of rows start on alternating parities, so each binned row holds one row more of its own
// parity than of the other. With F 3, red 3000 and green 1200, a red column gives (3000 + 1200 +
// 3000) / 3 = 2400 in the first row and (1200 + 3000 + 1200) / 3 = 1800 in the next.
Plane Binned(int factor, int rows, int cols, int phase, int red, int green, int blue)
{
    Plane sensor = SensorMosaic(rows * factor, cols, phase, red, green, blue);
    Plane binned(rows, cols);
    BMBinning binning;
    EXPECT_EQ(binning.CreateBinning(&sensor.matrix, &binned.matrix, factor), 0);
    return binned;
}

SpaltenDefektVektor Columns(std::initializer_list<int> columns)
{
    SpaltenDefektVektor list(10);
    for (const int column : columns)
        list.Append(SpaltenDefekt(column, 0, 100));
    return list;
}

}  // namespace

// The extra 2 in row 2 makes the first group's sum 32 instead of 30, so that truncation (10) and
// rounding (11) give different results. The refused calls must return 1 and keep the marker 7 in
// the output.
TEST(BMBinning, CreateBinningTakesOddCountsOfAtLeastThree)
{
    Plane in(9, 2);
    for (int r = 0; r < 9; ++r)
        in.at(r, 0) = in.at(r, 1) = static_cast<uint16_t>(10 * r + (r == 2 ? 2 : 0));
    // Even counts are refused as well as those below three: an even group would hold as many rows
    // of either colour parity, and the two could no longer be told apart.
    for (const int count : {1, 2, 4, 0, -3}) {
        Plane out(3, 2, 7);
        EXPECT_EQ(BMBinning().CreateBinning(&in.matrix, &out.matrix, count), 1) << count;
        EXPECT_EQ(out.samples, std::vector<uint16_t>(6, 7)) << count;
    }
    Plane out(3, 2);
    ASSERT_EQ(BMBinning().CreateBinning(&in.matrix, &out.matrix, 3), 0);
    // (0 + 10 + 22) / 3 truncates to 10; then 40 and 70.
    EXPECT_EQ(out.samples, (std::vector<uint16_t>{10, 10, 40, 40, 70, 70}));
    // The output height sets the demand: four rows of three need 12 input rows and only 9 are
    // there, so the call must refuse before it writes the three rows it could fill.
    Plane tooMany(4, 2, 7);
    EXPECT_EQ(BMBinning().CreateBinning(&in.matrix, &tooMany.matrix, 3), 1) << "12 input rows needed";
    EXPECT_EQ(tooMany.samples, std::vector<uint16_t>(8, 7));
}

// The first step counts columns, the second rows. Steps 3 and 2 take columns 0 and 3 of rows 0 and
// 2, that is 0, 3, 14 and 17. Column 6 is left out, because 7 columns hold only two whole steps of
// 3.
TEST(BMBinning, ThinningPacksEveryStepthSample)
{
    Plane in(4, 7);
    for (int i = 0; i < 28; ++i)
        in.samples[i] = static_cast<uint16_t>(i);
    // One row of eight for a result of two by two shows that the values are packed one behind the
    // other without regard to the output's row length, and that the samples after them keep their
    // 99.
    Plane out(1, 8, 99);
    BMBinning binning;
    ASSERT_EQ(binning.Thinning(&in.matrix, &out.matrix, 3, 2), 0);
    EXPECT_EQ(out.samples, (std::vector<uint16_t>{0, 3, 14, 17, 99, 99, 99, 99}));
    // Two steps of 1 would thin nothing and a step of 0 would never advance; both are refused with
    // 1.
    EXPECT_EQ(binning.Thinning(&in.matrix, &out.matrix, 1, 1), 1);
    EXPECT_EQ(binning.Thinning(&in.matrix, &out.matrix, 0, 2), 1);
    Plane small(1, 3, 5);
    EXPECT_EQ(binning.Thinning(&in.matrix, &small.matrix, 3, 2), 1) << "four values do not fit three";
    EXPECT_EQ(small.samples, std::vector<uint16_t>(3, 5));
}

// For the binning model the three-colour terms are the colours divided by F: colours that are
// multiples of F come back exactly, in every phase and at every cell of the subsampling form.
TEST(BMBinning, ThreeColourUnmixingRestoresConstantColours)
{
    // F is odd, so cells F columns apart start on alternating column parities. Three output
    // columns therefore meet both kinds of cell, and the six rows both row parities.
    for (const int factor : {3, 5, 7, 9, 11, 15})
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE("F " + std::to_string(factor) + " phase " + std::to_string(phase));
            // Multiples of F make each binned mean a whole number, so CreateBinning loses nothing
            // and the comparison can be exact. The largest value, 1000 * 15 = 15000, still fits
            // the samples.
            const int red = 1000 * factor, green = 400 * factor, blue = 150 * factor;
            Plane binned = Binned(factor, 6, 4 * factor, phase, red, green, blue);
            BMBinning binning;
            binning.SetFactor(factor);
            Plane r(6, 3), g(6, 3), b(6, 3);
            // The planes are passed as blue, green, red, the reverse of the order in which they
            // are declared here. Swapped arguments would compile, as all have the same type.
            binning.ReconstructionCI2(&binned.matrix, &b.matrix, &g.matrix, &r.matrix, phase);
            EXPECT_EQ(r.samples, std::vector<uint16_t>(18, static_cast<uint16_t>(red)));
            EXPECT_EQ(g.samples, std::vector<uint16_t>(18, static_cast<uint16_t>(green)));
            EXPECT_EQ(b.samples, std::vector<uint16_t>(18, static_cast<uint16_t>(blue)));
        }
}

// With colours that are no multiples of F, the divisions truncate and the result is a whole term
// times F. It must be a multiple of F, not above the colour and less than 2F below it: red 3001
// with F 3 may come back as 2997 or 3000.
TEST(BMBinning, SmallFactorsRestoreUpToTheTruncation)
{
    for (const int factor : {3, 5}) {
        SCOPED_TRACE(factor);
        Plane binned = Binned(factor, 4, 4 * factor, 0, 3001, 1234, 777);
        BMBinning binning;
        binning.SetFactor(factor);
        Plane r(4, 2), g(4, 2), b(4, 2);
        binning.ReconstructionCI1(&binned.matrix, &b.matrix, &g.matrix, &r.matrix, 0);
        for (const auto& [plane, value] : {std::pair{&r, 3001}, {&g, 1234}, {&b, 777}})
            for (const uint16_t v : plane->samples) {
                EXPECT_EQ(v % factor, 0);
                EXPECT_LE(v, value);
                EXPECT_GT(v + 2 * factor, value);
            }
    }
}

// Factor 13 is outside the coefficient table, and the result no longer depends on the samples:
// each output is 13 * 13 = 169 although the input is 500 throughout.
TEST(BMBinning, OtherFactorsGiveTheirSquare)
{
    Plane binned(4, 40, 500);
    BMBinning binning;
    binning.SetFactor(13);
    Plane r(2, 2), g(2, 2), b(2, 2);
    binning.ReconstructionCI1(&binned.matrix, &b.matrix, &g.matrix, &r.matrix, 0);
    EXPECT_EQ(r.samples, std::vector<uint16_t>(4, 169));
    EXPECT_EQ(g.samples, r.samples);
    // The limit is read when a reconstruction runs, so changing it between two calls on one object
    // takes effect at once and 169 is cut to 100.
    binning.highest = 100;
    binning.ReconstructionCI2(&binned.matrix, &b.matrix, &g.matrix, &r.matrix, 0);
    EXPECT_EQ(b.samples, std::vector<uint16_t>(4, 100));
}

TEST(BMBinning, TwoRowUnmixing)
{
    // Worked for 100 over 80 with F 5, so k = 2: 3 * 100 - 2 * 80 = 140 and 3 * 80 - 2 * 100 = 40;
    // a limit of 120 cuts the first. For 100 over 40 with F 3 the second term is 2 * 40 - 100 =
    // -20 and is held to 0. Equal rows come back unchanged, since the weights differ by one.
    struct Case {
        int upper, lower, factor, highest;
        uint16_t first, second;
    };
    // k = F / 2: (k + 1)u - kv and (k + 1)v - ku, held to 0 … highest.
    const Case cases[] = {
        {300, 300, 3, 16383, 300, 300}, {300, 300, 7, 16383, 300, 300}, {100, 40, 3, 16383, 160, 0},
        {100, 80, 5, 16383, 140, 40},   {100, 80, 5, 120, 120, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + " " + std::to_string(c.lower) + " F " + std::to_string(c.factor));
        // A width of 2F is exactly one cell of the mosaic form, which gives two output columns.
        // All columns of a row are alike, so only the arithmetic between the rows is tested, not
        // the place a cell is read from.
        Plane in(2, 2 * c.factor);
        for (int col = 0; col < in.matrix.cols; ++col) {
            in.at(0, col) = static_cast<uint16_t>(c.upper);
            in.at(1, col) = static_cast<uint16_t>(c.lower);
        }
        BMBinning binning;
        binning.SetFactor(c.factor);
        binning.highest = static_cast<uint16_t>(c.highest);
        Plane out(2, 2);
        binning.ReconstructionCI5(&in.matrix, &out.matrix, 0);
        EXPECT_EQ(out.samples, (std::vector<uint16_t>{c.first, c.first, c.second, c.second}));
    }
}

// Columns of distinct values equal in both rows: the two-row un-mixing gives each cell's
// source column back, so the outputs show where the cells were taken.
TEST(BMBinning, TwoRowMosaicPlacesCellsAndHandlesOddSizes)
{
    // With equal rows the un-mixing is (k + 1)u - ku = u, so a value of 100 + c names its source
    // column.
    Plane in(3, 30);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 30; ++c)
            in.at(r, c) = static_cast<uint16_t>(100 + c);
    BMBinning binning;
    binning.SetFactor(3);
    // Cells of 2F = 6 columns start at 0, 6, 12, 18 and 24 and give two columns each. The ninth
    // output column is the first half of the fifth cell (124), and the third row, which has no
    // partner below it, must still be filled.
    Plane out(3, 9);
    binning.ReconstructionCI5(&in.matrix, &out.matrix, 0);
    const std::vector<uint16_t> row = {100, 101, 106, 107, 112, 113, 118, 119, 124};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(std::vector<uint16_t>(out.samples.begin() + 9 * r, out.samples.begin() + 9 * r + 9), row) << r;

    // A defect at the start of cell 2 (column 12) moves that cell to 14; cell 3 stays at 18.
    SpaltenDefektVektor list = Columns({12});
    binning.SetRowDefect(&list);
    binning.ReconstructionCI6(&in.matrix, &out.matrix, 0);
    // The reconstruction call sets the mode itself, so no SetMode is needed before it. The cell
    // moves by two columns, not one, because a single column would put it on the other colour of
    // the mosaic.
    EXPECT_EQ(binning.GetMode(), 6);
    EXPECT_EQ(std::vector<uint16_t>(out.samples.begin(), out.samples.begin() + 9),
              (std::vector<uint16_t>{100, 101, 106, 107, 114, 115, 118, 119, 124}));
}

TEST(BMBinning, IncrementTableSkipsDefectiveColumns)
{
    // Entry i is the step that leads from cell i - 1 to cell i. With defect 6, cell 2 moves from 6
    // to 8, so entry 2 is 8 - 3 = 5 and entry 3 is 9 - 8 = 1, back on the regular grid. With 6 and
    // 8 defective the cell goes on to 10, which makes the steps 7 and -1: a step can be negative.
    struct Case {
        std::string name;
        std::vector<int> defects;
        std::vector<int> leading;  // entries 0 … n - 1; the rest keep the step
    };
    // A cell moves when either of its first two columns is defective, hence 6 and 7 give the same
    // table while 5 and 11, which lie behind those columns, change nothing. Defects 0 and 1 are
    // passed over, so the first cell stays at 0.
    const Case cases[] = {
        {"none", {}, {3, 3, 3, 3}},
        {"leading 0 and 1 skipped", {0, 1}, {3, 3, 3, 3}},
        {"at a cell start", {6}, {3, 3, 5, 1, 3}},
        {"just before a cell", {7}, {3, 3, 5, 1, 3}},
        {"two in a row", {6, 8}, {3, 3, 7, -1, 3}},
        {"several", {0, 1, 6, 13, 20, 21, 30}, {3, 3, 5, 1, 5, 1, 3, 5, 1, 3, 5, 1, 3}},
        {"between cells", {5, 11}, {3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpaltenDefektVektor list(10);
        for (const int column : c.defects)
            list.Append(SpaltenDefekt(column, 0, 10));
        BMBinning binning;
        binning.SetFactor(3);
        // Mode 4 steps by F, here 3. Factor and mode are set before the list arrives, and the
        // table appears only with SetRowDefect.
        binning.SetMode(4);
        EXPECT_TRUE(binning.Increments().empty()) << "no list, no table";
        binning.SetRowDefect(&list);
        const std::vector<int>& table = binning.Increments();
        ASSERT_EQ(table.size(), static_cast<std::size_t>(BMBinning::kTableEntries));
        EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(c.leading.size())),
                  c.leading);
        EXPECT_EQ(table.back(), 3);
    }
}

// The table is rebuilt by SetMode and SetFactor as well, from the list given earlier, so the three
// setters may come in any order. Each check fetches the table anew after a change.
TEST(BMBinning, TableFollowsModeAndFactor)
{
    SpaltenDefektVektor list = Columns({12});
    BMBinning binning;
    binning.SetFactor(3);
    binning.SetMode(2);
    binning.SetRowDefect(&list);
    EXPECT_TRUE(binning.Increments().empty()) << "mode 2 keeps no table";
    // Mode 3 steps by 2F = 6. Cell 1 is at 6 and cell 2 moves from 12 to 14, so entry 2 is 8, and
    // entry 3 is 18 - 14 = 4.
    binning.SetMode(3);
    EXPECT_EQ(binning.Increments()[2], 8) << "cells of 2F columns: cell 2 at 12 moves to 14";
    EXPECT_EQ(binning.Increments()[3], 4);
    // With a step of 10, cell 1 starts at 10 and reads columns 10 and 11 first; defect 12 lies
    // behind them, so the regular steps stay.
    binning.SetFactor(5);
    EXPECT_EQ(binning.Increments()[1], 10);
    EXPECT_EQ(binning.Increments()[2], 10) << "no cell starts at 11 or 12 with a step of 10";
}

// Without any list the table forms take the regular step; with one they skip the defects, also
// in rows of more cells than the table's first size.
TEST(BMBinning, TableFormsWithoutListAndOnLongRows)
{
    const int cells = 2300;
    // The two columns beyond 3 * cells leave room for the last cell, which later moves from column
    // 6897 to 6899 and would otherwise reach past the row.
    Plane binned = Binned(3, 4, 3 * cells + 2, 0, 3000, 1200, 600);
    BMBinning binning;
    binning.SetFactor(3);
    Plane r1(4, cells), g1(4, cells), b1(4, cells);
    Plane r2(4, cells), g2(4, cells), b2(4, cells);
    binning.ReconstructionCI2(&binned.matrix, &b1.matrix, &g1.matrix, &r1.matrix, 0);
    binning.ReconstructionCI4(&binned.matrix, &b2.matrix, &g2.matrix, &r2.matrix, 0);
    EXPECT_EQ(r2.samples, r1.samples);
    EXPECT_EQ(b2.samples, b1.samples);

    // Changing the sample at a defective column leaves the output alone, once the cell skips it.
    SpaltenDefektVektor list = Columns({3 * (cells - 1)});
    binning.SetRowDefect(&list);
    // Both rows of the first cell pair are spoilt at the defective column. The colours are
    // constant, so the cell read two columns further must give the very values computed before the
    // change.
    binned.at(0, 3 * (cells - 1)) = binned.at(1, 3 * (cells - 1)) = 9999;
    binning.ReconstructionCI4(&binned.matrix, &b2.matrix, &g2.matrix, &r2.matrix, 0);
    // The table must have grown to at least one entry per cell, or the steps of the last cells
    // would be read past its end.
    EXPECT_GE(binning.Increments().size(), static_cast<std::size_t>(cells));
    EXPECT_EQ(r2.samples, r1.samples);
    EXPECT_EQ(g2.samples, g1.samples);
}

// Without subsampling each pixel un-mixes a cell that starts at its own place and needs the column
// to the right and the row below. The last column and row have neither and repeat their
// neighbours.
TEST(BMBinning, WithoutSubsamplingCopiesTheLastColumnAndRow)
{
    Plane binned = Binned(3, 5, 8, 0, 3000, 1200, 600);
    binned.at(1, 6) = 5000;
    BMBinning binning;
    binning.SetFactor(3);
    Plane r(5, 8), g(5, 8), b(5, 8);
    binning.ReconstructionCI7(&binned.matrix, &b.matrix, &g.matrix, &r.matrix, 0);
    for (Plane* plane : {&r, &g, &b})
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(plane->at(row, 7), plane->at(row, 6));
            // The loop variable serves as a column here, so the last row is compared in columns 0
            // to 4.
            EXPECT_EQ(plane->at(4, row), plane->at(3, row));
        }
    EXPECT_EQ(r.at(0, 0), 3000);
    EXPECT_NE(r.at(1, 6), 3000) << "a column step of 1: the changed sample reaches its own pixel";
}

// The forms return nothing, so a refusal shows only in outputs that keep their 7. On 6 rows of 20
// columns, CI1 would need 5 * 6 = 30 columns and CI2 8 * 3 = 24; the other two ask for one row or
// one column too many.
TEST(BMBinning, InputsTooSmallLeaveTheOutputs)
{
    Plane binned(6, 20, 1000);
    BMBinning binning;
    binning.SetFactor(3);
    struct Case {
        std::string name;
        int rows, cols;
        void (BMBinning::*run)(CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int);
    };
    const Case cases[] = {
        {"CI1 five cells of six columns", 4, 10, &BMBinning::ReconstructionCI1},
        {"CI2 eight columns of three", 4, 8, &BMBinning::ReconstructionCI2},
        {"CI2 more rows", 7, 4, &BMBinning::ReconstructionCI2},
        {"CI7 wider", 4, 21, &BMBinning::ReconstructionCI7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plane r(c.rows, c.cols, 7), g(c.rows, c.cols, 7), b(c.rows, c.cols, 7);
        (binning.*c.run)(&binned.matrix, &b.matrix, &g.matrix, &r.matrix, 0);
        for (const Plane* plane : {&r, &g, &b})
            EXPECT_EQ(plane->samples, std::vector<uint16_t>(plane->samples.size(), 7));
    }
    Plane mosaic(6, 10, 7);
    binning.ReconstructionCI5(&binned.matrix, &mosaic.matrix, 0);
    EXPECT_EQ(mosaic.samples, std::vector<uint16_t>(60, 7));
}

// The block, pixel, unthinned and mosaic forms un-mix the same cell alike: on random 12- and 14-bit
// mosaics of odd sizes, for every factor of the table and one outside it, in every phase.
TEST(BMBinning, FormsAgreeOnSharedCellsOfRandomMosaics)
{
    std::mt19937 random(11);
    for (const int bits : {12, 14})
        for (const int factor : {3, 5, 7, 9, 11, 13, 15})
            for (int phase = 0; phase < 4; ++phase) {
                SCOPED_TRACE(std::to_string(bits) + " bits, F " + std::to_string(factor) + ", phase " +
                             std::to_string(phase));
                const int cells = 3;
                const int rows = 7;
                // Three columns beyond the last whole cell make the width odd and must not disturb
                // the cells before them.
                const int cols = 2 * factor * cells + 3;
                Plane mosaic(rows, cols);
                std::uniform_int_distribution<int> sample(0, (1 << bits) - 1);
                for (uint16_t& v : mosaic.samples)
                    v = static_cast<uint16_t>(sample(random));
                BMBinning binning;
                binning.SetFactor(factor);
                binning.highest = (1 << bits) - 1;
                Plane r1(rows - 1, 2 * cells), g1(rows - 1, 2 * cells), b1(rows - 1, 2 * cells);
                binning.ReconstructionCI1(&mosaic.matrix, &b1.matrix, &g1.matrix, &r1.matrix, phase);
                Plane r2(rows, 2 * cells), g2(rows, 2 * cells), b2(rows, 2 * cells);
                binning.ReconstructionCI2(&mosaic.matrix, &b2.matrix, &g2.matrix, &r2.matrix, phase);
                Plane r7(rows, cols), g7(rows, cols), b7(rows, cols);
                binning.ReconstructionCI7(&mosaic.matrix, &b7.matrix, &g7.matrix, &r7.matrix, phase);
                Plane cellMosaic(rows - 1, 2 * cells);
                binning.Reconstruction(&mosaic.matrix, &cellMosaic.matrix, phase);
                // Red's place within a two by two group of the mosaic output; blue is diagonally
                // opposite, and the green compared below is the one in red's row.
                const int redRow = (phase >> 1) & 1;
                const int redCol = phase & 1;
                // The last row is left out because no row below it is there to un-mix with.
                for (int i = 0; i + 1 < rows; ++i)
                    for (int j = 0; j < 2 * cells; ++j) {
                        const int column = j * factor;
                        EXPECT_EQ(r2.at(i, j), r7.at(i, column)) << i << ", " << j;
                        EXPECT_EQ(g2.at(i, j), g7.at(i, column)) << i << ", " << j;
                        EXPECT_EQ(b2.at(i, j), b7.at(i, column)) << i << ", " << j;
                        // Block and mosaic forms take one cell per two rows and 2F columns. They
                        // meet the pixel forms only where row and output column are both even, for
                        // there j * F is a multiple of 2F.
                        if (i % 2 != 0 || j % 2 != 0)
                            continue;
                        EXPECT_EQ(r1.at(i, j), r2.at(i, j)) << i << ", " << j;
                        EXPECT_EQ(g1.at(i, j), g2.at(i, j)) << i << ", " << j;
                        EXPECT_EQ(b1.at(i, j), b2.at(i, j)) << i << ", " << j;
                        EXPECT_EQ(cellMosaic.at(i + redRow, j + redCol), r2.at(i, j)) << i << ", " << j;
                        EXPECT_EQ(cellMosaic.at(i + 1 - redRow, j + 1 - redCol), b2.at(i, j)) << i << ", " << j;
                        EXPECT_EQ(cellMosaic.at(i + redRow, j + 1 - redCol), g2.at(i, j)) << i << ", " << j;
                    }
            }
}

// The pixel forms' wide rows against the plain ones: every factor of the table and one outside
// it, every phase, widths with and without a remainder of eight cells, defect-skipping column
// steps, extreme samples (negative and saturated terms) and low upper limits.
TEST(BMBinning, WideRowsEqualThePlainRows)
{
    // The kernel form is a setting shared by all BMBinning objects, so it is kept here and put
    // back at the end. The checks in between are EXPECTs, which do not leave the function, so the
    // restoring line is reached after a mismatch too.
    const gravimund::simd::Form before = gravimund::demosaic::KernelForm();
    std::mt19937 random(41);
    std::uniform_int_distribution<int> sample(0, 0xFFFF);
    std::uniform_int_distribution<int> edge(0, 3);
    for (const int factor : {3, 5, 7, 9, 11, 13, 15}) {
        for (const int cells : {8, 21}) {
            const int cols = factor * cells + 4;
            Plane in(7, cols);
            // A quarter of the samples at 0 or the top, so that terms fall below 0 and past the limit.
            for (uint16_t& v : in.samples)
                v = static_cast<uint16_t>(edge(random) == 0 ? (sample(random) & 1) * 0xFFFF : sample(random));
            // Cell 1 is hit at its start and cell 4 at its second column, so table steps change
            // inside the first group of eight cells. Cell 9 exists only in the run of 21 cells and
            // lies in the second group.
            SpaltenDefektVektor defects = Columns({factor, 4 * factor + 1, 9 * factor});
            for (int phase = 0; phase < 4; ++phase) {
                for (const uint16_t highest : {uint16_t{0xFFFF}, uint16_t{4095}}) {
                    for (const int form : {2, 4, 7}) {
                        SCOPED_TRACE("F " + std::to_string(factor) + ", cells " + std::to_string(cells) + ", phase " +
                                     std::to_string(phase) + ", highest " + std::to_string(highest) + ", CI" +
                                     std::to_string(form));
                        const int width = form == 7 ? cols - 1 : cells;
                        std::vector<Plane> planes;
                        for (const gravimund::simd::Form kernel :
                             {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2}) {
                            gravimund::demosaic::UseKernelForm(kernel);
                            BMBinning binning;
                            binning.SetFactor(factor);
                            binning.SetRowDefect(&defects);
                            binning.highest = highest;
                            // Each plane has its own fill, the same for both kernels, so a pixel
                            // that only one of them writes shows up as a difference.
                            Plane blue(7, width, 1), green(7, width, 2), red(7, width, 3);
                            if (form == 2)
                                binning.ReconstructionCI2(&in.matrix, &blue.matrix, &green.matrix, &red.matrix, phase);
                            else if (form == 4)
                                binning.ReconstructionCI4(&in.matrix, &blue.matrix, &green.matrix, &red.matrix, phase);
                            else
                                binning.ReconstructionCI7(&in.matrix, &blue.matrix, &green.matrix, &red.matrix, phase);
                            planes.push_back(std::move(red));
                            planes.push_back(std::move(green));
                            planes.push_back(std::move(blue));
                        }
                        // The plain run filled places 0 to 2 and the wide run 3 to 5, both as red,
                        // green, blue, so p and p + 3 are the same plane.
                        for (int p = 0; p < 3; ++p)
                            EXPECT_EQ(planes[p].samples, planes[p + 3].samples) << "plane " << p;
                    }
                }
            }
        }
    }
    gravimund::demosaic::UseKernelForm(before);
}
