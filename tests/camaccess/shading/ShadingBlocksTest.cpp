/*
 * Checks black and white shading blocks word by word, then the code that averages frames and the
 * code that shrinks or bins such blocks. The block tests initialise a header, read its words back
 * or damage one, and ask CheckShadingBlock for its verdict, 0 for accepted and 2 for refused. The
 * accumulator test adds, averages and resets in the order these steps depend on. The buffer tests
 * send predictable samples through ReferenceBuffer, whose single result is replaced or emptied by
 * the next call.
 */
#include "camaccess/api/ShadingBlocks.h"
#include "camaccess/processing/ReferenceBuffer.h"
#include "camaccess/processing/ShadingAccumulator.h"
#include "ShadingFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace vyk::lumbrix {
namespace {

using testing::Block;
using testing::FixedClock;
using testing::kFixedTime;

constexpr auto kBlack = ShadingBlockKind::Black;
constexpr auto kWhite = ShadingBlockKind::White;

TEST(ShadingBlocksTest, HeadersOfBothKinds)
{
    FixedClock clock;
    // A black block stores one row more than its height: 2 · 11 · 10 = 220 sample bytes, and (220
    // + 67) / 4 · 4 gives 284, a multiple of 4.
    EXPECT_EQ(ShadingBlockSize(kBlack, 10, 10, 12), (2 * 11 * 10 + 67) / 4 * 4);
    EXPECT_EQ(ShadingBlockSize(kWhite, 10, 10, 12), 296);
    EXPECT_EQ(ShadingBlockSize(kWhite, 10, 10, 8), (100 + 99) / 4 * 4);
    EXPECT_EQ(ShadingBlockSize(kBlack, 65536, 65536, 16), (2LL * 65537 * 65536 + 67) / 4 * 4) << "64-bit arithmetic";

    Block black(400);
    InitBlackShadingData(10, 10, 12, 0x1234, 0x5678, black.Data());
    EXPECT_EQ(black.Word(0), 284U);
    EXPECT_EQ(black.Word(1), kBlackBlockTag);
    EXPECT_EQ(black.Word(2), 30U);
    EXPECT_EQ(black.Word(3), 4U);
    EXPECT_EQ(black.Word(4), 10U);
    EXPECT_EQ(black.Word(6), 12U);
    EXPECT_EQ(black.Word(9), kFixedTime);
    EXPECT_EQ(black.Word(10), 0x1234U);
    EXPECT_EQ(black.Word(11), 0x5678U);
    EXPECT_EQ(black.Word(12), 0U);
    // The closing tag sits in the last word that the size covers, word 70 for 284 bytes, not at
    // the end of the 400-byte buffer.
    EXPECT_EQ(black.Word(284 / 4 - 1), kBlackBlockTag);
    EXPECT_EQ(CheckShadingBlock(black.Data(), kBlack), 0);

    Block white(400);
    InitWhiteShadingData(10, 10, 12, 1, 2, white.Data());
    EXPECT_EQ(white.Word(0), 296U);
    EXPECT_EQ(white.Word(2), 46U);
    EXPECT_EQ(white.Word(20), 1U);
    EXPECT_EQ(white.Word(22), kFixedTime);
    EXPECT_EQ(white.Word(296 / 4 - 1), kWhiteBlockTag);
    EXPECT_EQ(CheckShadingBlock(white.Data(), kWhite), 0);
    EXPECT_EQ(CheckShadingBlock(white.Data(), kBlack), 2);
}

TEST(ShadingBlocksTest, TheCheckRefusesEveryBrokenWord)
{
    struct Case {
        const char* what;
        std::function<void(Block&)> harm;
    };
    // Each case harms one word of a fresh valid block. Size and geometry are set at odds from both
    // sides: 280 bytes are fewer than the 284 needed, and 11 rows would need (2 · 12 · 10 + 67) /
    // 4 · 4 = 304.
    const Case cases[] = {
        {"tag", [](Block& b) { b.words[1] = 0; }},
        {"header length", [](Block& b) { b.words[2] = 46; }},
        {"width", [](Block& b) { b.words[4] = 0; }},
        {"negative height", [](Block& b) { b.words[5] = 0xFFFFFFFFU; }},
        {"no bits", [](Block& b) { b.words[6] = 0; }},
        {"17 bits", [](Block& b) { b.words[6] = 17; }},
        {"size below its geometry", [](Block& b) { b.words[0] -= 4; }},
        {"geometry beyond its size", [](Block& b) { b.words[5] = 11; }},
        {"closing tag", [](Block& b) { b.words[b.words[0] / 4 - 1] = 0; }},
    };
    for (const Case& c : cases) {
        Block block(400);
        InitBlackShadingData(10, 10, 12, 0, 0, block.Data());
        c.harm(block);
        EXPECT_EQ(CheckShadingBlock(block.Data(), kBlack), 2) << c.what;
    }
    EXPECT_EQ(CheckShadingBlock(nullptr, kBlack), 2);
    // A larger size word is fine when its closing tag is where it says.
    Block larger(400);
    InitBlackShadingData(10, 10, 12, 0, 0, larger.Data());
    // With a size of 398 the closing tag starts at byte 394, which is not a multiple of 4, so it
    // is written with memcpy rather than as a word.
    SetBlockWord(larger.Data(), 0, 398);
    std::memcpy(reinterpret_cast<std::uint8_t*>(larger.Data()) + 394, &kBlackBlockTag, 4);
    EXPECT_EQ(CheckShadingBlock(larger.Data(), kBlack), 0);
}

TEST(ShadingAccumulatorTest, RoundedMeanOfTheFramesOfOneSize)
{
    const std::vector<std::uint16_t> one(6, 1);
    const std::vector<std::uint16_t> two(6, 2);
    std::vector<std::uint16_t> mean(6);

    ShadingAccumulator accumulator;
    accumulator.Add(one.data(), 3, 2);
    accumulator.Add(two.data(), 3, 2);
    EXPECT_EQ(accumulator.Average(mean.data()), 2U);
    // The rounding term is 0 for two frames and 1 for three, so a mean of 1.5 goes down to 1 while
    // 5 / 3 goes up to 2.
    EXPECT_EQ(mean[5], 1) << "(3 + 0) / 2";
    EXPECT_EQ(accumulator.GetPtr(), nullptr) << "the sums are freed";

    accumulator.ResetCount();
    accumulator.Add(one.data(), 3, 2);
    accumulator.Add(two.data(), 3, 2);
    // A 2 × 3 frame has the same six samples as a 3 × 2 one, so this shows that the dimensions are
    // compared and not just the sample count.
    accumulator.Add(two.data(), 2, 3);
    accumulator.Add(two.data(), 3, 2);
    EXPECT_EQ(accumulator.Count(), 3U) << "a frame of another size is not counted";
    EXPECT_EQ(accumulator.Average(mean.data()), 3U);
    EXPECT_EQ(mean[0], 2) << "(5 + 1) / 3";

    // Until the count is reset, frames have nothing to add to.
    accumulator.Add(one.data(), 3, 2);
    EXPECT_EQ(accumulator.Count(), 3U);
    EXPECT_EQ(accumulator.Average(mean.data()), 3U);
    EXPECT_EQ(mean[0], 2);
}

// A black block of w × h samples, each its row index, with an extra row of column indices.
Block RowBlack(std::int32_t w, std::int32_t h, std::int32_t bits = 12)
{
    Block block(ShadingBlockSize(kBlack, w, h, bits));
    InitBlackShadingData(w, h, bits, 0, 0, block.Data());
    // The view is taken after the header is initialised, because until then the buffer holds
    // filler behind its size word.
    const ShadingBlock view = block.View(kBlack);
    auto* samples = static_cast<std::uint16_t*>(view.Samples());
    for (std::size_t i = 0; i < view.SampleCount(); ++i) {
        samples[i] = static_cast<std::uint16_t>(i / static_cast<std::size_t>(w));
    }
    auto* extra = static_cast<std::uint16_t*>(view.ExtraRow());
    for (std::int32_t x = 0; x < w; ++x) {
        extra[x] = static_cast<std::uint16_t>(1000 + x);
    }
    view.SetWord(7, 555);
    return block;
}

TEST(ReferenceBufferTest, ReducedBlocksKeepTheirHeaderAndExtraRow)
{
    const Block source = RowBlack(2080, 1548);
    ReferenceBuffer buffer;
    ASSERT_EQ(buffer.ReduceBlack(257, const_cast<Block&>(source).Data()), 0);
    ASSERT_NE(buffer.Block(), nullptr);
    EXPECT_EQ(CheckShadingBlock(buffer.Block(), kBlack), 0);
    const ShadingBlock reduced(buffer.Block(), kBlack);
    EXPECT_EQ(reduced.Width(), 2080);
    EXPECT_EQ(reduced.Height(), 258);
    EXPECT_EQ(reduced.Word(7), 555U);
    // Samples equal their source row, so the value tells which rows were merged: 16 is the mean of
    // rows 15 and 17, both odd like reduced row 3.
    EXPECT_EQ(static_cast<const std::uint16_t*>(reduced.Samples())[2080 * 3], (15 + 17) / 2);
    EXPECT_EQ(static_cast<const std::uint16_t*>(reduced.ExtraRow())[2079], 1000 + 2079);

    EXPECT_EQ(buffer.ReduceBlack(257, RowBlack(2000, 1548).Data()), 1);
    EXPECT_EQ(buffer.Block(), nullptr) << "a failure empties the buffer";
    // A null reference is not an error: the result is 0 and the buffer ends up empty, so a caller
    // must look at Block() as well as at the result.
    EXPECT_EQ(buffer.ReduceBlack(257, nullptr), 0);
    EXPECT_EQ(buffer.Block(), nullptr);
    Block broken = RowBlack(20, 20);
    broken.words[1] = 0;
    EXPECT_EQ(buffer.ReduceBlack(0, broken.Data()), 2);
    // The binned readout on a reference too small for its fixed rows and columns.
    EXPECT_EQ(buffer.ReduceBlack(290, RowBlack(100, 100).Data()), 1);
    EXPECT_EQ(buffer.Block(), nullptr);
}

TEST(ReferenceBufferTest, ASmallWhiteBlockIsCopiedNoFurtherThanItsSize)
{
    // A 10 × 10 white block is 296 bytes, less than the 608 header bytes a copy takes over.
    std::vector<std::uint32_t> exact(296 / 4);
    exact[0] = 296;
    InitWhiteShadingData(10, 10, 12, 0, 0, exact.data());
    SetBlockWord(exact.data(), 8, 77);
    ReferenceBuffer buffer;
    ASSERT_EQ(buffer.BinWhite(2, false, 2, 2, 2, 2, false, exact.data()), 0);
    const ShadingBlock binned(buffer.Block(), kWhite);
    EXPECT_EQ(binned.Width(), 5);
    EXPECT_EQ(binned.Word(8), 77U);
    EXPECT_EQ(CheckShadingBlock(buffer.Block(), kWhite), 0);
    ASSERT_EQ(buffer.ReduceWhite(0, exact.data()), 0);
    EXPECT_EQ(ShadingBlock(buffer.Block(), kWhite).Height(), 10);
}

TEST(ReferenceBufferTest, BinnedBlocksTakeTheBinnedGeometry)
{
    Block source = RowBlack(8, 6);
    ReferenceBuffer buffer;
    ASSERT_EQ(buffer.BinBlack(1, false, 1, 3, 1, 3, false, source.Data()), 0);
    const ShadingBlock rows(buffer.Block(), kBlack);
    EXPECT_EQ(rows.Height(), 2);
    // Index 8 starts the second binned row, as the width is still 8; source rows 3, 4 and 5
    // average to 4.
    EXPECT_EQ(static_cast<const std::uint16_t*>(rows.Samples())[8], (3 + 4 + 5) / 3);
    EXPECT_EQ(static_cast<const std::uint16_t*>(rows.ExtraRow())[7], 1007);
    // With the Bayer flag the rows are rounded down to even: 6 / 2 = 3 → 2.
    ASSERT_EQ(buffer.BinBlack(2, true, 2, 2, 2, 2, false, source.Data()), 0);
    EXPECT_EQ(ShadingBlock(buffer.Block(), kBlack).Height(), 2);
    EXPECT_EQ(ShadingBlock(buffer.Block(), kBlack).Width(), 4);
    EXPECT_EQ(buffer.BinBlack(2, false, 9, 1, 1, 1, false, source.Data()), 1);
    EXPECT_EQ(buffer.Block(), nullptr);
}

}  // namespace
}  // namespace vyk::lumbrix
