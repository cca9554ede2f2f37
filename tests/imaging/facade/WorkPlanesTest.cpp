/*
 * Checks how the facade sizes, keeps and empties work planes 2, 3 and 4 and the work region that
 * goes with them. The helpers build a region and a plane header, a test hands them to the facade,
 * and the outcome is read back from the facade's public members. The sizing calls take columns
 * before rows, while the helpers here take rows first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "FacadeFixture.h"
#include "imaging/facade/ZaleqResults.h"

namespace {

constexpr int kRows = 6;
constexpr int kCols = 10;

// Init2 wants the column before the row, so the arguments change places here. Both ends are
// included: rows 2 to 5 and columns 3 to 9 make 4 rows by 7 columns.
CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol, int bayerOffset)
{
    CBereich_Offset region;
    region.Init2(firstCol, firstRow, lastCol, lastRow, bayerOffset);
    return region;
}

// The null data pointer gives a plane with a size but no samples, so the allocating call must get
// by with the rows and columns of the image.
CI2Matrix Header(int rows, int cols)
{
    CI2Matrix plane;
    plane.Init(rows, cols, nullptr);
    return plane;
}

// The work region counts from 0 within the planes, wherever the given region started, and its last
// indices are included.
void ExpectWorkRegion(const CBereich_Offset& region, int rows, int cols)
{
    EXPECT_EQ(region.firstRow, 0);
    EXPECT_EQ(region.firstCol, 0);
    EXPECT_EQ(region.lastRow, rows - 1);
    EXPECT_EQ(region.lastCol, cols - 1);
}

using WorkPlanesTest = FacadeTest;

TEST_F(WorkPlanesTest, AllocatingGivesThreePlanesOfTheImageAndTheOffsetOfTheRegionsStart)
{
    CBereich_Offset region = Region(1, 1, 4, 8, 0);
    CI2Matrix image = Header(kRows, kCols);

    ASSERT_EQ(facade.AllocArbeitsMatrizen(&region, &image), 0);
    for (const CI2Matrix* plane : {&facade.workPlane2, &facade.workPlane3, &facade.workPlane4}) {
        EXPECT_EQ(plane->rows, kRows);
        EXPECT_EQ(plane->cols, kCols);
        EXPECT_NE(plane->data, nullptr);
    }
    ExpectWorkRegion(facade.workRegion, kRows, kCols);
    // Start row 1 and start column 1 are both odd: the row brings 2 and the column 1, so offset 0
    // becomes 3.
    EXPECT_EQ(facade.workRegion.bayerOffset, 3);
    EXPECT_EQ(facade.workPlane1.data, nullptr) << "the binning plane is not one of them";
}

struct OffsetCase {
    int firstRow;
    int firstCol;
    int bayerOffset;
    int expected;
};

class WorkRegionOffsetTest : public FacadeTest, public testing::WithParamInterface<OffsetCase> {};

TEST_P(WorkRegionOffsetTest, RemovesTheParitiesOfTheRegionsFirstRowAndColumn)
{
    const OffsetCase& c = GetParam();
    CBereich_Offset region = Region(c.firstRow, c.firstCol, kRows - 1, kCols - 1, c.bayerOffset);
    CI2Matrix image = Header(kRows, kCols);

    ASSERT_EQ(facade.AllocArbeitsMatrizen(&region, &image), 0);
    EXPECT_EQ(facade.workRegion.bayerOffset, c.expected);
}

// The expected values flip bit 1 for an odd row and bit 0 for an odd column. Row 2, column 3,
// offset 1 gives 1 xor 1 = 0; row 3, column 2, offset 3 gives 3 xor 2 = 1.
INSTANTIATE_TEST_SUITE_P(Parities, WorkRegionOffsetTest,
                         testing::Values(OffsetCase{0, 0, 2, 2}, OffsetCase{1, 0, 0, 2}, OffsetCase{0, 1, 0, 1},
                                         OffsetCase{2, 3, 1, 0}, OffsetCase{3, 2, 3, 1}),
                         [](const testing::TestParamInfo<OffsetCase>& info) {
                             // Parameter names may hold only letters, digits and underscores and
                             // must differ, so the name is built from the three inputs, none of
                             // them negative.
                             return "Row" + std::to_string(info.param.firstRow) + "Column" +
                                    std::to_string(info.param.firstCol) + "Offset" +
                                    std::to_string(info.param.bayerOffset);
                         });

// Under LeakSanitizer: the first buffers are released by the second allocation and the rest by
// the destructor.
TEST_F(WorkPlanesTest, AllocatingTwiceWithoutClearingLosesNothing)
{
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    CI2Matrix image = Header(kRows, kCols);
    ASSERT_EQ(facade.AllocArbeitsMatrizen(&region, &image), 0);
    CI2Matrix larger = Header(kRows * 2, kCols);
    ASSERT_EQ(facade.AllocArbeitsMatrizen(&region, &larger), 0);
    EXPECT_EQ(facade.workPlane4.rows, kRows * 2);
}

TEST_F(WorkPlanesTest, ClearingAndEmptyingLeaveEmptyPlanesThatCanBeClearedAgain)
{
    CBereich_Offset region = Region(0, 0, kRows - 1, kCols - 1, 0);
    CI2Matrix image = Header(kRows, kCols);
    ASSERT_EQ(facade.AllocArbeitsMatrizen(&region, &image), 0);
    EXPECT_EQ(facade.LeereArbeitsMatrizen(), 0);
    for (const CI2Matrix* plane : {&facade.workPlane2, &facade.workPlane3, &facade.workPlane4}) {
        EXPECT_EQ(plane->data, nullptr);
        EXPECT_EQ(plane->rows, 0);
        EXPECT_EQ(plane->cols, 0);
    }
    // The planes are already empty here; clearing them must still answer 0.
    EXPECT_EQ(facade.ClearArbeitsMatrizen(), 0);
    ASSERT_EQ(facade.SetArbeitsMatrizenGroesse(kCols, kRows), 0);
    EXPECT_EQ(facade.ClearArbeitsMatrizen(), 0);
    EXPECT_EQ(facade.workPlane3.data, nullptr);
}

TEST_F(WorkPlanesTest, SizingTwiceToTheSameSizeKeepsTheBuffersAndTheirContents)
{
    ASSERT_EQ(facade.SetArbeitsMatrizenGroesse(kCols, kRows), 0);
    uint16_t* const buffers[3] = {facade.workPlane2.data, facade.workPlane3.data, facade.workPlane4.data};
    // The last sample serves as a witness: a freed block can be handed out again at the same
    // address, so equal pointers alone would not prove that the contents stayed.
    facade.workPlane3.data[kRows * kCols - 1] = 1234;

    ASSERT_EQ(facade.SetArbeitsMatrizenGroesse(kCols, kRows), 0);
    EXPECT_EQ(facade.workPlane2.data, buffers[0]);
    EXPECT_EQ(facade.workPlane3.data, buffers[1]);
    EXPECT_EQ(facade.workPlane4.data, buffers[2]);
    EXPECT_EQ(facade.workPlane3.data[kRows * kCols - 1], 1234);
    ExpectWorkRegion(facade.workRegion, kRows, kCols);

    ASSERT_EQ(facade.SetArbeitsMatrizenGroesse(kCols + 2, kRows), 0);
    EXPECT_EQ(facade.workPlane2.cols, kCols + 2);
    ExpectWorkRegion(facade.workRegion, kRows, kCols + 2);
}

TEST_F(WorkPlanesTest, TheOnePlaneFormsSizeWorkPlaneThreeAlone)
{
    ASSERT_EQ(facade.SetArbeitsMatrixGroesse(kCols, kRows), 0);
    EXPECT_EQ(facade.workPlane3.rows, kRows);
    EXPECT_EQ(facade.workPlane2.data, nullptr);
    EXPECT_EQ(facade.workPlane4.data, nullptr);

    CBereich_Offset region = Region(2, 3, 5, 9, 1);
    ASSERT_EQ(facade.SetArbeitsMatrixBereich(&region), 0);
    EXPECT_EQ(facade.workPlane3.rows, 4);
    EXPECT_EQ(facade.workPlane3.cols, 7);
    ExpectWorkRegion(facade.workRegion, 4, 7);

    ASSERT_EQ(facade.SetArbeitsMatrizenBereich(&region), 0);
    EXPECT_EQ(facade.workPlane2.cols, 7);
    EXPECT_EQ(facade.workPlane4.rows, 4);
}

TEST_F(WorkPlanesTest, SizesThatNoBufferCanHoldAnswerTwoAndLeaveThePlanesEmpty)
{
    EXPECT_EQ(facade.SetArbeitsMatrizenGroesse(-1, kRows), gravimund::kAllocationFailed);
    // From INT_MIN to INT_MAX there are 2^32 rows, more than an int can hold, so a row count
    // calculated in int would overflow before any allocation.
    CBereich_Offset huge = Region(INT_MIN, 0, INT_MAX, 3, 0);
    EXPECT_EQ(facade.SetArbeitsMatrixBereich(&huge), gravimund::kAllocationFailed);
    EXPECT_EQ(facade.workPlane3.data, nullptr);
    EXPECT_EQ(facade.workPlane3.rows, 0);
}

TEST_F(WorkPlanesTest, MissingRegionsOrImagesAreRefused)
{
    CBereich_Offset region = Region(0, 0, 1, 1, 0);
    CI2Matrix image = Header(2, 2);
    // One argument is null at a time and the other is usable, so the refusal can only come from
    // the null one.
    EXPECT_EQ(facade.AllocArbeitsMatrizen(nullptr, &image), gravimund::kNotServed);
    EXPECT_EQ(facade.AllocArbeitsMatrizen(&region, nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.SetArbeitsMatrixBereich(nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.SetArbeitsMatrizenBereich(nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.workPlane2.data, nullptr);
}

}  // namespace
