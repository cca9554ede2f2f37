/*
 * Checks how patch statistics are measured in colour chart images, for an upright grid given by
 * three row and three column edges and for a quadrilateral given by its four corner patches. The
 * measuring tests fill a parameter struct through Grid or Quadrilateral, run the search on planes
 * built in memory and read one mean and one deviation triple per patch. Expected values come from
 * Reference, which recounts a window directly, or from planes whose samples encode their position,
 * so that a mean reveals which rows and columns were read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ColorCheckerTafelsuche.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace {

// A plane that owns its samples.
struct Plane {
    // Init receives the vector's storage, and the tests write through At afterwards and expect the
    // search to see it, so samples must not be resized once the plane is built.
    Plane(int rows, int cols, uint16_t value = 0) : samples(static_cast<std::size_t>(rows) * cols, value)
    {
        plane.Init(rows, cols, samples.data());
    }
    uint16_t& At(int r, int c) { return samples[static_cast<std::size_t>(r) * plane.cols + c]; }
    std::vector<uint16_t> samples;
    CI2Matrix plane;
};

struct Stats {
    double mean = 0, sigma = 0;
};

// Mean and deviation of the samples of the window that take(r, c) selects, values above 16383
// counting as 16384.
Stats Reference(Plane& p, int r0, int r1, int c0, int c1, const std::function<bool(int, int)>& take)
{
    double n = 0, s1 = 0, s2 = 0;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            if (!take(r, c))
                continue;
            const double v = std::min<int>(p.At(r, c), 16384);
            n += 1;
            s1 += v;
            s2 += v * v;
        }
    Stats s;
    if (n > 0) {
        s.mean = s1 / n;
        // Rounding can make this difference slightly negative for nearly equal samples, and the
        // square root would then be NaN. An empty selection skips the branch and keeps both values
        // at 0.
        s.sigma = std::sqrt(std::max(0.0, s2 / n - s.mean * s.mean));
    }
    return s;
}

// The row edges arrive as 30, 10, 20 and the column edges as 5, 15, 10. Each trio is sorted on its
// own, and the fields that are not edges keep their values.
TEST(ColorCheckerTafelsuche, SortsItsEdges)
{
    ColorCheckerTafelsuche_Prm p;
    p.topRow = 30;
    p.bottomRow = 10;
    p.nextTopRow = 20;
    p.leftColumn = 5;
    p.rightColumn = 15;
    p.nextLeftColumn = 10;
    p.patchesPerColumn = 12;
    p.bayerPhase = 3;
    EXPECT_EQ(ColorCheckerTafelsuchePrmOrdnung(&p), 1);
    EXPECT_EQ(p.topRow, 10);
    EXPECT_EQ(p.bottomRow, 20);
    EXPECT_EQ(p.nextTopRow, 30);
    EXPECT_EQ(p.leftColumn, 5);
    EXPECT_EQ(p.rightColumn, 10);
    EXPECT_EQ(p.nextLeftColumn, 15);
    EXPECT_EQ(p.patchesPerColumn, 12);
    EXPECT_EQ(p.bayerPhase, 3);
}

// Turns a start, a size and a pitch per axis into edges. The end edge is one past the patch: top 1
// and height 15 give 1 and 16, and pitch 16 puts the next patch at 17. Nothing is ordered here, so
// a pitch below the height puts the next edge before the end edge.
ColorCheckerTafelsuche_Prm Grid(int top, int height, int pitchRows, int perColumn, int left, int width, int pitchCols,
                                int columns, int phase)
{
    ColorCheckerTafelsuche_Prm p;
    p.topRow = top;
    p.bottomRow = top + height;
    p.nextTopRow = top + pitchRows;
    p.patchesPerColumn = perColumn;
    p.leftColumn = left;
    p.rightColumn = left + width;
    p.nextLeftColumn = left + pitchCols;
    p.columns = columns;
    p.bayerPhase = phase;
    return p;
}

// A 12 × 20 chart of noisy patches whose three Bayer sites carry their own levels; every phase
// gives, column by column, the statistics of the patch's middle third at the phase's sites.
TEST(ColorCheckerTafelsuche, MeasuresTheMiddleThirdColumnByColumn)
{
    constexpr int kPitch = 16, kSize = 15;
    Plane image(12 * kPitch + 2, 20 * kPitch + 2);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> noise(-40, 40);
    for (int r = 0; r < image.plane.rows; ++r)
        for (int c = 0; c < image.plane.cols; ++c) {
            // Patches are numbered down the columns, so row 1 of column 2 is 25. Samples in the
            // right margin, where c / kPitch is 20, count as column 19.
            const int k = (r / kPitch) % 12 + 12 * std::min(c / kPitch, 19);
            const int site = (r % 2) + (c % 2);
            // Values run from 160 to 16580: none wraps below zero, and the brightest patches pass
            // 16383, so the capping in Reference takes part too.
            image.At(r, c) = static_cast<uint16_t>(200 + 60 * k + 1000 * site + noise(random));
        }
    for (int phase = 0; phase < 4; ++phase) {
        ColorCheckerTafelsuche_Prm p = Grid(1, kSize, kPitch, 12, 1, kSize, kPitch, 20, phase);
        FarbTripelVektor mean(1), sigma(1);
        // An entry left from earlier use must vanish: the count below is 240, not 241.
        mean.AddFarbTripel(1, 1, 1);
        ASSERT_EQ(ColorCheckerTafelsuche(&p, &image.plane, &mean, &sigma), 1);
        ASSERT_EQ(mean.GetCount(), 240);
        ASSERT_EQ(sigma.GetCount(), 240);
        // Bit 1 of the phase is the row parity and bit 0 the column parity of the site reported
        // first; phase 2 means odd rows and even columns.
        const int rowParity = (phase >> 1) & 1, colParity = phase & 1;
        for (int k = 0; k < 240; ++k) {
            // Patch 13 is row 1, column 1 and starts at 17. Its middle third covers 22 … 26, and
            // an odd parity moves the start to 23.
            const int top = 1 + (k % 12) * kPitch, left = 1 + (k / 12) * kPitch;
            // The window's start moved to the phase parity, as the histogram does.
            const int r0 = (top + 5) - (top + 5) % 2 + rowParity, c0 = (left + 5) - (left + 5) % 2 + colParity;
            // The inner lambda copies rowSame and colSame because it outlives the call that holds
            // them; references would dangle.
            const auto sites = [&](bool rowSame, bool colSame) {
                return [=](int r, int c) { return (r % 2 == rowParity) == rowSame && (c % 2 == colParity) == colSame; };
            };
            const Stats origin = Reference(image, r0, top + 10, c0, left + 10, sites(true, true));
            const Stats diagonal = Reference(image, r0, top + 10, c0, left + 10, sites(false, false));
            const Stats others = Reference(image, r0, top + 10, c0, left + 10,
                                           [&](int r, int c) { return (r % 2 == rowParity) != (c % 2 == colParity); });
            // Exact comparison works because the sums are whole numbers that a double holds
            // exactly. The deviation also depends on the order of operations in Reference.
            ASSERT_EQ(mean[k].first, origin.mean) << "phase " << phase << " patch " << k;
            ASSERT_EQ(sigma[k].first, origin.sigma) << "phase " << phase << " patch " << k;
            ASSERT_EQ(mean[k].second, others.mean) << "phase " << phase << " patch " << k;
            ASSERT_EQ(sigma[k].second, others.sigma) << "phase " << phase << " patch " << k;
            ASSERT_EQ(mean[k].third, diagonal.mean) << "phase " << phase << " patch " << k;
            ASSERT_EQ(sigma[k].third, diagonal.sigma) << "phase " << phase << " patch " << k;
        }
    }
}

TEST(ColorCheckerTafelsuche, WindowRowsAndEdges)
{
    // Every sample holds ten times its row: heights 9 and 10 both measure rows top + 3 … top + 5.
    Plane rows(40, 40);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            rows.At(r, c) = static_cast<uint16_t>(10 * r);
    struct Case {
        int height;
        double origin;
    };
    // With phase 0 the first value uses even rows, so height 9 averages rows 4 and 6 to 50. Height
    // 12 has its window at 5 … 8, whose start moves back to 4: rows 4, 6 and 8 average to 60,
    // where 6 and 8 alone would give 70.
    for (const Case& c : {Case{9, 50}, Case{10, 50}, Case{12, 60}}) {
        ColorCheckerTafelsuche_Prm p = Grid(1, c.height, 20, 1, 0, 12, 20, 1, 0);
        FarbTripelVektor mean(1), sigma(1);
        ColorCheckerTafelsuche(&p, &rows.plane, &mean, &sigma);
        ASSERT_EQ(mean.GetCount(), 1);
        EXPECT_EQ(mean[0].first, c.origin) << "height " << c.height;
    }

    Plane uniform(60, 60, 1000);
    ColorCheckerTafelsuche_Prm p = Grid(0, 15, 15, 4, 0, 15, 15, 4, 2);
    FarbTripelVektor mean(1), sigma(1);
    ColorCheckerTafelsuche(&p, &uniform.plane, &mean, &sigma);
    ASSERT_EQ(mean.GetCount(), 16);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(mean[k].first, 1000);
        EXPECT_EQ(mean[k].second, 1000);
        EXPECT_EQ(sigma[k].third, 0);
    }
    // Height 45 from row 30: rows 45 … 59, a window that ends at the image height reads nothing.
    p = Grid(30, 45, 15, 1, 0, 15, 15, 1, 0);
    // The pitch of 15 puts nextTopRow at 45, ahead of bottomRow at 75. The expected zeros need the
    // edges taken as given; sorted, the window would be rows 35 … 39 and measure 1000.
    ColorCheckerTafelsuche(&p, &uniform.plane, &mean, &sigma);
    ASSERT_EQ(mean.GetCount(), 1);
    EXPECT_EQ(mean[0].first, 0);
    EXPECT_EQ(mean[0].second, 0);
    EXPECT_EQ(sigma[0].first, 0);

    p = Grid(0, 15, 15, 0, 0, 15, 15, 4, 0);
    ColorCheckerTafelsuche(&p, &uniform.plane, &mean, &sigma);
    EXPECT_EQ(mean.GetCount(), 0) << "no patches";
    // The patch count would be 10 000 000 000, more than a 32-bit int holds, and the call reports
    // -1.
    p = Grid(0, 15, 15, 100000, 0, 15, 15, 100000, 0);
    EXPECT_EQ(ColorCheckerTafelsuche(&p, &uniform.plane, &mean, &sigma), -1);
}

// The corners come as first row first column, last row first column, first row last column, last
// row last column. Each is the centre of a corner patch, not its edge.
ColorTableSearch_Prm Quadrilateral(double r0, double c0, double r1, double c1, double r2, double c2, double r3,
                                   double c3, int rows, int perRow, double half)
{
    ColorTableSearch_Prm p;
    p.firstRowFirstRow = r0;
    p.firstRowFirstColumn = c0;
    p.lastRowFirstRow = r1;
    p.lastRowFirstColumn = c1;
    p.firstRowLastRow = r2;
    p.firstRowLastColumn = c2;
    p.lastRowLastRow = r3;
    p.lastRowLastColumn = c3;
    p.rows = rows;
    p.patchesPerRow = perRow;
    p.halfHeight = half;
    p.halfWidth = half;
    p.bayerPhase = 0;
    return p;
}

// Three 600 × 800 planes holding each sample's row, column and a constant.
struct Coordinates {
    // The mean over a window of row or col is the middle of the rows or columns read, which makes
    // the window's position visible in the result.
    Coordinates() : row(600, 800), col(600, 800), flat(600, 800, 16383)
    {
        for (int r = 0; r < 600; ++r)
            for (int c = 0; c < 800; ++c) {
                row.At(r, c) = static_cast<uint16_t>(r);
                col.At(r, c) = static_cast<uint16_t>(c);
            }
    }
    Plane row, col, flat;
};

TEST(ColorTableSearch, QuadrilateralGridRowByRow)
{
    Coordinates planes;
    // Rows run from P0 to P1 on the left and from P2 to P3 on the right.
    ColorTableSearch_Prm p = Quadrilateral(100, 100, 500, 100, 100, 700, 500, 700, 5, 4, 2);
    FarbTripelVektor mean(1), sigma(1);
    ASSERT_EQ(ColorTableSearch(&p, &planes.row.plane, &planes.col.plane, &planes.flat.plane, &mean, &sigma), 1);
    // Centres are interpolated between the corners: entry 6 is 1 · 4 + 2, at row 100 + 400 · 1/4 =
    // 200 and column 100 + 600 · 2/3 = 500. The end bound, centre plus half size, is excluded.
    ASSERT_EQ(mean.GetCount(), 20);
    // Patch (row 1, column 2) centred on (200, 500): rows 198 … 201 and columns 498 … 501.
    EXPECT_EQ(mean[6].first, 199.5);
    EXPECT_EQ(mean[6].second, 499.5);
    EXPECT_EQ(mean[6].third, 16383);
    EXPECT_EQ(sigma[6].third, 0);
    EXPECT_EQ(mean[19].first, 499.5);
    EXPECT_EQ(mean[19].second, 699.5);

    // A rotated grid: truncation toward zero of the fractional bounds.
    p = Quadrilateral(100.7, 100.2, 300.7, 140.2, 90.7, 400.2, 290.7, 440.2, 3, 3, 1.5);
    ASSERT_EQ(ColorTableSearch(&p, &planes.row.plane, &planes.col.plane, &planes.flat.plane, &mean, &sigma), 1);
    // The column bounds of entry 4 are 268.7 and 271.7, cut to 268 and 271 with the end excluded.
    // Rounding them would read 269 … 271 and give 270 instead of 269.
    ASSERT_EQ(mean.GetCount(), 9);
    // Patch (1, 1): centre (195.7, 270.2), rows 194 … 196, columns 268 … 270.
    EXPECT_EQ(mean[4].first, 195);
    EXPECT_EQ(mean[4].second, 269);

    // One row, or one patch per row: only the first corner.
    p = Quadrilateral(100, 100, 500, 100, 100, 700, 500, 700, 1, 4, 2);
    ColorTableSearch(&p, &planes.row.plane, &planes.col.plane, &planes.flat.plane, &mean, &sigma);
    ASSERT_EQ(mean.GetCount(), 1);
    EXPECT_EQ(mean[0].first, 99.5);
    p.rows = 5;
    p.patchesPerRow = 1;
    ColorTableSearch(&p, &planes.row.plane, &planes.col.plane, &planes.flat.plane, &mean, &sigma);
    EXPECT_EQ(mean.GetCount(), 1);
    // A count of 0 must also clear the entry left by the call before.
    p.patchesPerRow = 0;
    ColorTableSearch(&p, &planes.row.plane, &planes.col.plane, &planes.flat.plane, &mean, &sigma);
    EXPECT_EQ(mean.GetCount(), 0);
}

// A grid whose last column lies beyond the right edge: windows are clipped to the planes, those
// wholly outside give (0, 0, 0), and nothing outside the planes is read.
TEST(ColorTableSearch, PlanesClipTheirWindows)
{
    Coordinates planes;
    // Centres lie at columns 600, 700, 800 and 900 of planes 800 wide, so entries 2 and 6 straddle
    // the edge and 3 and 7 lie beyond it.
    ColorTableSearch_Prm p = Quadrilateral(100, 600, 500, 600, 100, 900, 500, 900, 2, 4, 5);
    FarbTripelVektor mean(1), sigma(1);
    ASSERT_EQ(ColorTableSearch(&p, &planes.row.plane, &planes.col.plane, &planes.flat.plane, &mean, &sigma), 1);
    ASSERT_EQ(mean.GetCount(), 8);
    for (int k : {0, 4}) {
        EXPECT_EQ(mean[k].second, 599.5) << k;
        EXPECT_GT(sigma[k].second, 0);
    }
    // Columns 795 … 804 for the centre at 800: only 795 … 799 lie in the planes.
    for (int k : {2, 6})
        EXPECT_EQ(mean[k].second, 797) << k;
    for (int k : {3, 7}) {
        EXPECT_EQ(mean[k].first, 0) << k;
        EXPECT_EQ(mean[k].second, 0);
        EXPECT_EQ(sigma[k].third, 0);
    }
    // One empty plane zeroes the other components too: first comes from the row plane and would
    // otherwise be 99.5. The patch count stays 8.
    CI2Matrix empty;
    ColorTableSearch(&p, &planes.row.plane, &empty, &planes.flat.plane, &mean, &sigma);
    ASSERT_EQ(mean.GetCount(), 8);
    EXPECT_EQ(mean[0].first, 0) << "an empty plane";
}

TEST(ColorTableSearch, BayerFormAndValuesAboveTheRange)
{
    Plane uniform(100, 100, 1000);
    ColorTableSearch_Prm p = Quadrilateral(20, 20, 80, 20, 20, 80, 80, 80, 3, 3, 4);
    FarbTripelVektor mean(1), sigma(1);
    ASSERT_EQ(ColorTableSearch(&p, &uniform.plane, &mean, &sigma), 1);
    ASSERT_EQ(mean.GetCount(), 9);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(mean[k].first, 1000);
        EXPECT_EQ(mean[k].third, 1000);
        EXPECT_EQ(sigma[k].second, 0);
    }
    // All corners coincide at 96, so the window is 92 … 99. The single-plane form gives zero for a
    // window that ends at the image height, where the three-plane form measures what lies inside.
    p = Quadrilateral(96, 96, 96, 96, 96, 96, 96, 96, 1, 1, 4);
    ColorTableSearch(&p, &uniform.plane, &mean, &sigma);
    EXPECT_EQ(mean[0].first, 0) << "the window reaches the last row";

    Plane high(4, 4, 65535), low(4, 4, 16383), zero(4, 4, 0);
    high.At(1, 1) = 16383;
    p = Quadrilateral(1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1, 1, 0.5);
    ColorTableSearch(&p, &high.plane, &low.plane, &zero.plane, &mean, &sigma);
    // Window rows 1 … 1 and columns 1 … 1: one sample per plane.
    ASSERT_EQ(mean.GetCount(), 1);
    EXPECT_EQ(mean[0].first, 16383);
    p.halfHeight = p.halfWidth = 1.5;
    ColorTableSearch(&p, &high.plane, &low.plane, &zero.plane, &mean, &sigma);
    // Rows and columns 0 … 2: eight samples above the range count as 16384.
    EXPECT_DOUBLE_EQ(mean[0].first, (8 * 16384.0 + 16383) / 9);
}

} // namespace
