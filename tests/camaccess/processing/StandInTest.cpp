#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ImageRecords.h"
#include "camaccess/processing/StepRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::lumbrix {
namespace {

TEST(StepRecord, CopyKeepsTheUnusedWordAndTheTail)
{
    LumxProcessingParameters source{};
    source.LumxStepList[0] = 2;
    source.LumxStepList[19] = 34;
    double matrix[9] = {};
    source.MatrixData = matrix;
    source.WindowHeight = 480;
    source.PipelineWords[4] = 9;
    source.Unused = 111;
    source.BayerFactors[3] = 1.5;
    source.ColorFactors[2] = 0.5;
    StepRecord target{};
    target.Unused = 7;
    target.Tail[0] = 0xAB;
    CopyProcessingParameters(&source, &target);
    EXPECT_EQ(target.Steps[0], 2);
    EXPECT_EQ(target.Steps[19], 34);
    EXPECT_EQ(target.MatrixData, matrix);
    EXPECT_EQ(target.WindowHeight, 480);
    EXPECT_EQ(target.PipelineWords[4], 9);
    EXPECT_EQ(target.BayerFactors[3], 1.5);
    EXPECT_EQ(target.ColorFactors[2], 0.5);
    EXPECT_EQ(target.Unused, 7);
    EXPECT_EQ(target.Tail[0], 0xAB);
    CopyProcessingParameters(nullptr, &target);
    CopyProcessingParameters(&source, nullptr);
}

TEST(StepRecord, FindsTheFirstBitmapOutputStep)
{
    struct Case {
        std::vector<std::int32_t> steps;
        std::int32_t kind, index;
    };
    const Case cases[] = {{{1, 7, 34}, 1, 2},
                          {{1, 513, 34}, 3, 1},
                          {{1, 515}, 5, 1},
                          {{1, 7, 0, 34}, 0, 2},
                          {std::vector<std::int32_t>(20, 7), 0, 20}};
    for (const Case& c : cases) {
        StepRecord record{};
        std::copy(c.steps.begin(), c.steps.end(), record.Steps);
        const DibOutputStep found = FindDibOutputStep(record);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.index, c.index);
    }
}

TEST(ImageRecords, FileNameNumber)
{
    EXPECT_EQ(FileNameNumber("image0042.tif"), 42u);
    EXPECT_EQ(FileNameNumber("/data/run7/shot12"), 12u);
    EXPECT_EQ(FileNameNumber("dir.v2/frame"), 0u);
    EXPECT_EQ(FileNameNumber("c:\\dumps\\a17.raw"), 17u);
    EXPECT_EQ(FileNameNumber(""), 0u);
}

TEST(ImageRecords, ConvertImageDepthShiftsAndMarksEightBits)
{
    std::vector<std::uint16_t> wide = {4095, 16, 1024, 0};
    std::vector<std::uint8_t> narrow(4, 0xEE);
    LUMX_IMAGE source{}, target{};
    source.Plane = wide.data();
    source.Channels = target.Channels = 1;
    source.Width = target.Width = 2;
    source.Height = target.Height = 2;
    source.BitsPerSample = 12;
    source.Ticks = 99;
    source.BitMask = 0xFFF;
    target.Plane = narrow.data();
    target.BitsPerSample = 8;
    ConvertImageDepth(source, target);
    EXPECT_EQ(narrow, (std::vector<std::uint8_t>{255, 1, 64, 0}));
    EXPECT_EQ(target.Ticks, 99u);
    EXPECT_EQ(target.BitMask, 255u);
    EXPECT_EQ(target.BitsPerSample, 8u);

    target.Width = 3;  // sizes differ: nothing is done
    narrow.assign(4, 0xEE);
    ConvertImageDepth(source, target);
    EXPECT_EQ(narrow[0], 0xEE);
}

TEST(CBildverarbeitung, SettingsStartAtTheirDefaults)
{
    CBildverarbeitung context;
    EXPECT_EQ(context.DeliveryInterval(), 5);
    EXPECT_TRUE(context.InterleaveFlag());
    EXPECT_TRUE(context.PhaseEqualizeFlag());
    EXPECT_FALSE(context.PhaseStatisticsFlag());
    EXPECT_EQ(context.PhaseIndex(), -1);
    context.TrackMinimumSize(640, 480);
    context.TrackMinimumSize(800, 400);
    EXPECT_EQ(context.MinimumWidth(), 640);
    EXPECT_EQ(context.MinimumHeight(), 400);
    EXPECT_EQ(context.BlemishListCommand(nullptr), 1);
    EXPECT_EQ(context.PiezoCalibrate(nullptr), 1);
}

}  // namespace
}  // namespace vyk::lumbrix

namespace vyk::lumbrix {
namespace {

TEST(BvParameterCache, BlocksKeepTheirFirstSize)
{
    BvParameterCache cache;
    const std::int32_t ints[] = {1, 2, 3};
    const double reals[] = {0.5, 1.5};
    ASSERT_EQ(cache.Set(5, ints, 3, reals, 2), 0);
    ASSERT_EQ(cache.Set(9, nullptr, 2, nullptr, 0), 0);
    const std::int32_t more[] = {7, 8, 9, 10};
    ASSERT_EQ(cache.Set(5, more, 4, nullptr, 5), 0);  // limited to the stored sizes

    std::int32_t outInts[4] = {};
    double outReals[2] = {};
    std::int32_t n = 0, m = 0;
    ASSERT_EQ(cache.Get(5, outInts, &n, outReals, &m), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(outInts[2], 9);
    EXPECT_EQ(outInts[3], 0);
    EXPECT_EQ(outReals[1], 1.5);
    ASSERT_EQ(cache.GetSizes(9, &n, &m), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(cache.Get(4, nullptr, &n, nullptr, &m), -1);
    EXPECT_EQ(cache.GetSizes(4, &n, &m), -1);
    EXPECT_EQ(cache.Set(6, nullptr, BvParameterCache::kMaxValues, nullptr, 0), 1) << "the pool would overflow";
    cache.Free();
    EXPECT_EQ(cache.GetSizes(5, &n, &m), -1);
}

}  // namespace
}  // namespace vyk::lumbrix
