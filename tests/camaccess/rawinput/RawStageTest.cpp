#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/CompandedExpansion.h"
#include "camaccess/processing/KernelDispatch.h"
#include "tests/camaccess/processing/PipelineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::Steps;
using testing::TestImage;

// A context compiled for the raw-factor list {1} into a 12-bit 8 × 4 target.
struct RawStageFixture {
    RawStageFixture()
    {
        StepRecord list = Steps({1});
        for (std::size_t i = 0; i < 4; ++i) {
            list.BayerFactors[i] = 1.0 + 0.25 * static_cast<double>(i);
        }
        EXPECT_EQ(context.PrepareProcessing(input.Record(), list, nullptr, target.Record(), 0, 0, false, 0, 0, 1), 0);
        EXPECT_EQ(context.Routing()[1], 2);
        std::fill(target.Plane(0).begin(), target.Plane(0).end(), 0xBEEF);
    }
    CBildverarbeitung context;
    TestImage input = TestImage::Mono(8, 4, 12);
    TestImage target = TestImage::Mono(8, 4, 12);
};

TEST(RawStage, EightBitCodesAreExpandedLikeTheDirectKernel)
{
    RawStageFixture f;
    std::vector<std::uint8_t> codes(8 * 4);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint8_t>(i * 7);
    }
    f.context.ProcessRawFrame(2, codes, 0, 0, 8, 4, 8, 12, 1, 1, f.target.Record(), 1, nullptr);
    std::vector<std::uint16_t> expected(8 * 4, 0);
    RawFactorSet factors{{1.0, 1.25, 1.5, 1.75}, {}};
    ExpandCompandedBayer(ToBayerLinearity({}, factors), {codes.data(), 8, 4}, {0, 0, 8, 4}, {1, 8, 12},
                         {expected.data(), 8, 4});
    EXPECT_EQ(f.target.Plane(0), expected);
    EXPECT_EQ(f.target.Record().BitMask, 0xFFFu);
}

TEST(RawStage, UnsupportedOrShortInputLeavesTheTargetUnwritten)
{
    RawStageFixture f;
    std::vector<std::uint16_t> words(8 * 4, 100);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * 2);
    f.context.ProcessRawFrame(2, bytes, 0, 0, 8, 4, 12, 14, 1, 1, f.target.Record(), 1, nullptr);  // 16-bit, other bits
    f.context.ProcessRawFrame(2, bytes.first(10), 0, 0, 8, 4, 12, 12, 1, 1, f.target.Record(), 1, nullptr);  // short
    EXPECT_EQ(f.target.Plane(0), std::vector<std::uint16_t>(8 * 4, 0xBEEF));
    f.context.ProcessRawFrame(2, bytes, 0, 0, 8, 4, 12, 12, 1, 1, f.target.Record(), 1, nullptr);
    EXPECT_EQ(f.target.Plane(0)[0], 100);
    EXPECT_EQ(f.target.Plane(0)[1], 125);
}

// A binned one-channel frame lower than the target runs unbinned into buffer 3 at the frame's
// size and is then enlarged; the facade here does not serve the enlargement (7), so the target
// keeps its samples and only gets its valid-bit mask.
TEST(RawStage, BinnedMonoFrameGoesThroughAFrameSizedTemporary)
{
    RawStageFixture f;
    const int mono = 1;
    std::vector<std::uint16_t> words(8 * 2, 100);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * 2);
    f.context.ProcessRawFrame(2, bytes, 0, 0, 8, 2, 12, 12, 2, 1, f.target.Record(), 1, &mono);
    const LUMX_IMAGE& temporary = f.context.WorkBuffer(3);
    ASSERT_NE(temporary.Plane, nullptr);
    EXPECT_EQ(temporary.Width, 8u);
    EXPECT_EQ(temporary.Height, 2u);
    const auto* samples = static_cast<const std::uint16_t*>(temporary.Plane);
    EXPECT_EQ(std::vector<std::uint16_t>(samples, samples + 16), words);  // channel 0's factor 1.0, unbinned
    EXPECT_EQ(f.target.Plane(0), std::vector<std::uint16_t>(8 * 4, 0xBEEF));
    EXPECT_EQ(f.target.Record().BitMask, 0xFFFu);

    f.context.ProcessRawFrame(2, bytes.first(8), 0, 0, 8, 2, 12, 12, 2, 1, f.target.Record(), 1, &mono);  // short
    EXPECT_EQ(f.target.Plane(0), std::vector<std::uint16_t>(8 * 4, 0xBEEF));
    f.context.ProcessRawFrame(2, bytes, 0, 0, 8, 2, 12, 12, 1, 1, f.target.Record(), 1, &mono);  // not binned
    EXPECT_EQ(f.target.Plane(0)[0], 100);
}

TEST(RawStage, EnlargeBinnedChecksThePlanesBeforeTheFacade)
{
    CBildverarbeitung context;
    TestImage small = TestImage::Mono(4, 2, 12);
    TestImage large = TestImage::Mono(8, 4, 12);
    TestImage eightBit = TestImage::Mono(8, 4, 8);
    EXPECT_EQ(context.EnlargeBinned(large.Record(), small.Record()), 2);  // temporary larger than the target
    EXPECT_EQ(context.EnlargeBinned(small.Record(), eightBit.Record()), 2);
    LUMX_IMAGE none = small.Record();
    none.Plane = nullptr;
    EXPECT_EQ(context.EnlargeBinned(none, large.Record()), 2);
}

// The facade's grey interpolation fills the target with twice the rows and a column per two
// of the temporary; its tiles that reach the target's last column cannot be copied back into a
// target as wide as the temporary, which the facade reports as 8.
TEST(RawStage, EnlargeBinnedInterpolatesTheGreyImage)
{
    CBildverarbeitung context;
    TestImage binned = TestImage::Mono(64, 16, 12);
    std::fill(binned.Plane(0).begin(), binned.Plane(0).end(), 321);
    TestImage target = TestImage::Mono(64, 32, 12);
    EXPECT_EQ(context.EnlargeBinned(binned.Record(), target.Record()), 8);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 20; ++c)
            ASSERT_EQ(target.Plane(0)[static_cast<std::size_t>(r) * 64 + c], 321) << r << ", " << c;
}

TEST(RawStage, FivePhasePiecesRunTheStageOncePerInterval)
{
    RawStageFixture f;
    ASSERT_EQ(f.context.SetMultiShotMode(3, 8, 20, 1, 0), 0);  // five pieces of 4 rows
    std::vector<std::uint8_t> piece(8 * 4, 10);
    for (std::int32_t index = 1; index <= 4; ++index) {
        f.context.SetPhaseIndex(index);
        f.context.ProcessRawFrame(2, piece, 0, 0, 8, 4, 8, 12, 1, 1, f.target.Record(), 1, nullptr);
        EXPECT_EQ(f.target.Plane(0)[0], 0xBEEF) << index;
    }
    f.context.SetPhaseIndex(5);
    f.context.ProcessRawFrame(2, piece, 0, 0, 8, 4, 8, 12, 1, 1, f.target.Record(), 1, nullptr);
    EXPECT_NE(f.target.Plane(0)[0], 0xBEEF);
}

}  // namespace
}  // namespace vyk::lumbrix

namespace vyk::lumbrix {
namespace {

// Linearity step 28: four tables back to back, or one table for all four positions.
TEST(RawStage, LinearityDescriptorGivesFourOrOneTable)
{
    std::vector<double> tables(4 * 4096);
    for (std::size_t t = 0; t < 4; ++t) {
        for (std::size_t v = 0; v < 4096; ++v) {
            tables[t * 4096 + v] = static_cast<double>(v + 10 * t);
        }
    }
    std::vector<std::uint16_t> words(8 * 4, 100);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * 2);
    std::vector<std::vector<std::uint16_t>> results;
    for (std::uint32_t count : {4u, 1u}) {
        CBildverarbeitung context;
        testing::TestImage input = testing::TestImage::Mono(8, 4, 12);
        testing::TestImage target = testing::TestImage::Mono(8, 4, 12);
        const LumxLinearity linearity{count, 4096, tables.data()};
        ASSERT_EQ(context.PrepareProcessing(input.Record(), testing::Steps({28}), &linearity, target.Record(), 0, 0,
                                            false, 0, 0, 1),
                  0);
        context.ProcessRawFrame(2, bytes, 0, 0, 8, 4, 12, 12, 1, 1, target.Record(), 1, nullptr);
        results.push_back(target.Plane(0));
    }
    EXPECT_EQ(results[0][0], 100);
    EXPECT_EQ(results[0][1], 110);  // position 1 reads the second table
    EXPECT_EQ(results[0][8 + 1], 130);
    EXPECT_EQ(results[1], std::vector<std::uint16_t>(8 * 4, 100));
}

}  // namespace
}  // namespace vyk::lumbrix
