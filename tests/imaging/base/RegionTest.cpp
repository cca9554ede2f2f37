/*
 * Checks the small geometry records: which argument lands in which field, at which byte offset it
 * is stored, and what survives a copy. Arguments arrive column first while the records store the
 * row first, so the tests use distinct numbers and also read raw offsets, where a swapped pair
 * shows up at once.
 */
#include <gtest/gtest.h>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CPunkt.h"
#include "imaging/base/GeometryRecords.h"
#include "tests/imaging/base/ObjectBytes.h"

TEST(CBereich, InitTakesColumnsFirstAndStoresRowsFirst)
{
    CBereich region;
    EXPECT_EQ(region.Init(10, 20, 30, 40), 1);
    EXPECT_EQ(region.firstRow, 20);
    EXPECT_EQ(region.firstCol, 10);
    EXPECT_EQ(region.lastRow, 40);
    EXPECT_EQ(region.lastCol, 30);
    // The four coordinates fill bytes 8 to 23, rows before columns; a field added or moved ahead
    // of them breaks these reads even if the named checks above still pass.
    EXPECT_EQ(ReadAt<int>(region, 8), 20);
    EXPECT_EQ(ReadAt<int>(region, 12), 10);
    EXPECT_EQ(ReadAt<int>(region, 16), 40);
    EXPECT_EQ(ReadAt<int>(region, 20), 30);

    CKreisBereich round;
    round.Init(1, 2, 3, 4);
    CKreisBereich copy;
    EXPECT_EQ(copy.Set(round), 1);
    EXPECT_EQ(copy.lastRow, 4);
}

TEST(CBereich_Offset, Init2StoresOffsetAndKeepsFlag)
{
    CBereich_Offset region;
    EXPECT_EQ(region.Init2(0, 1, 9, 9, 2), 1);
    EXPECT_EQ(region.bayerOffset, 2);
    EXPECT_EQ(region.flag, 0);
    EXPECT_EQ(region.firstRow, 1);
    EXPECT_EQ(sizeof(CBereich_Offset), 32u);
    EXPECT_EQ(ReadAt<unsigned char>(region, 24), 0);
    EXPECT_EQ(ReadAt<int>(region, 28), 2);

    CBereich& base = region;
    // Init through the base reference writes the four coordinates and must leave the derived part
    // alone, so the offset 2 set by Init2 survives.
    base.Init(5, 6, 7, 8);
    EXPECT_EQ(region.bayerOffset, 2);
    CBereich plain;
    plain.Set(region);
    EXPECT_EQ(plain.lastCol, 7);

    CBereich1 flagged;
    EXPECT_EQ(flagged.flag, 0);
}

TEST(CPunkt, InitTakesColumnFirst)
{
    CPunkt point;
    EXPECT_EQ(point.Init(5, 7), 1);
    EXPECT_EQ(point.row, 7);
    EXPECT_EQ(point.col, 5);
    EXPECT_EQ(ReadAt<int>(point, 0), 7);
    CPunkt other;
    other.Set(point);
    EXPECT_EQ(other.col, 5);
}

TEST(CBildDimension, TakesDimensionsInUse)
{
    CI2Matrix plane;
    plane.Init(3, 4, nullptr);
    CBildDimension size;
    EXPECT_EQ(size.Init(plane), 1);
    EXPECT_EQ(size.rows, 3);
    EXPECT_EQ(size.cols, 4);

    C3I2Matrizen planes;
    ASSERT_EQ(planes.Create(20, 20), 0);
    // The buffers were created as 20 × 20; the size taken below must be the 10 × 12 now in use.
    planes.UpdateBuffers(10, 12);
    size.Init(planes);
    EXPECT_EQ(size.rows, 10);
    EXPECT_EQ(size.cols, 12);
    planes.Clear();
}

TEST(GeometryRecords, Defaults)
{
    RGBRotPosition rot;
    EXPECT_EQ(rot.values[2], 2);
    EXPECT_EQ(rot.values[3], 2);
    RGBScanPosition scan(1, 2, 3, 4);
    EXPECT_EQ(scan.values[3], 4);
    CBereichsAbbildung mapping;
    EXPECT_EQ(mapping.values[13], 0);
    CGBereich a, b;
    b.values[1] = 9;
    EXPECT_EQ(a.Set(b), 1);
    EXPECT_EQ(a.values[1], 9);
    EXPECT_EQ(sizeof(CBildGeometrie), 28u);
}
