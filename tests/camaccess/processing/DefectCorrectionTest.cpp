/*
 * Exercises the path from a packed defect list to a corrected frame. The first tests call the
 * reduction functions directly, checking how coordinates shrink when half the rows or columns are
 * read out, and which mode codes use a reduction at all. The fixture tests then send a list in
 * word form through CorrectDefectsStep, which can skip the frame, refuse the input or copy the
 * source into the target and hand it to the facade. Parameter set 501 and the source's Attribute2
 * show from outside how far a call got.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DefectListReduction.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ImageRecords.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vyk::lumbrix {
namespace {

TEST(DefectListReductionTest, RowsTwoOfFour)
{
    // Points are given as row, column. Rows whose remainder modulo 4 is 0 or 1 survive and become
    // 2 * (row / 4) + row % 4, so 5 becomes 3, 8 becomes 4 and 2 is dropped.
    CBlemishPixel2 list;
    list.pointCount = list.points.AddPunktDefekt(5, 10);
    list.pointCount = list.points.AddPunktDefekt(2, 11);
    list.pointCount = list.points.AddPunktDefekt(8, 12);
    // Of rows 2 to 6 only 4 and 5 survive, which gives the segment 2 to 3 in column 3.
    list.columnCount = list.columnDefects.AddSpaltenDefekt(3, 2, 6);
    list.columnCount = list.columnDefects.AddSpaltenDefekt(4, 2, 3);
    list.rowCount = list.rowDefects.AddZeilenDefekt(6, 0, 9);
    // This cluster starts at row 0, which survives, yet the reduction still leaves the cluster
    // count at 0.
    list.clusterCount = list.clusterDefects.AddClusterDefekt(0, 0, 2, 2);
    ASSERT_EQ(ReduceRowsOfDefects(list), 0);
    ASSERT_EQ(list.pointCount, 2);
    // Row 2 went and the last point took its place.
    EXPECT_EQ(list.points.Valid()[0].row, 3);
    EXPECT_EQ(list.points.Valid()[1].row, 4);
    EXPECT_EQ(list.points.Valid()[1].column, 12);
    ASSERT_EQ(list.columnCount, 1) << "rows 2 … 3 keep nothing";
    EXPECT_EQ(list.columnDefects.Valid()[0].firstRow, 2);
    EXPECT_EQ(list.columnDefects.Valid()[0].lastRow, 3);
    EXPECT_EQ(list.rowCount, 0);
    EXPECT_EQ(list.clusterCount, 0);
}

TEST(DefectListReductionTest, ColumnsTwoOfFourSplitDoubleColumns)
{
    CBlemishPixel2 list;
    // A double column at x covers x and x + 1, and columns follow the same two-of-four rule. For x
    // = 4 both halves survive as 2 and 3, so it stays double; for x = 6 both are dropped; 5 and 7
    // lose one half and become single columns.
    for (const int x : {4, 5, 6, 7}) {
        list.doubleColumnCount = list.doubleColumnDefects.AddSpaltenDefekt(x, 0, 9);
    }
    list.pointCount = list.points.AddPunktDefekt(1, 9);
    // Columns 2 to 6 keep only 4 and 5, hence the segment 2 to 3.
    list.rowCount = list.rowDefects.AddZeilenDefekt(1, 2, 6);
    ASSERT_EQ(ReduceColumnsOfDefects(list), 0);
    ASSERT_EQ(list.doubleColumnCount, 1);
    EXPECT_EQ(list.doubleColumnDefects.Valid()[0].column, 2);
    // x = 5 keeps column 5 (mapped to 3), x = 7 keeps column 8 (mapped to 4).
    ASSERT_EQ(list.columnCount, 2);
    // Comparing the sum leaves the order of the two single columns open.
    EXPECT_EQ(list.columnDefects.Valid()[0].column + list.columnDefects.Valid()[1].column, 3 + 4);
    EXPECT_EQ(list.points.Valid()[0].column, 5);
    EXPECT_EQ(list.rowDefects.Valid()[0].firstColumn, 2);
    EXPECT_EQ(list.rowDefects.Valid()[0].lastColumn, 3);
}

TEST(DefectListReductionTest, WhichModesCorrectAndHow)
{
    struct Case {
        std::array<std::int32_t, 3> reduction;
        std::int32_t modeCode;
        std::int32_t result;
    };
    // The lists are empty, so the result depends on the mode code and the three words alone. With
    // 275, 0, 1 code 9 gives 0, code 10 gives 13 and code 11 gives 8, while code 20 gives 0 with
    // either kind of reduction.
    const Case cases[] = {
        {{0, 0, 0}, 9, 0},    {{0, 0, 0}, 33, 0},   {{275, 4, 1}, 9, 2}, {{0, 4, 0}, 9, 13},
        {{275, 0, 1}, 9, 0},  {{275, 0, 3}, 9, 2},  {{276, 0, 1}, 9, 13}, {{275, 0, 1}, 10, 13},
        {{0, 4, 0}, 10, 0},   {{0, 4, 0}, 20, 0},   {{275, 0, 1}, 20, 0}, {{275, 0, 1}, 11, 8},
    };
    for (const Case& c : cases) {
        CBlemishPixel2 list;
        EXPECT_EQ(ReduceDefectList(list, c.modeCode, c.reduction), c.result)
            << c.reduction[0] << "/" << c.reduction[1] << "/" << c.reduction[2] << " code " << c.modeCode;
    }
}

// A 16 × 8 one-plane frame with its target and a one-point defect list.
class DefectCorrectionTest : public ::testing::Test {
protected:
    DefectCorrectionTest()
    {
        // The records point into these vectors, so filling the pixels afterwards is fine but
        // resizing a vector would leave its record dangling.
        SetMonoImageRecord(source.data(), 16, 8, 12, sourceRecord);
        SetMonoImageRecord(target.data(), 16, 8, 12, targetRecord);
        for (std::size_t i = 0; i < source.size(); ++i) {
            source[i] = static_cast<std::uint16_t>(100 + i);
        }
        CBlemishPixel2 map;
        map.rows = 8;
        map.columns = 16;
        map.pointCount = map.points.AddPunktDefekt(3, 4);
        // Without a buffer WriteToBuffer returns the needed word count as a negative number; the
        // second call fills the words. The list record counts bytes, hence the factor 2.
        words.resize(static_cast<std::size_t>(-map.WriteToBuffer(0, nullptr)));
        map.WriteToBuffer(static_cast<int>(words.size()), words.data());
        list = {static_cast<std::int32_t>(2 * words.size()), words.data()};
    }
    std::vector<int> CorrectionSet()
    {
        int n = 0;
        int m = 0;
        context.RawFacade()->GetParameterLen(501, &n, &m);
        std::vector<int> ints(static_cast<std::size_t>(n));
        // The extra element keeps data() usable when the set has no doubles.
        std::vector<double> doubles(static_cast<std::size_t>(m) + 1);
        context.RawFacade()->GetParameter(501, ints.data(), doubles.data());
        return ints;
    }
    // The result the facade's correction gives on this frame.
    std::int32_t FacadeResult()
    {
        CBlemishPixel2 map;
        map.ReadFromBuffer(static_cast<int>(words.size()), words.data());
        // Corrects a copy, so that source is unchanged for the call this result is compared with.
        std::vector<std::uint16_t> copy = source;
        CI2Matrix plane;
        plane.Init(8, 16, copy.data());
        return context.RawFacade()->BlemishKorrektur(509, &plane, &map) != 0 ? 36 : 0;
    }

    // Must be declared before context, which is bound to the object it owns.
    std::unique_ptr<CBildverarbeitung> owned = std::make_unique<CBildverarbeitung>();
    CBildverarbeitung& context = *owned;
    std::vector<std::uint16_t> source = std::vector<std::uint16_t>(128);
    std::vector<std::uint16_t> target = std::vector<std::uint16_t>(128, 0);
    LUMX_IMAGE sourceRecord{};
    LUMX_IMAGE targetRecord{};
    std::vector<std::uint16_t> words;
    LumxDefectBuffer list{};
};

TEST_F(DefectCorrectionTest, AMarkedSourceIsNotCorrectedAgain)
{
    // The call must return 0 without even copying the frame: the target stays zero and only the
    // mark is left, as 1.
    sourceRecord.Attribute2 = 5;
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 1, &list, targetRecord, 7, 9, 20), 0);
    EXPECT_EQ(sourceRecord.Attribute2, 1U);
    EXPECT_EQ(target, std::vector<std::uint16_t>(128, 0));
}

TEST_F(DefectCorrectionTest, UnreducedListsReachTheFacadeWithTheDefectValues)
{
    const std::int32_t expected = FacadeResult();
    for (const std::int32_t modeCode : {9, 10, 20, 33}) {
        // A fresh record for each code, because the mark left by one pass would make the next pass
        // skip the correction.
        LUMX_IMAGE frame = sourceRecord;
        EXPECT_EQ(context.CorrectDefectsStep(frame, 1, &list, targetRecord, 7, 9, modeCode), expected) << modeCode;
        EXPECT_EQ(frame.Attribute2, 1U);
        const std::vector<int> set = CorrectionSet();
        ASSERT_GE(set.size(), 2U);
        // The set holds the two defect values in reverse order of the arguments.
        EXPECT_EQ(set[0], 9);
        EXPECT_EQ(set[1], 7);
    }
    EXPECT_EQ(target[0], source[0]) << "the frame is copied into the target first";
}

TEST_F(DefectCorrectionTest, OneReductionWordSkipsOtherReadouts)
{
    StepRecord steps{};
    steps.WindowWidth = 16;
    steps.WindowHeight = 8;
    // Stores the reduction words 275, 0, 1 in the context for the later steps. Code 11 with these
    // words makes ReduceDefectList return 8, which the step reports as 0 after doing nothing.
    ASSERT_EQ(context.PrepareProcessing(sourceRecord, steps, nullptr, targetRecord, 3, 4, false, 275, 0, 1), 0);
    const std::vector<int> before = CorrectionSet();
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 0, &list, targetRecord, 3, 4, 11), 0);
    EXPECT_EQ(CorrectionSet(), before) << "skipped before the facade";
    // The frame is still unmarked, so the next call with code 20 really corrects it.
    EXPECT_EQ(sourceRecord.Attribute2, 0U);
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 0, &list, targetRecord, 3, 4, 20), FacadeResult());
    EXPECT_EQ(CorrectionSet()[0], 4);
}

TEST_F(DefectCorrectionTest, AHotPixelIsCorrectedFromItsNeighbours)
{
    // A flat 64 × 64 frame with one hot pixel that the list names.
    std::vector<std::uint16_t> flat(64 * 64, 100);
    flat[20 * 64 + 30] = 4000;
    std::vector<std::uint16_t> out(64 * 64, 0);
    LUMX_IMAGE frame{};
    LUMX_IMAGE corrected{};
    SetMonoImageRecord(flat.data(), 64, 64, 12, frame);
    SetMonoImageRecord(out.data(), 64, 64, 12, corrected);
    CBlemishPixel2 map;
    map.rows = 64;
    map.columns = 64;
    map.pointCount = map.points.AddPunktDefekt(20, 30);
    // The fixture's list describes a 16 × 8 image, so this frame needs its own.
    std::vector<std::uint16_t> hot(static_cast<std::size_t>(-map.WriteToBuffer(0, nullptr)));
    map.WriteToBuffer(static_cast<int>(hot.size()), hot.data());
    const LumxDefectBuffer hotList{static_cast<std::int32_t>(2 * hot.size()), hot.data()};
    ASSERT_EQ(context.CorrectDefectsStep(frame, 1, &hotList, corrected, 0, 0, 20), 0);
    EXPECT_EQ(out[20 * 64 + 30], 100);
    EXPECT_EQ(out[20 * 64 + 31], 100);
    EXPECT_EQ(flat[20 * 64 + 30], 4000) << "the source stays as it was";
}

TEST_F(DefectCorrectionTest, BadImagesAndListsAreRefused)
{
    LumxDefectBuffer noWords{10, nullptr};
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 1, &noWords, targetRecord, 0, 0, 20), 2);
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 1, nullptr, targetRecord, 0, 0, 20), 2);
    std::vector<std::uint16_t> garbage(4, 0x7777);
    LumxDefectBuffer unreadable{8, garbage.data()};
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 1, &unreadable, targetRecord, 0, 0, 20), 2);
    // Source and target must agree in width and in bit depth; either difference gives 2.
    LUMX_IMAGE narrow = targetRecord;
    narrow.Width = 8;
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 1, &list, narrow, 0, 0, 20), 2);
    LUMX_IMAGE deeper = targetRecord;
    deeper.BitsPerSample = 14;
    EXPECT_EQ(context.CorrectDefectsStep(sourceRecord, 1, &list, deeper, 0, 0, 20), 2);
}

}  // namespace
}  // namespace vyk::lumbrix
