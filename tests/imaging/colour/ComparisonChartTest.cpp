/*
 * Checks what the comparison charts, the RGB test images and the saturation correction paint or
 * compute, down to single pixels. The image tests create three planes filled with 7, let the code
 * paint into them and read samples back by plane, row and column; a 7 that is still there marks an
 * untouched sample. A chart must be bound to its planes with Init before it can paint, and refused
 * calls answer -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/FarbSaettigung.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/RGBTestbild.h"
#include "imaging/colour/XYZRGBVergleich000.h"

namespace {

// Three planes of one size, filled with a value.
struct Planes {
    Planes(int rows, int cols, uint16_t value = 7)
    {
        for (CI2Matrix& p : plane) {
            p.Create(rows, cols);
            std::fill_n(p.data, rows * cols, value);
        }
    }
    ~Planes()
    {
        for (CI2Matrix& p : plane)
            p.Clear();
    }
    int At(int c, int row, int col) const { return plane[c].data[row * plane[c].cols + col]; }
    bool All(uint16_t value) const
    {
        for (const CI2Matrix& p : plane)
            if (std::any_of(p.data, p.data + p.rows * p.cols, [&](uint16_t v) { return v != value; }))
                return false;
        return true;
    }
    CI2Matrix plane[3];
};

TEST(ComparisonChart, CellLayoutPaintsFiveRectanglesInOrder)
{
    Planes planes(600, 1000);
    XYZRGBVergleich000 chart;
    chart.Init(&planes.plane[0], &planes.plane[1], &planes.plane[2]);
    EXPECT_EQ(chart.cellWidth, 50);
    EXPECT_EQ(chart.cellHeight, 50);
    RGBIntTripel first(1, 2, 3), second(7000, 8000, 9000);
    EXPECT_EQ(chart.FarbfeldMalen(0, 0, &first, &second), 1);
    // h = 21, w3 = 14: upper band rows 4 … 25 with the square rows 14 … 24, columns 18 … 32;
    // lower band rows 25 … 46 with the square rows 25 … 35.
    struct Pixel {
        int row, col, red;
    };
    // The lower band takes the second colour with a square of the first, the reverse of the upper
    // band. Row 25 lies in both bands and the lower one wins, hence 7000 at (25, 4). The zeros are
    // the cell's black rim, and (50, 50) belongs to the next cell.
    for (const Pixel p :
         {Pixel{0, 0, 0}, Pixel{3, 10, 0}, Pixel{4, 4, 1}, Pixel{13, 18, 1}, Pixel{14, 18, 7000}, Pixel{24, 32, 7000},
          Pixel{14, 33, 1}, Pixel{25, 4, 7000}, Pixel{25, 18, 1}, Pixel{35, 32, 1}, Pixel{36, 18, 7000},
          Pixel{46, 46, 7000}, Pixel{47, 10, 0}, Pixel{10, 47, 0}, Pixel{10, 46, 1}, Pixel{50, 50, 7}})
        EXPECT_EQ(planes.At(0, p.row, p.col), p.red) << p.row << ", " << p.col;
    EXPECT_EQ(planes.At(2, 4, 4), 3);
}

TEST(ComparisonChart, ValuesAreLimitedAndShortVectorsRepeatTheFirst)
{
    Planes planes(100, 100);
    // Two rows and two columns make cells of 50 by 50 pixels. Patches are numbered down the
    // columns: patch 1 starts at row 50, patch 2 at column 50.
    XYZRGBVergleich000 chart(2, 2);
    chart.Init(&planes.plane[0], &planes.plane[1], &planes.plane[2]);
    FarbTripelVektor v(3);
    v.AddFarbTripel(-5, 20000, 100.9);
    v.AddFarbTripel(1, 2, 3);
    EXPECT_EQ(chart.FarbvergleichsTafel(&v), 1);
    // Samples are cut to 0 … 16383 and lose their fraction: -5 gives 0, 20000 gives 16383 and
    // 100.9 gives 100.
    EXPECT_EQ(planes.At(0, 4, 4), 0);
    EXPECT_EQ(planes.At(1, 4, 4), 16383);
    EXPECT_EQ(planes.At(2, 4, 4), 100);
    EXPECT_EQ(planes.At(0, 54, 4), 1) << "patch 1: row 1, column 0";
    EXPECT_EQ(planes.At(1, 4, 54), 16383) << "patch 2 is missing and repeats patch 0";

    // The camera values of the plain-camera chart are limited only to what a sample holds.
    FarbTripelVektor T(1), S(1);
    T.AddFarbTripel(1, 1, 1);
    S.AddFarbTripel(20000, 70000, -3);
    DMatrix P(3, 3);
    std::fill_n(P.data, 9, 0.0);
    P.data[0] = P.data[4] = P.data[8] = 1;
    EXPECT_EQ(chart.FarbvergleichsTafelB(&T, &S, &P, 0, nullptr), 1);
    // Row 30, column 4 lies in the lower band beside its square, where the camera value shows:
    // 20000 passes, 70000 becomes 65535 and -3 becomes 0.
    EXPECT_EQ(planes.At(0, 30, 4), 20000);
    EXPECT_EQ(planes.At(1, 30, 4), 65535);
    EXPECT_EQ(planes.At(2, 30, 4), 0);
}

TEST(ComparisonChart, NoRowsPaintsNothing)
{
    Planes planes(60, 100);
    FarbTripelVektor v(1);
    v.AddFarbTripel(1, 2, 3);
    for (int rows : {0, -3}) {
        XYZRGBVergleich000 chart(rows, 20);
        chart.Init(&planes.plane[0], &planes.plane[1], &planes.plane[2]);
        EXPECT_EQ(chart.FarbvergleichsTafel(&v), -1);
    }
    XYZRGBVergleich000 unbound;
    EXPECT_EQ(unbound.FarbvergleichsTafel(&v), -1);
    EXPECT_TRUE(planes.All(7));
}

TEST(ComparisonChart, RectanglesAreCutToThePlane)
{
    Planes planes(10, 10);
    CBereich r;
    // The columns start at -5 and the rows at 8, so the cut leaves rows 8 and 9 over columns 0 …
    // 9.
    r.Init(-5, 8, 20, 30);
    EXPECT_EQ(SetRectInI2MatrixAufWert(&r, &planes.plane[0], 1), 1);
    EXPECT_EQ(planes.At(0, 7, 9), 7);
    EXPECT_EQ(planes.At(0, 8, 0), 1);
    EXPECT_EQ(planes.At(0, 9, 9), 1);
}

TEST(TestImages, RampsAndTheirShapes)
{
    {
        Planes wrong(4, 6);
        EXPECT_EQ(CreateRGBTestbild(&wrong.plane[0], &wrong.plane[1], &wrong.plane[2], 0, 1), -1);
        EXPECT_TRUE(wrong.All(7));
    }
    Planes planes(5, 5);
    ASSERT_EQ(CreateRGBTestbild(&planes.plane[0], &planes.plane[1], &planes.plane[2], 10, 100), 1);
    // Row 0, column 4: R = 10 + 400, G = 10 + 400, B = 10 + 100 (2 + (0 − 4 + 1) / 2 = 1).
    EXPECT_EQ(planes.At(0, 0, 4), 410);
    EXPECT_EQ(planes.At(1, 0, 4), 410);
    EXPECT_EQ(planes.At(2, 0, 4), 110);
    ASSERT_EQ(CreateRGBTestbild3(&planes.plane[0], &planes.plane[1], &planes.plane[2], 60000, 3000), 1);
    // Blue is three steps of 3000 up and exceeds 65535; red is one step up and fits.
    EXPECT_EQ(planes.At(2, 1, 3), 65535) << "60000 + 9000 is limited to what a sample holds";
    EXPECT_EQ(planes.At(0, 1, 3), 63000);
}

TEST(TestImages, ChromaticityMarks)
{
    Planes planes(100, 100);
    FarbTripelVektor v(1);
    v.AddFarbTripel(1, 1, 1);
    ASSERT_EQ(Create_rgb_Testbild(&v, &planes.plane[0], &planes.plane[1], &planes.plane[2], 1000), 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(planes.At(c, 28, 62), 333);
        EXPECT_EQ(planes.At(c, 35, 69), 333);
        EXPECT_EQ(planes.At(c, 27, 62), 0) << "the black half";
        EXPECT_EQ(planes.At(c, 36, 70), 0);
    }
    // Below the diagonal the triangle: row 99, column 0 has c = 1/101, d = 1/101.
    EXPECT_EQ(planes.At(0, 99, 0), 9);
    // Blue is what red and green leave: 1000 · (1 - 2/101) = 980.2, cut to 980, just as red's 1000
    // / 101 = 9.9 is cut to 9.
    EXPECT_EQ(planes.At(2, 99, 0), 980);

    // The last 10 of the 110 rows take the ramp, below a square of 100 by 100; a plane of only 100
    // rows has no room for it and is refused.
    Planes bar(110, 100);
    FarbTripelVektor chart(2);
    chart.AddFarbTripel(1, 2, 1);
    chart.AddFarbTripel(2, 1, 1);
    ASSERT_EQ(Create_rgb_Testbild(&chart, 1, &bar.plane[0], &bar.plane[1], &bar.plane[2], 1000, 2, 10, 4000), 1);
    // The ramp of entry 1: chromaticity (0.5, 0.25, 0.25), at column 50 red 4000 · 0.5 · 50 / (0.5 · 100).
    EXPECT_EQ(bar.At(0, 105, 50), 2000);
    EXPECT_EQ(bar.At(1, 105, 50), 1000);
    Planes square(100, 100);
    EXPECT_EQ(Create_rgb_Testbild(&chart, 1, &square.plane[0], &square.plane[1], &square.plane[2], 1000, 2, 10, 4000),
              -1);
}

TEST(SaturationCorrection, GreysAndEqualRedBlueStay)
{
    const double q[3] = {2, 3, 4};
    struct Case {
        FarbTripel in;
        bool redBlue;
        FarbTripel out;
    };
    // The expected values follow the factor s · q + (1 - s) with the saturation s = 1 - smallest /
    // largest. Pure red has s = 1 and doubles; (1, 0.5, 0.5) has s = 0.5, so blue becomes 0.5 ·
    // 2.5 = 1.25, while redBlue keeps red and green as they are. Black has no largest part to
    // divide by and stays 0.
    for (const Case& c : {Case{{0.5, 0.5, 0.5}, false, {0.5, 0.5, 0.5}}, Case{{0.3, 0.9, 0.3}, true, {0.3, 0.9, 0.3}},
                          Case{{1, 0, 0}, false, {2, 0, 0}}, Case{{1, 0.5, 0.5}, true, {1, 0.5, 0.5 * (0.5 * 4 + 0.5)}},
                          Case{{0, 0, 0}, false, {0, 0, 0}}}) {
        FarbTripel t = c.in;
        gravimund::colour::SaettigungsKorrektur(t, q, c.redBlue);
        EXPECT_DOUBLE_EQ(t.first, c.out.first);
        EXPECT_DOUBLE_EQ(t.second, c.out.second);
        EXPECT_DOUBLE_EQ(t.third, c.out.third);
    }
}

} // namespace
