/*
 * Covers putting together images that arrive in several pieces, along with helpers for phase
 * brightness, valid bits, binned windows and dark row lists. SetMultiShotMode picks the mode and
 * sizes the assembly buffer, so it has to come before AssembleShot, which places a piece into that
 * buffer. The tests give samples values that reveal their origin and then look them up at the
 * expected row and column. The remaining helpers are called directly on small planes, records or
 * lists.
 */
#include "camaccess/processing/BinnedWindow.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DarkRowList.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/MultiShotAssembly.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

TEST(MultiShot, FivePhaseModeHandsOnEveryIntervalthPiece)
{
    CBildverarbeitung context;
    ASSERT_EQ(context.SetMultiShotMode(3, 8, 10, 1, 0), 0);
    struct Case {
        std::int32_t interval;
        std::vector<std::int32_t> delivered;  // of the indices 0 .. 10
    };
    // With interval 5 the indices 0, 5 and 10 pass. An interval of 0 must not end in a division by
    // zero.
    const Case cases[] = {
        {5, {0, 5, 10}},
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // 0 counts as 1
    };
    for (const Case& c : cases) {
        context.SetDeliveryInterval(c.interval);
        std::vector<std::int32_t> delivered;
        for (std::int32_t index = 0; index <= 10; ++index) {
            if (context.DeliversPiece(index)) {
                delivered.push_back(index);
            }
        }
        EXPECT_EQ(delivered, c.delivered) << c.interval;
    }
    context.SetDeliveryInterval(5);
    // A negative index is held back in this mode, even though AssembleShot accepts one.
    EXPECT_FALSE(context.DeliversPiece(-1));
    ASSERT_EQ(context.SetMultiShotMode(0, 8, 10, 1, 0), 0);
    EXPECT_TRUE(context.DeliversPiece(3));  // only mode 3 holds pieces back
}

TEST(MultiShot, ModeSizesTheAssemblyBuffer)
{
    CBildverarbeitung context;
    EXPECT_EQ(context.SetMultiShotMode(2, 100, 10, 2, 0), 0);
    // 100 samples * 10 rows * 2 bytes. The one-byte flag in the next call halves this.
    EXPECT_EQ(context.AssemblyBuffer().size(), 2000u);
    EXPECT_EQ(context.SetMultiShotMode(2, 100, 10, 2, 1), 0);  // one-byte flag
    EXPECT_EQ(context.AssemblyBuffer().size(), 1000u);
    EXPECT_EQ(context.SetMultiShotMode(2, -100, 10, 2, 0), 2);
    // The product is 2 to the power of 41 bytes, which does not fit in 32 bits. It has to be
    // refused instead of wrapping to a small buffer.
    EXPECT_EQ(context.SetMultiShotMode(2, 1 << 20, 1 << 20, 2, 0), 2);
    // A refused mode also drops the 1000 bytes of the earlier one, so no old buffer remains in
    // use.
    EXPECT_EQ(context.AssemblyBuffer().size(), 0u);
    EXPECT_EQ(context.SetMultiShotMode(0, 100, 10, 2, 0), 0);
    EXPECT_TRUE(context.AssemblyBuffer().empty());
}

// Phase indices run from −1 and beyond 4: each still lands in a slot of the buffer and means.
TEST(MultiShot, PhaseIndicesOutsideZeroToFourStayInsideTheBuffer)
{
    CBildverarbeitung context;
    ASSERT_EQ(context.SetMultiShotMode(3, 4, 10, 1, 0), 0);  // pieces of 2 rows of 4 samples
    context.SetPhaseStatisticsFlag(true);
    // The four pairs agree with 4 - index taken modulo 5 without a negative result: 7 gives -3 and
    // so slot 2, and -1 gives 5 and so slot 0.
    for (const auto& [index, slot] : {std::pair{-1, 0}, std::pair{7, 2}, std::pair{4, 0}, std::pair{0, 4}}) {
        EXPECT_EQ(FivePhaseSlot(index), slot) << index;
        // The fill value changes with the index (10, 18, 15, 11), so data left over from the
        // previous piece cannot satisfy the checks, even where slot 0 is used twice.
        const std::vector<std::uint8_t> piece(8, static_cast<std::uint8_t>(10 + index + 1));
        context.AssembleShot(piece.data(), piece.size(), index);
        const auto buffer = context.AssemblyBuffer();
        // For slot 2 the two piece rows go to buffer rows 2 and 7.
        for (std::size_t i = 0; i < 2; ++i) {  // interleaved: piece row i is row 5 i + slot
            EXPECT_EQ(buffer[(5 * i + static_cast<std::size_t>(slot)) * 4], piece[0]) << index;
        }
        // The piece holds 8 samples and a channel has two of them. Their sum 2 * v times 4 / 8
        // gives v again.
        EXPECT_DOUBLE_EQ(context.StoredPhaseMeans()[static_cast<std::size_t>(slot)][0], 4.0 * 2 * piece[0] / 8) << index;
    }
    const std::vector<std::uint8_t> shortPiece(3, 1);  // shorter than a piece: what it holds
    // Five bytes are lacking here. Nothing is compared afterwards; the call only has to stay
    // within the length it is given.
    context.AssembleShot(shortPiece.data(), shortPiece.size(), 2);
}

// One run is 1536 samples, two rows of 768, and each sample holds its own index. The indices fit
// 16 bits up to 42 runs.
std::vector<std::uint8_t> RowPairRuns(std::size_t runs)
{
    std::vector<std::uint16_t> samples(runs * 1536);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// The buffer is a span of bytes, so the sample is copied out instead of being read through a cast
// pointer. Rows are taken as 768 samples and the position is not checked.
std::uint16_t At(std::span<const std::uint8_t> buffer, std::size_t row, std::size_t column)
{
    std::uint16_t v = 0;
    std::memcpy(&v, buffer.data() + (row * 768 + column) * 2, 2);
    return v;
}

TEST(MultiShot, RowPairInterleave)
{
    CBildverarbeitung context;
    const std::vector<std::uint8_t> piece = RowPairRuns(3);
    ASSERT_EQ(context.SetMultiShotMode(1, 768, 4, 2, 0), 0);
    context.AssembleShot(piece.data(), piece.size(), 0);
    auto buffer = context.AssemblyBuffer();
    EXPECT_EQ(At(buffer, 0, 0), 0);     // even samples of run 0
    EXPECT_EQ(At(buffer, 0, 767), 1534);
    EXPECT_EQ(At(buffer, 1, 1), 1);     // odd samples one column on
    // Shifted by one, column c holds sample 2 * c - 1, so the last column has 1533 and sample 1535
    // of the run finds no place.
    EXPECT_EQ(At(buffer, 1, 767), 1533);
    EXPECT_EQ(At(buffer, 2, 0), 1536);  // run 1; run 2 is beyond the 4 rows
    // Exactly 234 rows: the odd samples of the first run form row 0.
    ASSERT_EQ(context.SetMultiShotMode(1, 768, 234, 2, 0), 0);
    context.AssembleShot(piece.data(), piece.size(), 0);
    // The span is fetched again because the mode change resized the buffer from 4 to 234 rows.
    buffer = context.AssemblyBuffer();
    EXPECT_EQ(At(buffer, 0, 0), 1);
    // Here the odd samples are not shifted: column c holds 2 * c + 1. The later runs follow as
    // before, even samples first, then the odd ones one column on.
    EXPECT_EQ(At(buffer, 0, 767), 1535);
    EXPECT_EQ(At(buffer, 1, 0), 1536);
    EXPECT_EQ(At(buffer, 2, 1), 1537);
    EXPECT_EQ(At(buffer, 3, 0), 3072);
}

TEST(MultiShot, FiveBlockInterleaveAndPlainCopy)
{
    CBildverarbeitung context;
    ASSERT_EQ(context.SetMultiShotMode(2, 2, 10, 1, 0), 0);
    std::vector<std::uint8_t> piece(20);
    for (std::size_t i = 0; i < piece.size(); ++i) {
        piece[i] = static_cast<std::uint8_t>(i / 2);  // the value of a sample is its row
    }
    context.AssembleShot(piece.data(), piece.size(), 0);
    // Row i of block k (piece row 2 k + i) is row 5 i + k.
    const std::vector<std::uint8_t> rows = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    // Piece row 3 is row 1 of block 1 and goes to buffer row 5 * 1 + 1 = 6.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(context.AssemblyBuffer()[2 * r], rows[r]) << r;
    }
    // Interleaving is on without being asked for, as the first assembly shows. Switched off, the
    // bytes are taken over in their order.
    context.SetInterleaveFlag(false);
    context.AssembleShot(piece.data(), piece.size(), 0);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), context.AssemblyBuffer().begin()));
}

TEST(PhaseEqualisation, ScalesToTheLargestMeanAndNeverGives255)
{
    PhaseMeans means{};
    for (auto& phase : means) {
        phase = {100.0, 100.0, 100.0, 100.0};
    }
    means[0] = {110.0, 110.0, 110.0, 110.0};  // the largest: factor 1.1 for phases 1, 2, 3
    means[4] = {0.0, 0.0, 0.0, 0.0};           // no data: factor 1
    std::vector<std::uint8_t> buffer(2 * 5, 250);
    buffer[0] = 255;
    EqualizePhases(buffer, 2, 5, means);
    // 250 * 1.1 is 275 and is limited to 254. The 255 in phase 0 becomes 254 even though its
    // factor is 1, while the phase without data keeps 250.
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{254, 250, 254, 254, 254, 254, 254, 254, 250, 250}));
    // Odd phases see the channels of the other row parity.
    means = {};
    // Row 1 must be matched with the mean of 100 of its phase. Matching it with the 50 would give
    // a factor of 2 and turn 100 into 200.
    means[0] = {100.0, 100.0, 50.0, 50.0};
    means[1] = {50.0, 50.0, 100.0, 100.0};
    std::vector<std::uint8_t> two(2 * 2, 100);
    EqualizePhases(two, 2, 2, means);
    EXPECT_EQ(two, (std::vector<std::uint8_t>{100, 100, 100, 100}));
}

TEST(ValidBits, MaskByTypeFrameFlagAndBitmap)
{
    CBildverarbeitung context;
    struct Case {
        std::int32_t type;
        std::int32_t bits;
        std::uint32_t mask;
    };
    // Type 2 marks the upper eight of the given bits, so 12 bits give 0xFF0. Types 0 and 1 mark
    // every bit, 3 and 4 give 255 whatever the bit count, and types outside 0 to 4 give no bits.
    const Case cases[] = {{2, 12, 0xFF0}, {2, 8, 0xFF}, {1, 12, 0xFFF}, {0, 14, 0x3FFF},
                          {3, 12, 255},   {4, 16, 255}, {5, 12, 0},     {-1, 12, 0}};
    LUMX_IMAGE record{};
    record.Channels = 1;
    for (const Case& c : cases) {
        context.SetValidBits(record, c.type, c.bits);
        EXPECT_EQ(record.BitMask, c.mask) << c.type << " " << c.bits;
    }
    record.Channels = LUMX_CHANNELS_DIB;
    context.SetValidBits(record, 1, 12);
    EXPECT_EQ(record.BitMask, 255u);
    record.Channels = 1;
    // The frame flag overrides the type: the same call gave 0xFFF without it.
    context.SetFrameFlag(true);
    context.SetValidBits(record, 1, 12);
    EXPECT_EQ(record.BitMask, 255u);
}

TEST(BinnedWindow, ScalesTheWindowAndMovesItsRowsToTheStart)
{
    // 260 * 180 is 46800, so each sample can hold its own index in 16 bits.
    constexpr std::uint32_t W = 260, H = 180;
    std::vector<std::uint16_t> plane(W * H);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<std::uint16_t>(i);
    }
    LUMX_IMAGE record{};
    SetMonoImageRecord(plane.data(), W, H, 12, record);
    ASSERT_EQ(CropToBinnedWindow(record, 101, 51, 400, 300, 1, 2, 2), 0);
    EXPECT_EQ(record.Width, 200u);
    EXPECT_EQ(record.Height, 150u);
    // The window is divided by the binning of 2. Column 101 becomes 50, while row 51 / 2 = 25
    // moves to 24, so the window starts on an even row.
    EXPECT_EQ(plane[0], 24 * W + 50);
    // The rows now follow each other at the new width of 200, in the same memory.
    EXPECT_EQ(plane[149 * 200 + 199], (24 + 149) * W + 50 + 199);

    // The crop shrank the record to 200 × 150, so it is set up again before the next windows are
    // tried.
    SetMonoImageRecord(plane.data(), W, H, 12, record);
    EXPECT_EQ(CropToBinnedWindow(record, 101, 51, 400, 300, 0, 2, 2), 2);  // not enabled
    EXPECT_EQ(CropToBinnedWindow(record, 200, 0, 200, 10, 1, 1, 1), 2);    // beyond the record
    EXPECT_EQ(CropToBinnedWindow(record, -4, 0, 10, 10, 1, 1, 1), 2);
    // A binning of 0 counts as 1 here.
    EXPECT_EQ(CropToBinnedWindow(record, 0, 0, W, H, 1, 0, 0), 0);         // the whole record
    EXPECT_EQ(record.Width, W);
}

TEST(DarkRows, DefaultsAndCountsLimitedToTheList)
{
    DarkRowList list;
    list.InitDefaults();
    EXPECT_EQ(std::vector<std::uint16_t>(list.First().begin(), list.First().end()),
              (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(list.Second().empty());
    EXPECT_EQ(list.smoothingWidth, 1);
    list.firstCount = 30;
    list.secondCount = 30;
    // The list has 40 places and the second group starts behind the first, so 30 leave only 10 for
    // it.
    EXPECT_EQ(list.Second().size(), 10u);
    list.firstCount = 50;
    EXPECT_EQ(list.First().size(), 40u);
    EXPECT_TRUE(list.Second().empty());
    list.firstCount = -3;
    EXPECT_TRUE(list.First().empty());
    // A negative first count is taken as 0, and the second group then gets its full 30.
    EXPECT_EQ(list.Second().size(), 30u);
}

}  // namespace
}  // namespace vyk::lumbrix
