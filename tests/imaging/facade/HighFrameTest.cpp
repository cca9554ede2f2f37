// The facade's HighFrame demosaicing entries over the real objects: geometry per entry, the
// object behind each code, border widths and descriptions, and whole outputs with border tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InterpolationFixture.h"

namespace {

using namespace facade_test;
using demosaic_test::Region;

using Entry = int (ZaleqInterpolationsInterface1::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                      CI2Matrix*);
struct EntryRow {
    const char* name;
    Entry entry;
    int factor, g2;
    bool doubled;
};

const EntryRow kEntries[] = {
    {"A12", &ZaleqInterpolationsInterface1::HFInterpolateA12, 12, 6, false},
    {"A16", &ZaleqInterpolationsInterface1::HFInterpolateA16, 16, 8, false},
    {"A4", &ZaleqInterpolationsInterface1::HFInterpolateA4, 4, 2, false},
    {"A8", &ZaleqInterpolationsInterface1::HFInterpolateA8, 8, 4, false},
    {"A10", &ZaleqInterpolationsInterface1::HFInterpolateA10, 10, 5, false},
    {"B12", &ZaleqInterpolationsInterface1::HFInterpolateB12, 12, 3, true},
    {"B16", &ZaleqInterpolationsInterface1::HFInterpolateB16, 16, 4, true},
    {"B4", &ZaleqInterpolationsInterface1::HFInterpolateB4, 4, 1, true},
    {"B8", &ZaleqInterpolationsInterface1::HFInterpolateB8, 8, 2, true},
};

class HighFrameTest : public FacadeTest {
protected:
    int Run(const EntryRow& row, int code, Plane& mosaic, RgbPlanes& out)
    {
        CBereich_Offset region = Region(0, 0, mosaic.rows() - 1, mosaic.cols() - 1, 0);
        return (facade.*row.entry)(code, &region, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                                   &out.blue.matrix);
    }
    std::vector<int> Geometry() const { return {facade.hfGeometry, facade.hfGeometry + 5}; }
};

// A flat mosaic through every entry and every object of its line, with all four border tiles,
// gives the flat value over the whole output.
TEST_F(HighFrameTest, FlatMosaicGivesAFlatOutputThroughEveryEntry)
{
    Plane mosaic(48, 240, 900);
    for (const EntryRow& row : kEntries) {
        const std::vector<int> codes = row.doubled ? std::vector<int>{3008, 3009, 3010, 3011, 3012, 3013, 3015}
                                                   : std::vector<int>{3002, 3003, 3004, 3014};
        for (const int code : codes) {
            SCOPED_TRACE(std::string(row.name) + " code " + std::to_string(code));
            RgbPlanes out(row.doubled ? 96 : 48, 240 / row.g2);
            ASSERT_EQ(Run(row, code, mosaic, out), 0);
            for (const Plane* plane : {&out.red, &out.green, &out.blue})
                ASSERT_EQ(std::count(plane->samples().begin(), plane->samples().end(), 900),
                          static_cast<long>(plane->samples().size()));
        }
    }
}

TEST_F(HighFrameTest, FourColumnEntryGivesAFlatOutputAndKeepsItsGeometry)
{
    Plane mosaic(48, 240, 900);
    RgbPlanes out(96, 96);
    CBereich_Offset region = Region(0, 0, 47, 239, 0);
    ASSERT_EQ(facade.HFInterpolateD10(3015, &region, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                                      &out.blue.matrix),
              0);
    for (const Plane* plane : {&out.red, &out.green, &out.blue})
        EXPECT_EQ(std::count(plane->samples().begin(), plane->samples().end(), 900), 96 * 96);
    EXPECT_EQ(Geometry(), (std::vector<int>{10, 2, 10, 4, 4}));
    EXPECT_EQ(facade.hfD002.period, 10);
    RgbPlanes single(48, 120);
    Run(kEntries[2], 3014, mosaic, single);
    EXPECT_EQ(Geometry(), (std::vector<int>{4, 1, 2, 4, 4}));
}

// The resampling entries: set 3001 int[0] = 0 turns the border fill off, the step table holds
// "Start" and "Kernbereich", and the code plays no part.
TEST_F(HighFrameTest, ResamplingEntriesRunTheirObjectWithTheSetsValues)
{
    int ints[1] = {0};
    double doubles[1] = {0.0};
    facade.SetParameter(3001, ints, doubles);
    Plane mosaic(20, 100, 600);
    RgbPlanes out(24, 24, 9);
    CBereich_Offset region = Region(0, 0, 19, 99, 0);
    EXPECT_EQ(facade.HFInterpolate_10_2__1_1(12345, &region, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                                             &out.blue.matrix),
              0);
    EXPECT_EQ(out.green.at(5, 19), 600);
    EXPECT_EQ(out.green.at(5, 20), 9) << "no border fill";
    EXPECT_EQ(out.blue.at(20, 3), 9);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Kernbereich"}));
    using Resampling = int (ZaleqInterpolationsInterface1::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*,
                                                               CI2Matrix*, CI2Matrix*);
    for (const Resampling entry :
         {&ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_1, &ZaleqInterpolationsInterface1::HFInterpolate_10_8__1_2,
          &ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_2}) {
        RgbPlanes planes(40, 80, 0);
        EXPECT_EQ((facade.*entry)(0, &region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                  &planes.blue.matrix),
                  0);
        EXPECT_EQ(planes.red.at(0, 0), 600);
    }
}

TEST_F(HighFrameTest, GreyEntryInterpolatesTheWholeGreyImage)
{
    Plane mosaic(32, 128, 700);
    Plane grey(64, 64, 0);
    CBereich_Offset region = Region(0, 0, 31, 127, 0);
    ASSERT_EQ(facade.InterpolateBereich(3015, &region, &mosaic.matrix, &grey.matrix), 0);
    EXPECT_EQ(std::count(grey.samples().begin(), grey.samples().end(), 700), 64 * 64);
    EXPECT_EQ(Geometry(), (std::vector<int>{8, 1, 2, 2, 1}));
    EXPECT_EQ(facade.hfB008.period, 8);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand",
                                                                      "Rechter Rand", "Oberer Rand", "Unterer Rand"}));
}

// The grey tiles reach the plane's last column: a plane wider than the grey output (half the
// mosaic's columns) cannot take the right and lower tiles back.
TEST_F(HighFrameTest, GreyTilesNeedAPlaneOfTheOutputsWidth)
{
    Plane mosaic(16, 64, 700);
    Plane grey(32, 64, 0);
    CBereich_Offset region = Region(0, 0, 15, 63, 0);
    EXPECT_EQ(facade.InterpolateBereich(3015, &region, &mosaic.matrix, &grey.matrix), gravimund::kBorderCopyFailed);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 20; ++c)
            ASSERT_EQ(grey.at(r, c), 700) << r << ", " << c;
}

TEST_F(HighFrameTest, EntriesSetTheGeometryOfTheirRowAndTheirLinesPeriod)
{
    Plane mosaic(24, 96, 500);
    RgbPlanes single(24, 16), doubled(48, 48);
    Run(kEntries[0], 3014, mosaic, single);
    Run(kEntries[8], 3015, mosaic, doubled);
    EXPECT_EQ(Geometry(), (std::vector<int>{8, 1, 2, 2, 1}));
    RgbPlanes four(24, 48);
    Run(kEntries[2], 3014, mosaic, four);
    EXPECT_EQ(Geometry(), (std::vector<int>{4, 1, 2, 2, 1}));
    EXPECT_EQ(facade.hfA001.period, 4);
    EXPECT_EQ(facade.hfA003.period, 4);
    EXPECT_EQ(facade.hfB001.period, 8);
    EXPECT_EQ(facade.hfB008.period, 8);
    EXPECT_EQ(facade.hf001.period, 12);
    EXPECT_EQ(facade.hf007.period, 12);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand",
                                                                      "Rechter Rand", "Oberer Rand", "Unterer Rand"}));
}

// Code 3002 runs the fixed-period object only while the factor is 12 (and 3008 likewise).
TEST_F(HighFrameTest, TheFixedPeriodObjectsRunOnlyWithFactor12)
{
    Plane mosaic(24, 96, 500);
    RgbPlanes single(24, 16);
    Run(kEntries[0], 3002, mosaic, single);
    EXPECT_NE(facade.hf001.mosaic, nullptr);
    EXPECT_EQ(facade.hfA001.mosaic, nullptr);
    RgbPlanes eight(24, 24);
    Run(kEntries[3], 3002, mosaic, eight);
    EXPECT_NE(facade.hfA001.mosaic, nullptr);

    RgbPlanes doubled(48, 32);
    Run(kEntries[5], 3008, mosaic, doubled);
    EXPECT_NE(facade.hf007.mosaic, nullptr);
    EXPECT_EQ(facade.hfB001.mosaic, nullptr);
    RgbPlanes doubledEight(48, 48);
    Run(kEntries[8], 3008, mosaic, doubledEight);
    EXPECT_NE(facade.hfB001.mosaic, nullptr);
}

TEST_F(HighFrameTest, BorderWidthsAndDescriptionsComeFromEachCodesFixedObject)
{
    Plane mosaic(24, 96, 500);
    RgbPlanes out(48, 96);
    Run(kEntries[7], 3015, mosaic, out);
    RgbPlanes single(24, 48);
    Run(kEntries[2], 3014, mosaic, single);
    const struct {
        int code, width;
    } widths[] = {{3002, 8}, {3003, 8}, {3004, 8}, {3014, 8}, {3008, 10}, {3009, 6},
                  {3010, 6}, {3011, 6}, {3012, 6}, {3013, 6}, {3015, 6},  {3005, 60}};
    for (const auto& w : widths)
        EXPECT_EQ(facade.GetMaxRand(w.code), w.width) << w.code;

    char text[200];
    int count = -1;
    EXPECT_EQ(facade.GetInterpolationBeschreibung(3008, sizeof text, &count, text), 0);
    EXPECT_EQ(std::string(text).substr(0, std::string(text).find('\n')),
              "Basisklasse der HighFrame-Farbinterpolation [HFFarbinterpolation000]");
    EXPECT_EQ(facade.GetInterpolationBeschreibung(3013, sizeof text, &count, text), 0);
    EXPECT_EQ(std::string(text).substr(0, std::string(text).find('\n')),
              "Basisklasse der HighFrame-Farbinterpolation [HFFarbinterpolationA000]");
    EXPECT_GT(count, 0);
}

// The region runs report 0 whatever the object did, also for nothing to work on.
TEST_F(HighFrameTest, RegionRunsReportZeroAndGiveTheObjectTheMaximumGreyValue)
{
    int ints[2] = {4095, 50};
    double doubles[3] = {1.0, 1.0, 1.0};
    facade.SetParameter(1999, ints, doubles);
    Plane mosaic(24, 96, 500);
    RgbPlanes out(24, 16);
    CBereich_Offset region = Region(0, 0, 23, 95, 0);
    EXPECT_EQ(facade.HFInterpolateA(3004, &region, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                                    &out.blue.matrix),
              0);
    EXPECT_EQ(facade.hfA002.highest, 4095);
    EXPECT_EQ(facade.HFInterpolateB(3011, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(facade.hfB004.highest, 4095);
    EXPECT_EQ(facade.HFInterpolateGrau(0, &region, &mosaic.matrix, nullptr), 0);
}

}  // namespace
