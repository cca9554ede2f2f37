#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/base/CBereich.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/scan/ScanAbgleich.h"
#include "imaging/scan/ScanGruen.h"
#include "imaging/scan/ScanInterpolation.h"
#include "imaging/scan/ScanRandSpiegeln.h"
#include "imaging/scan/ScanZusammensetzen.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

using scan_test::OwnedPlane;

uint16_t& At(OwnedPlane& p, int row, int col)
{
    return p.samples[static_cast<size_t>(row) * p.plane.cols + col];
}

bool AllEqual(const OwnedPlane& p, uint16_t v)
{
    return std::all_of(p.samples.begin(), p.samples.end(), [v](uint16_t s) { return s == v; });
}

TEST(ScanPlacement, FourShotScanFillsEveryPlanePixel)
{
    // Exposure k carries the single bit 1 << k, so a plane pixel tells which exposures reached it.
    OwnedPlane p1(48, 64);
    OwnedPlane p2(48, 64);
    OwnedPlane p4(48, 64);
    const int positions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        OwnedPlane exposure(48, 64, static_cast<uint16_t>(1 << k));
        const RGBScanPosition pos(positions[k][0], positions[k][1], 2, 2);
        ASSERT_EQ(ScanZusammensetzen3(0, &pos, &exposure.plane, &p1.plane, &p2.plane, &p4.plane), 0);
    }
    // The usable area: 31 of 32 cells across and 23 of 24 down, the last one left out since it
    // would reach the plane's edge.
    for (int r = 2; r < 45; ++r)
        for (int c = 2; c < 61; ++c) {
            EXPECT_EQ(std::popcount(At(p1, r, c)), 1) << r << "," << c;
            EXPECT_EQ(std::popcount(At(p4, r, c)), 1) << r << "," << c;
            EXPECT_EQ(std::popcount(At(p2, r, c)), 2) << r << "," << c;
        }
    EXPECT_EQ(At(p1, 10, 63), 0);
}

TEST(ScanPlacement, UsableColumnsShrinkUntilTheLastCellFits)
{
    OwnedPlane exposure(4, 10, 7);
    OwnedPlane planes[4] = {{4, 10}, {4, 10}, {4, 10}, {4, 10}};
    const RGBScanPosition pos(0, 0, 2, 2);
    ASSERT_EQ(ScanZusammensetzen4(0, &pos, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                  &planes[3].plane),
              0);
    // 8 of the 10 columns: red in columns 0, 2, 4, 6; column 8 stays empty.
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(At(planes[0], 0, c), c % 2 == 0 && c < 8 ? 7 : 0) << c;
}

TEST(ScanPlacement, RedLandsByPlacementKind)
{
    // Bayer code 1: red is the second sample of the first row.
    OwnedPlane exposure(4, 4, 0);
    At(exposure, 0, 1) = 900;
    At(exposure, 0, 0) = 500;
    OwnedPlane scan[4] = {{16, 16}, {16, 16}, {16, 16}, {16, 16}};
    const RGBScanPosition pos(3, 2, 4, 4);
    ScanZusammensetzen4(1, &pos, &exposure.plane, &scan[0].plane, &scan[1].plane, &scan[2].plane, &scan[3].plane);
    EXPECT_EQ(At(scan[0], 2, 5), 900);
    OwnedPlane red[3] = {{16, 16}, {16, 16}, {16, 16}};
    const RGBRotPosition rot(3, 2, 4, 4);
    ScanZusammensetzenRot(1, &rot, &exposure.plane, &red[0].plane, &red[1].plane, &red[2].plane);
    EXPECT_EQ(At(red[0], 2, 3), 900);
    // Gr, one sensor column left of red, lands ⌊PX/2⌋ columns left of it.
    EXPECT_EQ(At(red[1], 2, 1), 500);
}

TEST(ScanPlacement, SaturationCountsSamplesAtTheLargestGrey)
{
    OwnedPlane exposure(2, 2, 16382);
    At(exposure, 1, 0) = 16383;
    OwnedPlane planes[4] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
    OwnedPlane saturation(2, 2);
    const RGBScanPosition pos(0, 0, 2, 2);
    ScanZusammensetzen4Saettigung(0, &pos, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                  &planes[3].plane, 16383, &saturation.plane);
    EXPECT_EQ(saturation.samples, (std::vector<uint16_t>{0, 0, 1, 0}));
}

TEST(ScanPlacement, CameraDataOutsideTheLimitsWritesNothingOutsideThePlanes)
{
    OwnedPlane exposure(8, 8, 5);
    OwnedPlane planes[4] = {{12, 12}, {12, 12}, {12, 12}, {12, 12}};
    const RGBScanPosition bad(0, 0, 2, 2);
    EXPECT_EQ(ScanZusammensetzen4(5, &bad, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                  &planes[3].plane),
              1);
    const RGBScanPosition flat(0, 0, 0, 2);
    EXPECT_EQ(ScanZusammensetzen3(0, &flat, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[3].plane), 1);
    for (const OwnedPlane& p : planes)
        EXPECT_TRUE(AllEqual(p, 0));

    // Red last in the cell at X = Y = 0: the other samples of the first cells would land before
    // the plane and are dropped (the planes are exactly sized, so a write there is caught).
    const RGBRotPosition corner(0, 0, 2, 2);
    EXPECT_EQ(ScanZusammensetzenRot(3, &corner, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[3].plane),
              0);
    EXPECT_EQ(At(planes[0], 0, 0), 5);
    EXPECT_EQ(At(planes[3], 0, 0), 0);
    EXPECT_EQ(At(planes[3], 1, 1), 5);
    // An odd period puts the last cell's second samples one past the plane's edge.
    const RGBScanPosition odd(2, 2, 3, 3);
    EXPECT_EQ(ScanZusammensetzen4(0, &odd, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                  &planes[3].plane),
              0);
}

TEST(ScanBorder, MirrorsOutsideEachPlanesFilledArea)
{
    // Gr of Bayer code 0 fills from column 1: column 0 takes column 1, the last columns mirror.
    OwnedPlane planes[4] = {{8, 8}, {8, 8}, {8, 8}, {8, 8}};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            At(planes[1], r, c) = static_cast<uint16_t>(10 * r + c);
    const RGBScanPosition pos(0, 0, 2, 2);
    ASSERT_EQ(ScanRandSpiegeln(0, &pos, &planes[0].plane, &planes[1].plane, &planes[2].plane, &planes[3].plane), 0);
    // Area columns 1..6, rows 0..5.
    EXPECT_EQ(At(planes[1], 3, 0), 31);
    EXPECT_EQ(At(planes[1], 3, 7), 36);
    EXPECT_EQ(At(planes[1], 6, 2), 52);
    EXPECT_EQ(At(planes[1], 7, 2), 42);
    EXPECT_EQ(ScanRandSpiegelnHalb(4, &pos, &planes[0].plane, &planes[1].plane, &planes[2].plane, &planes[3].plane), 1);
}

TEST(ScanBalance, FixedPointFactorsAreAppliedAroundTheBlackLevel)
{
    const struct {
        int black;
        double factor;
        uint16_t value, want;
    } cases[] = {
        {50, 1.1, 1050, 1149}, {100, 0.75, 900, 700}, {100, 2.0, 40, 0},
        {50, 1.5, 1050, 1550}, {50, 1.0, 777, 777},   {0, 3.0, 9000, 16383},
    };
    const RGBScanPosition pos(0, 0, 1, 1);
    for (const auto& c : cases) {
        OwnedPlane planes[4] = {{1, 1, c.value}, {1, 1, c.value}, {1, 1, c.value}, {1, 1, c.value}};
        const double f[1] = {c.factor};
        ASSERT_EQ(ScanAbgleichAnwenden(&pos, c.black, 16383, 1, f, f, f, f, &planes[0].plane, &planes[1].plane,
                                       &planes[2].plane, &planes[3].plane),
                  0);
        for (const OwnedPlane& p : planes)
            EXPECT_EQ(p.samples[0], c.want) << c.value << " x " << c.factor;
    }
}

TEST(ScanBalance, StatisticsAndFactorsPerSubPosition)
{
    // Period 2 × 1: even columns 1100, odd columns 600 in every plane; one pixel out of range.
    OwnedPlane planes[4] = {{2, 4}, {2, 4}, {2, 4}, {2, 4}};
    for (OwnedPlane& p : planes)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                At(p, r, c) = c % 2 == 0 ? 1100 : 600;
    At(planes[2], 1, 0) = 16383;
    CBereich region;
    region.Init(0, 0, 3, 1);
    const RGBScanPosition pos(0, 0, 2, 1);
    double m[4][2] = {};
    ASSERT_EQ(ScanStatistik(&pos, &region, &planes[0].plane, &planes[1].plane, &planes[2].plane, &planes[3].plane, 100,
                            16382, 2, m[0], m[1], m[2], m[3]),
              0);
    EXPECT_DOUBLE_EQ(m[2][0], 1100.0);
    EXPECT_DOUBLE_EQ(m[2][1], 600.0);
    double f[4][2] = {};
    const double dark[2] = {1100.0, 40.0};
    ASSERT_EQ(ScanAbgleichFaktoren(2, 100, m[0], m[1], m[2], dark, f[0], f[1], f[2], f[3]), 0);
    EXPECT_DOUBLE_EQ(f[0][0], 1.0);
    EXPECT_DOUBLE_EQ(f[0][1], 2.0);
    // A sub-position at or below black keeps its brightness.
    EXPECT_DOUBLE_EQ(f[3][1], 1.0);

    // More than 40 sub-positions: nothing is measured or changed.
    const RGBScanPosition seven(0, 0, 7, 7);
    double untouched[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    EXPECT_EQ(ScanStatistik(&seven, &region, &planes[0].plane, &planes[1].plane, &planes[2].plane, &planes[3].plane,
                            100, 16382, 2, untouched[0], untouched[1], untouched[2], untouched[3]),
              1);
    EXPECT_EQ(untouched[0][0], -1);
    const std::vector<uint16_t> before = planes[0].samples;
    EXPECT_EQ(ScanAbgleichAnwenden(&seven, 100, 16383, 2, f[0], f[1], f[2], f[3], &planes[0].plane, &planes[1].plane,
                                   &planes[2].plane, &planes[3].plane),
              1);
    EXPECT_EQ(planes[0].samples, before);
}

TEST(ScanGreens, FusionOfEqualGreensIsThatGreen)
{
    OwnedPlane a(12, 16);
    for (size_t i = 0; i < a.samples.size(); ++i)
        a.samples[i] = static_cast<uint16_t>(1000 + 37 * (i % 11) + 5 * (i % 7));
    OwnedPlane b(12, 16);
    b.samples = a.samples;
    CBereich region;
    region.Init(2, 1, 13, 10);
    OwnedPlane out1(10, 12);
    OwnedPlane out2(10, 12);
    ASSERT_EQ(ScanGruenFusion(&region, &a.plane, &b.plane, &out1.plane, &out2.plane), 0);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(At(out1, r, c), At(a, r + 1, c + 2));
            EXPECT_EQ(At(out2, r, c), At(a, r + 1, c + 2));
        }
    OwnedPlane wrong(10, 11);
    EXPECT_EQ(ScanGruenFusion(&region, &a.plane, &b.plane, &out1.plane, &wrong.plane), 1);
}

// A 7 × 7 colour plane of 1000 with its centre's horizontal neighbours at 950 and vertical ones
// at 900 (the horizontal direction curves less, by 100), against a green of 500 whose centre's
// horizontal neighbours are greenSide.
struct EdgeCase {
    explicit EdgeCase(uint16_t greenSide) : colour(7, 7, 1000), green(7, 7, 500), out(7, 7)
    {
        At(colour, 3, 1) = At(colour, 3, 5) = 950;
        At(colour, 1, 3) = At(colour, 5, 3) = 900;
        At(green, 3, 1) = At(green, 3, 5) = greenSide;
        region.Init(0, 0, 6, 6);
    }
    OwnedPlane colour, green, out;
    CBereich region;
};

TEST(ScanInterpolation, ThresholdCorrectsOnlyWhereGreenCurvesLessThanHalf)
{
    const struct {
        uint16_t greenSide;
        uint16_t want;
    } cases[] = {
        // Green curvature 40: 80 < 100, so (100 × 970 + 40 × 1000) / 140.
        {480, 978},
        // Green curvature 60: 120 is not below 100.
        {470, 1000},
    };
    for (const auto& c : cases) {
        EdgeCase e(c.greenSide);
        ASSERT_EQ(ScanInterpolationSchwelle(&e.region, 16383, 1, &e.colour.plane, &e.green.plane, &e.out.plane), 0);
        EXPECT_EQ(At(e.out, 3, 3), c.want) << c.greenSide;
        for (int i = 0; i < 7; ++i)
            for (const int j : {0, 1, 5, 6}) {
                EXPECT_EQ(At(e.out, i, j), At(e.colour, i, j));
                EXPECT_EQ(At(e.out, j, i), At(e.colour, j, i));
            }
    }
    // Without the threshold both are corrected.
    EdgeCase e(470);
    ScanInterpolationHV(&e.region, 16383, &e.colour.plane, &e.green.plane, &e.out.plane);
    EXPECT_LT(At(e.out, 3, 3), 1000);
    OwnedPlane small(6, 7);
    EXPECT_EQ(ScanInterpolationHV(&e.region, 16383, &e.colour.plane, &e.green.plane, &small.plane), 1);
    EXPECT_TRUE(AllEqual(small, 0));
}

TEST(ScanInterpolation, DirectFormWorksInPlaceOnEarlierResults)
{
    EdgeCase e(480);
    ASSERT_EQ(ScanInterpolationSchwelleDirekt(&e.region, 16383, 1, &e.colour.plane, &e.green.plane), 0);
    EXPECT_EQ(At(e.colour, 3, 3), 978);
    EXPECT_EQ(At(e.colour, 0, 3), 1000);
}

} // namespace
