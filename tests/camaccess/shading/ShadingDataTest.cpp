/*
 * Exercises the shading path of CBildverarbeitung from raw frames to gain and offset tables. Two
 * dark frames become a black block, a flat frame and that black block become a white block, and
 * ComputeShadingData turns the blocks into tables that the caller's LumxShadingData points at.
 * Many frames are constant or depend only on pixel parity, so that expected levels and gains can
 * be worked out by hand. Result 2 stands for a refusal, while 30, 31 and 32 report levels out of
 * range with the block still written.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/StepRecord.h"
#include "ShadingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace vyk::lumbrix {
namespace {

using testing::Block;
using testing::Constant;
using testing::FixedClock;
using testing::Frame;
using testing::kFixedTime;

constexpr auto kBlack = ShadingBlockKind::Black;
constexpr auto kWhite = ShadingBlockKind::White;

class ShadingDataTest : public ::testing::Test {
protected:
    Block BlackFor(const Frame& f) { return Block(ComputeRawFrameSize(f.width, f.height, 2)); }
    Block WhiteFor(const Frame& f) { return Block(ComputeFrameBufferSize(f.width, f.height, 2)); }
    // A two-exposure black block of two frames.
    Block TwoExposure(const Frame& first, const Frame& second)
    {
        Block block = BlackFor(first);
        // The second frame supplies the data area and words 7 and 8, the first one the extra row
        // and words 13 and 14. EXPECT is used because a fatal ASSERT cannot leave a function that
        // returns a value.
        EXPECT_EQ(context.BlackShadingFromRawImages(&first.record, &second.record, block.Data()), 0);
        return block;
    }

    // Declared before the context, so the time is fixed before the context is built and released
    // only after it has been destroyed.
    FixedClock clock;
    // The context's destructor may throw, which a test class may not; the pointer's may not.
    std::unique_ptr<CBildverarbeitung> owned = std::make_unique<CBildverarbeitung>();
    CBildverarbeitung& context = *owned;
};

TEST_F(ShadingDataTest, BlackBlockFromTwoFrames)
{
    // First frame: column x holds x, one sample 40; second frame 10 × 10 with five samples at
    // the level under test, so that its 95 % level is that level.
    Frame first(10, 10, 12, 111, [](std::int32_t x, std::int32_t) { return static_cast<std::uint16_t>(x); });
    first.At(3, 3) = 40;
    struct Case {
        std::uint16_t level;
        std::int32_t result;
    };
    // The two levels straddle the limit for these 12-bit frames. A result of 30 is a report rather
    // than a refusal, since the checks below expect a complete block in both cases.
    for (const Case c : {Case{492, 30}, Case{491, 0}}) {
        Frame second = Constant(10, 10, 20, 222);
        for (std::int32_t x = 0; x < 5; ++x) {
            second.At(x, 9) = c.level;
        }
        Block block = BlackFor(first);
        ASSERT_EQ(context.BlackShadingFromRawImages(&first.record, &second.record, block.Data()), c.result) << c.level;
        EXPECT_EQ(CheckShadingBlock(block.Data(), kBlack), 0);
        EXPECT_EQ(block.Word(13), 111U);
        EXPECT_EQ(block.Word(14), 40U) << "the first frame's high level";
        EXPECT_EQ(block.Word(7), 222U);
        EXPECT_EQ(block.Word(8), c.level) << "the second frame's high level";
        EXPECT_EQ(block.Word(9), kFixedTime);
        EXPECT_EQ(block.Word(12), 1U);
        const ShadingBlock view = block.View(kBlack);
        const auto* extra = static_cast<const std::uint16_t*>(view.ExtraRow());
        EXPECT_EQ(extra[2], 2);
        // The extra row holds rounded column means: column 3 sums to 9 · 3 + 40 = 67, and (5 + 67)
        // / 10 gives 7.
        EXPECT_EQ(extra[3], (5 + 9 * 3 + 40) / 10);
        EXPECT_EQ(block.Samples(kBlack)[99], 20) << "the data area holds the second frame";
    }
}

TEST_F(ShadingDataTest, BlackBlockRefusals)
{
    const Frame first = Constant(10, 10, 5);
    Block small(ComputeRawFrameSize(10, 10, 2) - 1);
    const std::vector<std::uint32_t> before = small.words;
    // Word 0 tells the library how much room there is. One byte too few is refused with nothing
    // written, which the comparison of the whole buffer confirms.
    EXPECT_EQ(context.BlackShadingFromRawImages(&first.record, &first.record, small.Data()), 2);
    EXPECT_EQ(small.words, before) << "left untouched";

    Block block = BlackFor(first);
    const Frame wider = Constant(12, 10, 5);
    const Frame deeper = Constant(10, 10, 5, 100, 14);
    Frame planeless = Constant(10, 10, 5);
    planeless.record.Plane = nullptr;
    // The list type is spelled out because the pointers are of two types, const Frame* and Frame*,
    // from which none could be deduced. Each frame departs from the first in one property: width,
    // bit depth or a missing plane.
    for (const Frame* second : std::initializer_list<const Frame*>{&wider, &deeper, &planeless}) {
        EXPECT_EQ(context.BlackShadingFromRawImages(&first.record, &second->record, block.Data()), 2);
    }
    EXPECT_EQ(context.BlackShadingFromRawImages(&first.record, nullptr, block.Data()), 2);
    EXPECT_EQ(context.BlackShadingFromRawImages(&first.record, &first.record, nullptr), 2);
}

TEST_F(ShadingDataTest, WhiteReferenceChecksTheExposures)
{
    // A single-exposure black block (word 14 = 0) at 1000 ticks.
    const Frame dark = Constant(20, 20, 0, 1000);
    Block black = TwoExposure(dark, dark);
    black.View(kBlack).SetWord(14, 0);
    struct Case {
        bool withBlack;
        std::uint32_t whiteTicks;
        std::int32_t result;
    };
    // Against 1000 black ticks, a white exposure 50 ticks off passes and one 60 off is refused, in
    // either direction. The last case has equal exposures, so its refusal comes from withBlack and
    // not from the distance.
    for (const Case c : {Case{false, 1050, 0}, Case{false, 950, 0}, Case{false, 1060, 2}, Case{false, 940, 2},
                         Case{true, 1000, 2}}) {
        const Frame flat = Constant(20, 20, 2000, c.whiteTicks);
        Block white = WhiteFor(flat);
        // The white block is put together by hand so that ComputeWhiteReference can be tested
        // alone. The header comes first, as the buffer starts out as filler, then the raw samples,
        // then the exposure in word 7.
        InitWhiteShadingData(20, 20, 12, 0, 0, white.Data());
        std::memcpy(white.View(kWhite).Samples(), flat.samples.data(), flat.samples.size() * 2);
        white.View(kWhite).SetWord(7, c.whiteTicks);
        EXPECT_EQ(context.ComputeWhiteReference(c.withBlack, black.Data(), white.Data()), c.result) << c.whiteTicks;
    }
}

TEST_F(ShadingDataTest, WhiteBlockBrightnessChecks)
{
    // Channel levels after the dark subtraction decide: 32 at or above 4094·98/100 − h, 31 at or
    // below 4094·10/100 − h. h = 0: a black block whose first frame peaks at 1 and whose second
    // is 0, the white at the second's exposure. h = 20: two dark frames at 20.
    Frame peaked = Constant(20, 20, 0, 100);
    // Without these samples the first frame would be all zero, and a word 14 of 0 is what marks a
    // single-exposure block.
    for (std::int32_t x = 0; x < 4; ++x) {
        peaked.At(x, 0) = 1;
    }
    const Block lowBlack = TwoExposure(peaked, Constant(20, 20, 0, 200));
    const Block highBlack = TwoExposure(Constant(20, 20, 20, 100), Constant(20, 20, 20, 200));
    struct Case {
        std::int32_t h;
        std::array<std::uint16_t, 4> levels;
        std::int32_t result;
    };
    // The levels sit right at the limits. For h = 0 these are 4094 · 98 / 100 = 4012 and 4094 · 10
    // / 100 = 409; for h = 20 they are 3992 and 389. One channel at a limit is enough, and when
    // one is too bright and another too dark, 31 wins.
    const Case cases[] = {
        {0, {4012, 2000, 2000, 2000}, 32}, {0, {4011, 2000, 2000, 2000}, 0}, {0, {2000, 409, 2000, 2000}, 31},
        {0, {2000, 410, 2000, 2000}, 0},   {0, {4012, 409, 2000, 2000}, 31}, {20, {2000, 2000, 3992, 2000}, 32},
        {20, {2000, 2000, 3991, 2000}, 0}, {20, {389, 2000, 2000, 2000}, 31}, {20, {390, 2000, 2000, 2000}, 0},
    };
    for (const Case& c : cases) {
        const auto dark = static_cast<std::uint16_t>(c.h);
        const Frame flat(20, 20, 12, 200, [&](std::int32_t x, std::int32_t y) {
            // The dark level is added on top so that the subtraction gives back exactly c.levels.
            // The index is twice the row parity plus the column parity, which picks one of the
            // four Bayer channels.
            return static_cast<std::uint16_t>(c.levels[static_cast<std::size_t>(2 * (y & 1) + (x & 1))] + dark);
        });
        Block black = c.h == 0 ? lowBlack : highBlack;
        Block white = WhiteFor(flat);
        EXPECT_EQ(context.WhiteShadingFromRawImage(&flat.record, black.Data(), white.Data()), c.result)
            << c.h << " " << c.levels[0] << " " << c.levels[1];
        EXPECT_EQ(white.Word(22), kFixedTime);
        EXPECT_EQ(white.Word(8), c.levels[0]);
    }
}

TEST_F(ShadingDataTest, WhiteFactorsAreTheLargestLevelOverEachLevel)
{
    const Block black = TwoExposure(Constant(20, 20, 10, 100), Constant(20, 20, 10, 200));
    const std::array<std::uint16_t, 4> levels = {3000, 1500, 750, 1500};
    const Frame flat(20, 20, 12, 150, [&](std::int32_t x, std::int32_t y) {
        return static_cast<std::uint16_t>(levels[static_cast<std::size_t>(2 * (y & 1) + (x & 1))] + 10);
    });
    Block white = WhiteFor(flat);
    ASSERT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(black).Data(), white.Data()), 0);
    const ShadingBlock view = white.View(kWhite);
    // Four doubles at offsets 48 to 72, eight apart, hold the largest level divided by each
    // channel's own: 3000 / 3000, 3000 / 1500, 3000 / 750 and 3000 / 1500.
    EXPECT_EQ(view.Double(48), 1.0);
    EXPECT_EQ(view.Double(56), 2.0);
    EXPECT_EQ(view.Double(64), 4.0);
    EXPECT_EQ(view.Double(72), 2.0);
    EXPECT_EQ(white.Samples(kWhite)[0], 3000) << "white minus black";

    // A black block narrower than the frame, or a white block too small, is refused.
    Block small(ComputeFrameBufferSize(20, 20, 2) - 4);
    EXPECT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(black).Data(), small.Data()), 2);
    const Frame wide = Constant(22, 20, 100);
    Block wideWhite = WhiteFor(wide);
    EXPECT_EQ(context.WhiteShadingFromRawImage(&wide.record, const_cast<Block&>(black).Data(), wideWhite.Data()), 2);
}

// A vignetted 12-bit flat field: brightest at the centre, each Bayer channel scaled.
std::uint16_t Vignetted(std::int32_t x, std::int32_t y)
{
    constexpr double kChannel[4] = {1.0, 0.8, 0.7, 0.9};
    const double dx = (x - 31.5) / 32.0;
    const double dy = (y - 23.5) / 24.0;
    // The field stays positive even in the corners: the squares add up to about 1.93, which leaves
    // 1 − 0.45 · 1.93 ≈ 0.13 of the centre value, or about 296 in the weakest channel.
    const double v = 3200.0 * kChannel[2 * (y & 1) + (x & 1)] * (1.0 - 0.45 * (dx * dx + dy * dy));
    return static_cast<std::uint16_t>(v);
}

LumxShadingData Record(std::int32_t kind, std::vector<std::uint16_t>& gains, std::vector<std::int16_t>& offsets,
                       std::int32_t width, std::int32_t height)
{
    // Zero-initialised, so ExposureTicks starts at 0 and a refused call can be told from a
    // successful one. The tables are borrowed: the vectors must outlive the record and must not be
    // resized meanwhile.
    LumxShadingData record{};
    record.GainTable = gains.data();
    record.DarkTable = offsets.data();
    record.DimX = width;
    record.DimY = height;
    record.ShadingType = kind;
    for (double& f : record.rawfactors) {
        f = 1.0;
    }
    return record;
}

TEST_F(ShadingDataTest, WhiteGainsFlattenTheFieldTheyCameFrom)
{
    constexpr std::int32_t w = 64;
    constexpr std::int32_t h = 48;
    const Block black = TwoExposure(Constant(w, h, 30, 100), Constant(w, h, 30, 200));
    const Frame flat(w, h, 12, 200, [](std::int32_t x, std::int32_t y) {
        // The dark level of 30 is added here but left off the field processed below, because the
        // white block holds samples with the dark already subtracted.
        return static_cast<std::uint16_t>(Vignetted(x, y) + 30);
    });
    Block white = WhiteFor(flat);
    ASSERT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(black).Data(), white.Data()), 0);
    const ShadingBlock view = white.View(kWhite);
    const std::array<std::int32_t, 4> levels = {view.SignedWord(8), view.SignedWord(9), view.SignedWord(10),
                                                view.SignedWord(11)};
    const std::int32_t largest = *std::max_element(levels.begin(), levels.end());

    std::vector<std::uint16_t> gains(w * h);
    std::vector<std::int16_t> offsets(w * h);
    LumxShadingData record = Record(0, gains, offsets, w, h);
    record.user_rawfactors = 0;
    ASSERT_EQ(context.ComputeShadingData(0, 0, 1, 1, 1, 1, false, false, nullptr, nullptr, white.Data(), 321, &record),
              0);
    EXPECT_EQ(record.ExposureTicks, 321);

    Frame field(w, h, 12, 200, Vignetted);
    field.record.CameraClass = 2;
    Frame out = Constant(w, h, 0);
    StepRecord steps{};
    steps.Steps[0] = 3;
    steps.ShadingData = &record;
    ASSERT_EQ(context.ProcessImage(field.record, steps, nullptr, out.record), 0);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t c = 2 * (y & 1) + (x & 1);
            // For a sample s in a channel of level L the gain is L · (largest / L) / s, so the
            // corrected value is the largest level whatever the channel. The tolerance of 2 allows
            // for integer rounding. Samples at or above their channel's level are left out of the
            // check.
            if (field.At(x, y) < levels[static_cast<std::size_t>(c)]) {
                EXPECT_NEAR(out.At(x, y), largest, 2) << x << "," << y;
            }
        }
    }
}

TEST_F(ShadingDataTest, ShadingDataRequirementsByKind)
{
    const Block first = TwoExposure(Constant(20, 20, 10, 100), Constant(20, 20, 20, 200));
    const Block same = TwoExposure(Constant(20, 20, 10, 100), Constant(20, 20, 20, 200));
    const Frame flat = Constant(20, 20, 1000, 150);
    Block white = WhiteFor(flat);
    ASSERT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(first).Data(), white.Data()), 0);
    Block single = first;
    // Clearing word 12, which TwoExposure leaves at 1, turns the copy into a block that no longer
    // counts as two-exposure.
    single.View(kBlack).SetWord(12, 0);
    std::vector<std::uint16_t> gains(400);
    std::vector<std::int16_t> offsets(400);
    struct Case {
        std::int32_t kind;
        const Block* black1;
        const Block* black2;
        bool withWhite;
        std::int32_t result;
    };
    // Kind 0 works from the white block alone, kind 4 from one two-exposure black block, and kind
    // 2 needs both. Kinds 1 and 3 draw on two black blocks, which must differ in exposure.
    const Case cases[] = {
        {1, &first, &same, true, 2},     // equal exposures
        {1, &first, nullptr, true, 2},   // a second black block is needed
        {2, &first, nullptr, true, 0},   // two-exposure block
        {2, &single, nullptr, true, 2},  // not a two-exposure block
        {2, &first, nullptr, false, 2},  // no white block
        {3, &first, &same, false, 2},
        {4, &first, nullptr, false, 0},
        {4, &single, nullptr, false, 2},
        {0, nullptr, nullptr, true, 0},
        {0, &first, nullptr, false, 2},
    };
    for (const Case& c : cases) {
        LumxShadingData record = Record(c.kind, gains, offsets, 20, 20);
        const std::int32_t result = context.ComputeShadingData(
            0, 0, 1, 1, 1, 1, false, false, c.black1 ? const_cast<Block*>(c.black1)->Data() : nullptr,
            c.black2 ? const_cast<Block*>(c.black2)->Data() : nullptr, c.withWhite ? white.Data() : nullptr, 150,
            &record);
        EXPECT_EQ(result, c.result) << "kind " << c.kind;
        // After a refusal the ticks are 0, so the record itself shows whether its tables were
        // filled.
        EXPECT_EQ(record.ExposureTicks, c.result == 0 ? 150 : 0) << "kind " << c.kind;
    }
}

TEST_F(ShadingDataTest, OffsetsBringTheDarkSignalToItsNoiseFloor)
{
    // Darks at 100 ticks (level 10) and 200 ticks (level 30); at 150 ticks the dark is 20 and the
    // offset n + 8 − 20 with n = √(10 + 0.5 · 20).
    const Block a = TwoExposure(Constant(10, 10, 10, 100), Constant(10, 10, 10, 100));
    const Block b = TwoExposure(Constant(10, 10, 30, 200), Constant(10, 10, 30, 200));
    std::vector<std::uint16_t> gains(100);
    std::vector<std::int16_t> offsets(100);
    LumxShadingData record = Record(3, gains, offsets, 10, 10);
    EXPECT_EQ(context.ShadingLevel(), 1.0);
    ASSERT_EQ(context.ComputeShadingData(0, 0, 1, 1, 1, 1, false, false, const_cast<Block&>(b).Data(),
                                         const_cast<Block&>(a).Data(), nullptr, 150, &record),
              0);
    // √20 + 8 − 20 is about −7.53, which the cast cuts towards zero to −7.
    EXPECT_EQ(offsets[99], static_cast<std::int16_t>(std::sqrt(20.0) + 8 - 20));
    EXPECT_EQ(context.ShadingLevel(), 1.0);
    // Beyond the second exposure the interpolated noise stays finite.
    ASSERT_EQ(context.ComputeShadingData(0, 0, 1, 1, 1, 1, false, false, const_cast<Block&>(b).Data(),
                                         const_cast<Block&>(a).Data(), nullptr, 100000, &record),
              0);
    // (100000 − 100) / 100 = 999 steps of 20 put the dark at 19990; the offset of about −19840
    // still fits into 16 bits.
    EXPECT_EQ(offsets[0], static_cast<std::int16_t>(std::sqrt(10.0 + 999 * 20) + 8 - (10 + 999 * 20)));
}

TEST_F(ShadingDataTest, ReducedModesFillExactlyTheReducedTables)
{
    // Mode 293 reduces a 3120 × 2330 reference to 1536 × 232.
    const Frame flat = Constant(3120, 2330, 1000, 150);
    const Frame dark = Constant(3120, 2330, 10, 150);
    const Block black = TwoExposure(dark, dark);
    Block white = WhiteFor(flat);
    ASSERT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(black).Data(), white.Data()), 0);
    std::int32_t dimX = 0;
    std::int32_t dimY = 0;
    ASSERT_EQ(context.GetShadingDataSize(293, 0, 1, 1, 1, 1, 3120, 2330, false, 0, &dimX, &dimY), 0);
    EXPECT_EQ(dimX, 1536);
    EXPECT_EQ(dimY, 232);
    constexpr std::size_t kEntries = 1536 * 232;
    // The 64 extra entries are a guard. Filled with 0xBEEF, they reveal a write past the reduced
    // table, and a count of exactly 64 afterwards also proves that no entry inside it was skipped.
    std::vector<std::uint16_t> gains(kEntries + 64, 0xBEEF);
    std::vector<std::int16_t> offsets(kEntries + 64);
    LumxShadingData record = Record(0, gains, offsets, dimX, dimY);
    ASSERT_EQ(context.ComputeShadingData(293, 0, 1, 1, 1, 1, false, false, nullptr, nullptr, white.Data(), 150,
                                         &record),
              0);
    EXPECT_EQ(std::count(gains.begin(), gains.end(), 0xBEEF), 64);
    EXPECT_EQ(gains[kEntries - 1], 4096);
    EXPECT_EQ(gains[kEntries], 0xBEEF);

    // Tables smaller than the geometry are not written.
    std::fill(gains.begin(), gains.end(), 0xBEEF);
    // One column too few is refused. The record still carries 150 from the successful call, so the
    // 0 expected below shows that a refusal clears it.
    record.DimX = 1535;
    EXPECT_EQ(context.ComputeShadingData(293, 0, 1, 1, 1, 1, false, false, nullptr, nullptr, white.Data(), 150,
                                         &record),
              2);
    EXPECT_EQ(record.ExposureTicks, 0);
    EXPECT_EQ(std::count(gains.begin(), gains.end(), 0xBEEF), static_cast<std::ptrdiff_t>(gains.size()));
    // A binning in a reducing mode is refused.
    record.DimX = 1536;
    EXPECT_EQ(context.ComputeShadingData(293, 1, 2, 2, 2, 2, false, false, nullptr, nullptr, white.Data(), 150,
                                         &record),
              2);
}

TEST_F(ShadingDataTest, BayerRowSwapRestoresTheWhiteBlock)
{
    // Mode 290 swaps the rows' levels and factors for the computation, since its reduced even rows
    // come from odd sensor rows; the record's factors stay swapped.
    const Frame flat(3120, 2330, 12, 150, [](std::int32_t x, std::int32_t y) {
        return static_cast<std::uint16_t>(1000 + 500 * (y & 1) + 100 * (x & 1));
    });
    const Frame dark = Constant(3120, 2330, 10, 150);
    const Block black = TwoExposure(dark, dark);
    Block white = WhiteFor(flat);
    ASSERT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(black).Data(), white.Data()), 0);
    // The swap works in place on the caller's white block, so the whole block is compared to show
    // that it is undone before the call returns.
    const std::vector<std::uint32_t> before = white.words;
    std::vector<std::uint16_t> gains(1536 * 466);
    std::vector<std::int16_t> offsets(1536 * 466);
    LumxShadingData record = Record(0, gains, offsets, 1536, 466);
    record.rawfactors[0] = 2.0;
    record.user_rawfactors = 1;
    ASSERT_EQ(context.ComputeShadingData(290, 0, 1, 1, 1, 1, false, false, nullptr, nullptr, white.Data(), 150,
                                         &record),
              0);
    EXPECT_EQ(white.words, before);
    EXPECT_EQ(record.rawfactors[2], 2.0);
    // gain = level × factor × 4096 / sample: the reduced even rows' samples are the odd rows'
    // level (1490) and take its factor; the odd rows take the even level (990) and factor 2.
    EXPECT_EQ(gains[0], 4096);
    EXPECT_EQ(gains[1536], 8192);
}

TEST_F(ShadingDataTest, BinnedShadingRestoresFactorsAndLevels)
{
    const Frame flat(20, 20, 12, 150, [](std::int32_t, std::int32_t y) {
        return static_cast<std::uint16_t>(1000 + 1000 * (y & 1) + 10);
    });
    const Block black = TwoExposure(Constant(20, 20, 10, 150), Constant(20, 20, 10, 150));
    Block white = WhiteFor(flat);
    ASSERT_EQ(context.WhiteShadingFromRawImage(&flat.record, const_cast<Block&>(black).Data(), white.Data()), 0);
    const std::vector<std::uint32_t> before = white.words;
    std::int32_t dimX = 0;
    std::int32_t dimY = 0;
    ASSERT_EQ(context.GetShadingDataSize(0, 1, 1, 3, 1, 3, 20, 20, false, 0, &dimX, &dimY), 0);
    EXPECT_EQ(dimY, 6);
    std::vector<std::uint16_t> gains(20 * 6);
    std::vector<std::int16_t> offsets(20 * 6);
    LumxShadingData record = Record(0, gains, offsets, dimX, dimY);
    // With 0 here the factors come from the white block and not from the record, whose own are all
    // 1. The flag and the factors must read the same after the call as before it.
    record.user_rawfactors = 0;
    ASSERT_EQ(context.ComputeShadingData(0, 1, 1, 3, 1, 3, false, false, nullptr, nullptr, white.Data(), 150, &record),
              0);
    EXPECT_EQ(white.words, before);
    EXPECT_EQ(record.user_rawfactors, 0);
    EXPECT_EQ(record.rawfactors[0], 1.0);
    // Three rows mix two of one parity with one of the other: the levels become 1333 and 1667
    // and the factors 1.25 and 1, so the first binned row (mean 1333) gains 1.25.
    EXPECT_NEAR(gains[0], 5120, 1);
    // Index 20 starts the second binned row, made of source rows 3 to 5. Their mean of 5000 / 3 is
    // cut to 1666 while the level is 1667, so the gain lands just above 4096.
    EXPECT_NEAR(gains[20], 1667 * 4096 / 1666, 1);
}

}  // namespace
}  // namespace vyk::lumbrix
