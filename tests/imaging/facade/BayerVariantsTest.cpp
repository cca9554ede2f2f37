// The facade's rows for the Bayer-mask variants built per call (2019-2021) and the checkerboard
// green line (2202-2205): the same planes as the objects run directly, a G run on the region's
// samples alone, the line's current object, and a failing work plane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/demosaic/BMFarbinterpolationG001.h"
#include "imaging/demosaic/BMFarbinterpolationG002.h"
#include "imaging/demosaic/BMFarbinterpolationG003.h"
#include "imaging/demosaic/BMFarbinterpolationG004.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"

namespace {

using namespace facade_test;
using demosaic_test::Plane;
using demosaic_test::Region;

using BayerVariantsTest = InterpolationTest;

std::unique_ptr<BMFarbinterpolationG000> MakeG(int code)
{
    switch (code) {
    case 2202: return std::make_unique<BMFarbinterpolationG001>();
    case 2203: return std::make_unique<BMFarbinterpolationG002>();
    case 2204: return std::make_unique<BMFarbinterpolationG003>();
    default: return std::make_unique<BMFarbinterpolationG004>();
    }
}

TEST_F(BayerVariantsTest, CallVariantsGiveTheirObjectsPlanes)
{
    for (const int code : {2019, 2020, 2021}) {
        Frame frame = RampFrame(40, 44, 3);
        Frame direct = RampFrame(40, 44, 3);
        ASSERT_EQ(Einfach(code, frame), 0) << code;
        std::unique_ptr<BMFarbinterpolation017_ZBS> object;
        if (code == 2019)
            object = std::make_unique<BMFarbinterpolation017_ZBS01>();
        else if (code == 2020)
            object = std::make_unique<BMFarbinterpolation017_ZBS02>();
        else
            object = std::make_unique<BMFarbinterpolation017_ZBS03>();
        ASSERT_EQ(object->Interpolate(&direct.region, &direct.mosaic.matrix, &direct.out.red.matrix,
                                      &direct.out.green.matrix, &direct.out.blue.matrix),
                  0);
        EXPECT_EQ(Samples(frame.out), Samples(direct.out)) << code;
    }
}

// Planes of the mosaic's size take the whole mosaic with the region's offset.
TEST_F(BayerVariantsTest, TheGLineRunsItsCurrentObjectOnTheWholeMosaic)
{
    int maximum[1] = {12000};
    facade.SetParameter(2001, maximum, nullptr);
    for (const int code : {2202, 2203, 2204, 2205}) {
        Frame frame = RampFrame(30, 34, 2);
        Frame direct = RampFrame(30, 34, 2);
        ASSERT_EQ(Einfach(code, frame), 0) << code;
        EXPECT_EQ(facade.numberG, code - 2201);
        auto object = MakeG(code);
        object->maximum = 12000;
        ASSERT_EQ(object->Interpolate(2, &direct.mosaic.matrix, &direct.out.red.matrix, &direct.out.green.matrix,
                                      &direct.out.blue.matrix),
                  0);
        EXPECT_EQ(Samples(frame.out), Samples(direct.out)) << code;
    }
    ASSERT_EQ(facade.CreateBMFarbinterpolationG(4), 0);
    EXPECT_EQ(facade.objectG->entryNumber, 9) << "one run of nine entries so far";
    Frame again = RampFrame(30, 34, 2);
    ASSERT_EQ(Einfach(2205, again), 0);
    EXPECT_EQ(facade.objectG->entryNumber, 18) << "the entry number keeps counting";
}

// Output planes of the region's size: the object runs on the region's samples alone (a copy, or
// the mosaic's own rows for a region of whole rows) with the offset made relative to them, so
// two regions one after the other each get their own samples (the second never sees the
// first's); whole rows from an odd row, down to the last row, and a region one column short of
// whole rows; the mosaic is left as it was.
TEST_F(BayerVariantsTest, TheGLineRunsOnTheRegionAloneForRegionSizedPlanes)
{
    const Plane mosaic = demosaic_test::Mosaic(demosaic_test::ZonePlate(48, 52, 16383), 1);
    const std::vector<uint16_t> before = mosaic.samples();
    struct Case {
        int firstRow, firstCol, rows, cols;
    };
    for (const int code : {2202, 2203, 2204, 2205}) {
        for (const Case& c : {Case{5, 7, 26, 30}, Case{12, 20, 26, 30}, Case{9, 0, 26, 52}, Case{22, 0, 26, 52},
                              Case{0, 0, 48, 51}}) {
            CBereich_Offset region =
                Region(c.firstRow, c.firstCol, c.firstRow + c.rows - 1, c.firstCol + c.cols - 1, 1);
            demosaic_test::RgbPlanes planes(region), direct(region);
            ASSERT_EQ(facade.InterpolateEinfach(code, &region, const_cast<CI2Matrix*>(&mosaic.matrix),
                                                &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix),
                      0);
            Plane copy(c.rows, c.cols);
            for (int r = 0; r < c.rows; ++r)
                for (int col = 0; col < c.cols; ++col)
                    copy.at(r, col) = mosaic.at(c.firstRow + r, c.firstCol + col);
            const int relative = 1 ^ (((c.firstRow & 1) << 1) | (c.firstCol & 1));
            auto object = MakeG(code);
            ASSERT_EQ(object->Interpolate(relative, &copy.matrix, &direct.red.matrix, &direct.green.matrix,
                                          &direct.blue.matrix),
                      0);
            EXPECT_EQ(Samples(planes), Samples(direct)) << code << ": " << c.firstRow << "," << c.firstCol;
        }
    }
    EXPECT_EQ(mosaic.samples(), before);
}

TEST_F(BayerVariantsTest, AFailingWorkPlaneOfTheGLineIsTheOutOfMemoryResult)
{
    Frame frame = RampFrame(20, 20);
    ASSERT_EQ(facade.CreateBMFarbinterpolationG(4), 0);
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(1);
    const int result = Einfach(2205, frame);
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
    EXPECT_EQ(result, gravimund::kAllocationFailed);
}

TEST_F(BayerVariantsTest, DescriptionsOfTheGLineAreTheirObjects)
{
    for (const int code : {2202, 2203, 2204, 2205}) {
        char text[1024] = {}, direct[1024] = {};
        int count = 0, directCount = 0;
        EXPECT_EQ(facade.GetInterpolationBeschreibung(code, sizeof text, &count, text), 0);
        MakeG(code)->GetBeschreibung(sizeof direct, directCount, direct);
        EXPECT_EQ(std::string(text, count), std::string(direct, directCount)) << code;
        EXPECT_GT(count, 0);
    }
}

}  // namespace
