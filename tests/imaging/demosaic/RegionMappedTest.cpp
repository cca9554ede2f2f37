// The region-mapped demosaicing: the geometry with its margins and the mapping it reports, the
// planes written with the flag byte set, the greens as measured, the divisions toward zero, and
// the refusal of planes that cannot serve a run.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/demosaic/BMFarbinterpolation14.h"
#include "imaging/demosaic/BMFarbinterpolation17.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

// Work planes of the output planes' size beside them.
struct Run14 {
    explicit Run14(int rows, int cols, uint16_t fill = 0) : planes(rows, cols, fill), a(rows, cols), b(rows, cols) {}
    int operator()(BMFarbinterpolation14& object, CBereich_Offset region, Plane& mosaic, CBereichsAbbildung* map)
    {
        return object.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                  &planes.blue.matrix, &a.matrix, &b.matrix, map);
    }
    RgbPlanes planes;
    Plane a, b;
};

struct GeometryCase {
    const char* what;
    int firstRow, firstCol, lastRow, lastCol, offset, flag, planeSize;
    std::vector<int> mapping;
};

// A 32 × 32 mosaic. Without the flag byte the planes hold the region from their margin on.
TEST(RegionMapped, GeometryAndMappingPerRegionOffsetAndFlag)
{
    const std::vector<GeometryCase> cases = {
        {"origin, offset 0", 0, 0, 29, 29, 0, 0, 30, {32, 32, 2, 2, 26, 26, 0, 30, 30, 2, 2, 26, 26, 0}},
        {"origin, offset 1", 0, 0, 29, 29, 1, 0, 30, {32, 32, 2, 3, 26, 26, 0, 30, 30, 2, 2, 26, 26, 0}},
        {"inside, offset 3, image planes", 4, 6, 20, 25, 3, 1, 32, {32, 32, 5, 7, 16, 18, 0, 32, 32, 5, 7, 16, 18, 0}},
        {"far edge, image planes", 10, 10, 31, 31, 0, 1, 32, {32, 32, 10, 10, 20, 20, 0, 32, 32, 10, 10, 20, 20, 0}},
        {"odd start, offset 0", 3, 3, 28, 28, 0, 0, 30, {32, 32, 2, 2, 26, 26, 0, 30, 30, 2, 2, 26, 26, 0}},
    };
    Plane mosaic = Mosaic(ZonePlate(32, 32, 12000), 0);
    for (const GeometryCase& c : cases) {
        CBereich_Offset region = Region(c.firstRow, c.firstCol, c.lastRow, c.lastCol, c.offset);
        region.flag = static_cast<uint8_t>(c.flag);
        for (const bool curvature : {true, false}) {
            CBereichsAbbildung map;
            Run14 run(c.planeSize, c.planeSize);
            if (curvature) {
                BMFarbinterpolation14 object;
                EXPECT_EQ(run(object, region, mosaic, &map), 1) << c.what;
            } else {
                BMFarbinterpolation17 object;
                EXPECT_EQ(object.Interpolate(&region, &mosaic.matrix, &run.planes.red.matrix,
                                             &run.planes.green.matrix, &run.planes.blue.matrix, &map),
                          1)
                    << c.what;
            }
            EXPECT_EQ(std::vector<int>(map.values, map.values + 14), c.mapping) << c.what << " " << curvature;
        }
    }
}

// With the flag byte the planes outside the valid area keep what they held; without it the
// mirroring fills them.
TEST(RegionMapped, ImagePlanesGetOnlyTheValidArea)
{
    Plane mosaic = Mosaic(ZonePlate(32, 32, 12000), 2);
    for (const int flag : {1, 0}) {
        CBereich_Offset region = Region(4, 6, 25, 27, 2);
        region.flag = static_cast<uint8_t>(flag);
        Run14 run(32, 32, 0xFFFF);
        BMFarbinterpolation14 object;
        CBereichsAbbildung map;
        ASSERT_EQ(run(object, region, mosaic, &map), 1);
        const int tr = map.values[9], tc = map.values[10], vr = map.values[11], vc = map.values[12];
        for (const Plane* plane : {&run.planes.red, &run.planes.green, &run.planes.blue}) {
            for (int r = 0; r < 32; ++r) {
                for (int c = 0; c < 32; ++c) {
                    const bool inside = r >= tr && r < tr + vr && c >= tc && c < tc + vc;
                    if (flag == 1 && !inside)
                        ASSERT_EQ(plane->at(r, c), 0xFFFF) << r << "," << c;
                    else
                        ASSERT_NE(plane->at(r, c), 0xFFFF) << flag << " " << r << "," << c;
                }
            }
        }
    }
}

// A flat mosaic gives its value everywhere; an all-zero one keeps its measured greens at 0 (not
// raised to the minimum as the first root's curvature object raises them), while the blended
// greens at red and blue are limited to the minimum 1.
TEST(RegionMapped, FlatAndZeroMosaics)
{
    for (const uint16_t v : {uint16_t{0}, uint16_t{2345}}) {
        Plane mosaic(24, 24, v);
        CBereich_Offset region = Region(0, 0, 23, 23, 1);
        Run14 run(24, 24, 7);
        BMFarbinterpolation14 curvature;
        ASSERT_EQ(run(curvature, region, mosaic, nullptr), 1);
        if (v == 0) {
            // 20 × 18 from mosaic (2, 3) at plane (2, 2); its outer ring is mirrored.
            for (int r = 3; r <= 20; ++r)
                for (int c = 3; c <= 18; ++c)
                    ASSERT_EQ(run.planes.green.at(r, c), FilterColour(1, r, c + 1) == Colour::Green ? 0 : 1)
                        << r << "," << c;
        } else {
            EXPECT_EQ(run.planes.green.samples(), mosaic.samples());
            EXPECT_EQ(run.planes.red.samples(), mosaic.samples());
            EXPECT_EQ(run.planes.blue.samples(), mosaic.samples());
        }
        RgbPlanes planes(24, 24, 7);
        BMFarbinterpolation17 bayerMask;
        ASSERT_EQ(bayerMask.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                        &planes.blue.matrix, nullptr),
                  1);
        if (v != 0) {
            EXPECT_EQ(planes.green.samples(), mosaic.samples());
        }
    }
}

// Red 997 in a flat 1000: both second differences are -6; the vertical estimate is -6 / 4 = -1
// toward zero (a shift would give -2) plus the mean of the column greens.
TEST(RegionMapped, BayerMaskDividesSignedDifferencesTowardZero)
{
    Plane mosaic(16, 16, 1000);
    mosaic.at(6, 6) = 997;
    CBereich_Offset region = Region(0, 0, 15, 15, 0);
    RgbPlanes planes(16, 16);
    BMFarbinterpolation17 object;
    ASSERT_EQ(object.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                 &planes.blue.matrix, nullptr),
              1);
    EXPECT_EQ(planes.green.at(6, 6), 999);
}

// Nothing is written for planes of unequal sizes, work planes of another size, or planes too
// small for a cell with its margins.
TEST(RegionMapped, RefusesPlanesThatCannotServeARun)
{
    Plane mosaic(20, 20, 500);
    CBereich_Offset region = Region(0, 0, 19, 19, 0);
    struct Case {
        const char* what;
        int rows, cols, workRows, greenCols;
    };
    const Case cases[] = {{"work planes of another size", 20, 20, 19, 20},
                          {"green plane of another size", 20, 20, 20, 19},
                          {"planes without room for a cell", 5, 20, 5, 20}};
    for (const Case& c : cases) {
        RgbPlanes planes(c.rows, c.cols, 9);
        Plane green(c.rows, c.greenCols, 9), a(c.workRows, c.cols), b(c.workRows, c.cols);
        BMFarbinterpolation14 object;
        EXPECT_EQ(object.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &green.matrix, &planes.blue.matrix,
                                     &a.matrix, &b.matrix, nullptr),
                  BMFarbinterpolation::kRefused)
            << c.what;
        EXPECT_EQ(planes.red.samples(), std::vector<uint16_t>(static_cast<size_t>(c.rows) * c.cols, 9)) << c.what;
        EXPECT_EQ(green.samples(), std::vector<uint16_t>(static_cast<size_t>(c.rows) * c.greenCols, 9)) << c.what;
    }
}

}  // namespace
