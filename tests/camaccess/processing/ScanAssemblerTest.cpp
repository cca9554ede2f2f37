#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ScanAssembler.h"
#include "camaccess/processing/ScanAssemblySlot.h"
#include "camaccess/processing/ScanKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace vyk::lumbrix {
namespace {

constexpr std::uint16_t kUntouched = 0xFFFF;

// A target of three (or one) 16-bit planes, one column and one row larger than the result so
// that writes outside the result area show.
struct Target {
    Target(std::int32_t w, std::int32_t h) : width(w + 1), height(h + 1)
    {
        for (std::size_t p = 0; p < 3; ++p) {
            planes[p].assign(static_cast<std::size_t>(width * height), kUntouched);
            rows[p].Attach(planes[p].data(), width, height, 2);
        }
    }
    Target(Target&&) = default;
    std::uint16_t At(std::size_t plane, std::int32_t x, std::int32_t y) const
    {
        return planes[plane][static_cast<std::size_t>(y * width + x)];
    }
    std::int32_t width, height;
    std::vector<std::uint16_t> planes[3];
    RowTable rows[3];
};

// Shot k's sample (x, y) encodes all three: 1000 k + 10 y + x.
std::vector<std::uint16_t> codedShot(std::int32_t k, std::int32_t width, std::int32_t height)
{
    std::vector<std::uint16_t> shot(static_cast<std::size_t>(width * height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            shot[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint16_t>(1000 * k + 10 * y + x);
        }
    }
    return shot;
}

std::vector<std::uint16_t> flatShot(std::uint16_t value, std::int32_t width, std::int32_t height)
{
    return std::vector<std::uint16_t>(static_cast<std::size_t>(width * height), value);
}

// Sets up and begins an assembly into the target; returns the result size.
void begin(ScanAssembler& assembler, Target& target, std::int32_t w, std::int32_t h)
{
    if (assembler.GetLayout() == ScanAssembler::kColour) {
        ASSERT_EQ(assembler.Begin(target.rows[0], target.rows[1], target.rows[2], w, h), 0);
    } else {
        ASSERT_EQ(assembler.BeginMono(target.rows[0], w, h), 0);
    }
    assembler.ResetCount();
}

struct Window {
    std::int32_t x, y, w, h;
};

// A whole assembly of coded shots without equalizer into a target just larger than the result.
Target assembleCoded(std::int32_t mask, std::int32_t mode, std::int32_t shotWidth, std::int32_t shotHeight,
                     Window window)
{
    ScanAssembler assembler;
    assembler.SetColorMask(mask);
    EXPECT_EQ(assembler.Setup(mode, shotWidth, shotHeight, 14, window.x, window.y, window.w, window.h), 0);
    assembler.SetEqualizer(0, 1.5);
    std::int32_t w = 0, h = 0, channels = 0;
    assembler.GetImageSize(&w, &h, &channels);
    Target target(w, h);
    begin(assembler, target, w, h);
    const std::int32_t n = assembler.GetShotsPerSide();
    for (std::int32_t k = 0; k < n * n; ++k) {
        assembler.AddShot(codedShot(k, shotWidth, shotHeight).data());
    }
    assembler.Finish();
    return target;
}

TEST(ScanAssembler, MonochromeShotsInterleaveOppositeToTheirGridPosition)
{
    const Target target = assembleCoded(0, 1, 5, 4, {1, 1, 3, 2});
    // Order 0: shot k has grid position k; its placement offset is (1 − k / 2, 1 − k % 2).
    EXPECT_EQ(target.At(0, 1, 1), 11) << "the first shot's window corner at (1, 1)";
    EXPECT_EQ(target.At(0, 0, 0), 3011) << "the fourth at (0, 0)";
    EXPECT_EQ(target.At(0, 5, 3), 23) << "the first shot's last window sample";
    EXPECT_EQ(target.At(0, 4, 1), 1013) << "the second shot at offset (1, 0), window column 2";
    EXPECT_EQ(target.At(0, 6, 0), kUntouched);
    EXPECT_EQ(target.At(0, 0, 4), kUntouched);
}

TEST(ScanAssembler, ShotOrdersWalkTheGridDifferently)
{
    struct Case {
        std::int32_t order;  // as the caller counts it, from 1
        std::int32_t firstX, firstY;
    };
    // n = 3: the first shot's window corner lands opposite to its grid position.
    const Case cases[] = {{1, 2, 2}, {2, 0, 0}, {3, 0, 2}, {4, 2, 0}, {5, 2, 2}, {6, 0, 0}, {7, 0, 2}, {8, 2, 0}, {9, 2, 2}};
    for (const Case& c : cases) {
        ScanAssembler assembler;
        assembler.SetColorMask(0);
        ASSERT_EQ(assembler.Setup(2, 2, 2, 12, 0, 0, 2, 2), 0);
        assembler.SetShotOrder(c.order);
        assembler.SetEqualizer(0, 1.5);
        Target target(6, 6);
        begin(assembler, target, 6, 6);
        assembler.AddShot(codedShot(0, 2, 2).data());
        EXPECT_EQ(target.At(0, c.firstX, c.firstY), 0) << "order " << c.order;
        EXPECT_EQ(std::count(target.planes[0].begin(), target.planes[0].end(), 0), 1) << "order " << c.order;
    }
    EXPECT_EQ(ScanShotPosition(3, 1, 4), 3) << "column-wise: the second shot goes one row down";
    EXPECT_EQ(ScanShotPosition(3, 1, 6), 5);
}

TEST(ScanAssembler, ColourCellsLandOnAFinerGridWithEdgesFilledAndGreensMerged)
{
    // RGGB, n = 2, shot 10 × 8, window (1, 1, 8, 6) aligned to (0, 0, 8, 6): result 8 × 6.
    const Target target = assembleCoded(2, 1, 10, 8, {1, 1, 8, 6});
    ASSERT_EQ(target.width, 9);
    // Shot 0 sits at offset (1, 1); red (even, even) cell j, k at (1 + 2j, 1 + 2k).
    EXPECT_EQ(target.At(0, 1, 1), 0);
    EXPECT_EQ(target.At(0, 3, 5), 42) << "shot 0's red sample (2, 4)";
    EXPECT_EQ(target.At(0, 0, 0), 3000) << "shot 3 at offset (0, 0)";
    // Blue (odd, odd) is shifted by half a cell: shot 3's blue (1, 1) at (1, 1), and column 0
    // and row 0 repeat column 1 and row 1.
    EXPECT_EQ(target.At(2, 1, 1), 3011);
    EXPECT_EQ(target.At(2, 0, 1), 3011);
    EXPECT_EQ(target.At(2, 1, 0), 3011);
    EXPECT_EQ(target.At(2, 0, 0), 3011);
    // Green: the mean of the even-row green (odd column) and the odd-row green (even column).
    // At (1, 1) they come from shot 1 (offset (1, 0)) and shot 2 (offset (0, 1)).
    EXPECT_EQ(target.At(1, 1, 1), (1001 + 2010) / 2);
    for (std::size_t p = 0; p < 3; ++p) {
        for (std::int32_t y = 0; y < target.height; ++y) {
            for (std::int32_t x = 0; x < target.width; ++x) {
                const bool inside = x < 8 && y < 6;
                EXPECT_EQ(target.At(p, x, y) == kUntouched, !inside) << p << " " << x << " " << y;
            }
        }
    }
}

TEST(ScanAssembler, RawLayoutIsAFinerMosaicWithItsFirstRowAndColumnFilled)
{
    const Target target = assembleCoded(1, 2, 4, 4, {1, 1, 2, 2});  // GRBG, 3 shots per side
    ASSERT_EQ(target.width, 7);
    EXPECT_EQ(target.At(0, 4, 4), 11) << "shot 0 at offset (4, 4)";
    EXPECT_EQ(target.At(0, 0, 0), 8011) << "shot 8 at offset (0, 0)";
    EXPECT_EQ(target.At(0, 3, 3), 8022);
    EXPECT_EQ(target.At(0, 2, 0), 7011) << "shot 7 at column offset 2";
    EXPECT_EQ(target.At(0, 1, 0), target.At(0, 3, 0));
    EXPECT_EQ(target.At(0, 4, 1), target.At(0, 4, 3));
    EXPECT_EQ(target.At(0, 1, 1), 8022) << "the corner takes sample (3, 3)";
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            EXPECT_NE(target.At(0, x, y), kUntouched) << x << " " << y;
        }
    }
}

TEST(ScanAssembler, EveryResultSampleIsWrittenForEachShotCount)
{
    struct Case {
        std::int32_t mask, mode;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {4, 1}, {3, 3}, {1, 4}, {2, 2}};
    for (const Case& c : cases) {
        ScanAssembler assembler;
        assembler.SetColorMask(c.mask);
        ASSERT_EQ(assembler.Setup(c.mode, 9, 7, 12, 1, 2, 6, 5), 0);
        std::int32_t w = 0, h = 0, channels = 0;
        assembler.GetImageSize(&w, &h, &channels);
        assembler.SetEqualizer(0, 1.5);
        Target target(w, h);
        begin(assembler, target, w, h);
        const std::int32_t n = assembler.GetShotsPerSide();
        for (std::int32_t k = 0; k < n * n; ++k) {
            assembler.AddShot(flatShot(static_cast<std::uint16_t>(100 + k), 9, 7).data());
        }
        assembler.Finish();
        for (std::size_t p = 0; p < static_cast<std::size_t>(channels); ++p) {
            for (std::int32_t y = 0; y < target.height; ++y) {
                for (std::int32_t x = 0; x < target.width; ++x) {
                    const std::uint16_t v = target.At(p, x, y);
                    if (x < w && y < h) {
                        EXPECT_TRUE(v >= 100 && v < 100 + n * n) << c.mask << "/" << c.mode << " " << x << " " << y;
                    } else {
                        EXPECT_EQ(v, kUntouched);
                    }
                }
            }
        }
    }
}

TEST(ScanAssembler, EqualizerRaisesDarkerShotsWhenOutOfRange)
{
    struct Case {
        std::int32_t mode;
        double limit;
        std::uint16_t darker;
        bool outOfRange;
        std::uint16_t result;  // of the darker shot's samples
    };
    const Case cases[] = {
        {2, 0.1, 95, false, 95},    // within 10 %: left as it is
        {2, 0.1, 80, true, 100},    // 20 % below: raised by 400 / 320
        {1, 0.3, 80, false, 100},   // mode 1 equalises within range too
        {0, 1.5, 80, false, 80},    // mode 0 never
        {1, 1.0, 1, false, 100},    // a limit of 1 never reports out of range
        {2, -1.0, 99, true, 100},   // a negative limit counts as 0
    };
    for (const Case& c : cases) {
        ScanAssembler assembler;
        assembler.SetColorMask(0);
        ASSERT_EQ(assembler.Setup(1, 4, 4, 8, 0, 0, 4, 4), 0);
        assembler.SetEqualizer(c.mode == 1, c.limit);
        if (c.mode == 2) {
            ASSERT_EQ(assembler.SetEqualizer(0, c.limit), 2);
        }
        Target target(8, 8);
        begin(assembler, target, 8, 8);
        for (std::int32_t k = 0; k < 4; ++k) {
            assembler.AddShot(flatShot(k == 1 ? c.darker : 100, 4, 4).data());
        }
        EXPECT_EQ(assembler.EqualizerOutOfRange(), c.outOfRange) << c.mode << " " << c.limit;
        assembler.Finish();
        // Shot 1 has grid position 1 and offset (0, 1): row 1, column 0.
        EXPECT_EQ(target.At(0, 0, 1), c.result) << c.mode << " " << c.limit;
        EXPECT_EQ(target.At(0, 1, 1), 100);
    }
}

TEST(ScanAssembler, ColourEqualizerEvensOutEveryChannelAndLimitsToTheBitDepth)
{
    ScanAssembler assembler;
    assembler.SetColorMask(3);
    ASSERT_EQ(assembler.Setup(3, 6, 6, 12, 0, 0, 6, 6), 0);  // n = 4: result 12 × 12
    assembler.SetEqualizer(1, 0.5);
    Target target(12, 12);
    begin(assembler, target, 12, 12);
    for (std::int32_t k = 0; k < 16; ++k) {
        assembler.AddShot(flatShot(k == 5 ? 1000 : 2000, 6, 6).data());
    }
    assembler.Finish();
    for (std::size_t p = 0; p < 3; ++p) {
        for (std::int32_t y = 0; y < 12; ++y) {
            for (std::int32_t x = 0; x < 12; ++x) {
                EXPECT_EQ(target.At(p, x, y), 2000) << p << " " << x << " " << y;
            }
        }
    }

    std::vector<std::uint16_t> table(GainTableEntries(12));
    BuildGainTable(2.0, 12, table);
    EXPECT_EQ(table[1000], 2000);
    EXPECT_EQ(table[3000], 4095);
    BuildGainTable(0.5, 12, table);
    EXPECT_EQ(table[4095], 2047);
    EXPECT_EQ(table[4096], 4095) << "the entry of samples above the bit depth";
    BuildGainTable(std::numeric_limits<double>::infinity(), 12, table);
    EXPECT_EQ(table[0], 0) << "an empty channel's gain leaves its zeros";
    EXPECT_EQ(table[1], 4095);
}

// Both forms beside the plain per-phase loop through BuildGainTable: random samples (some above
// the depth) and gains (some 0, infinite or not a number), odd sizes, every period and offsets.
TEST(ScanAssembler, PhaseGainsEqualThePlainPerPhaseTables)
{
    struct Case {
        std::int32_t width, height, top, left, period, bits;
        bool specials;  // some gains 0, infinite or not a number
    };
    std::mt19937 random(7);
    // Widths from below one vector step to several steps and a tail.
    for (const Case& c :
         {Case{1, 1, 0, 0, 1, 12, false}, Case{61, 5, 0, 0, 1, 12, false}, Case{29, 9, 1, 1, 2, 12, false},
          Case{101, 9, 1, 1, 2, 12, false}, Case{53, 11, 0, 2, 3, 10, true}, Case{150, 4, 0, 2, 3, 10, false},
          Case{57, 7, 3, 0, 4, 12, true}, Case{99, 9, 0, 0, 4, 12, false}, Case{79, 13, 3, 3, 6, 12, true},
          Case{130, 13, 3, 3, 6, 12, false}, Case{11, 5, 0, 0, 5, 16, true}, Case{51, 3, 2, 2, 6, 1, false},
          Case{9, 9, 0, 0, 3, 8, true}, Case{14, 4, 0, 13, 2, 12, false}, Case{49, 2, 0, 0, 1, 16, false},
          Case{97, 3, 0, 0, 1, 8, false}}) {
        std::vector<std::uint16_t> plane(static_cast<std::size_t>(c.width * c.height));
        std::uniform_int_distribution<std::uint32_t> value(0, 65535);
        for (auto& v : plane) {
            v = static_cast<std::uint16_t>(value(random) >> (value(random) & 1 ? 0 : 16 - c.bits));
        }
        std::vector<double> gains(static_cast<std::size_t>(c.period * c.period));
        std::uniform_real_distribution<double> gain(0.3, c.bits == 8 ? 40.0 : 2.5);
        const double special[] = {0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
        for (std::size_t k = 0; k < gains.size(); ++k) {
            gains[k] = c.specials && k % 7 == 5 ? special[k % 3] : gain(random);
        }
        std::vector<std::uint16_t> plain = plane;
        std::vector<std::uint16_t> table(GainTableEntries(c.bits));
        const std::uint32_t top = (1u << c.bits) - 1;
        for (std::int32_t y = c.top; y < c.height; ++y) {
            for (std::int32_t x = c.left; x < c.width; ++x) {
                BuildGainTable(gains[static_cast<std::size_t>(((y - c.top) % c.period) * c.period +
                                                              (x - c.left) % c.period)],
                               c.bits, table);
                std::uint16_t& v = plain[static_cast<std::size_t>(y * c.width + x)];
                v = table[std::min<std::uint32_t>(v, top + 1)];
            }
        }
        for (const auto form : {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2}) {
            std::vector<std::uint16_t> fast = plane;
            std::vector<std::uint16_t*> rows(static_cast<std::size_t>(c.height));
            for (std::int32_t y = 0; y < c.height; ++y) {
                rows[static_cast<std::size_t>(y)] = fast.data() + y * c.width;
            }
            ApplyPhaseGains(form, {rows.data(), c.width, c.height}, c.top, c.left, c.period, c.bits, gains.data());
            EXPECT_EQ(fast, plain) << c.width << " x " << c.height << " period " << c.period << " form "
                                   << static_cast<int>(form);
        }
    }
}

TEST(ScanAssembler, ShotsAfterTheAssemblyEndsAreNotPlaced)
{
    ScanAssembler assembler;
    assembler.SetColorMask(2);
    ASSERT_EQ(assembler.Setup(1, 4, 4, 12, 0, 0, 4, 4), 0);
    Target target(4, 4);
    begin(assembler, target, 4, 4);
    const std::vector<std::uint16_t> shot = flatShot(7, 4, 4);
    for (std::int32_t k = 0; k < 6; ++k) {
        assembler.AddShot(shot.data());  // two too many
    }
    assembler.Finish();
    assembler.FreeWork();
    assembler.AddShot(shot.data());
    assembler.Finish();
    std::int32_t added = 0, needed = 0;
    assembler.GetProgress(&added, &needed);
    EXPECT_EQ(added, 7);
    EXPECT_EQ(needed, 4);
    EXPECT_EQ(target.At(0, 0, 0), 7);
    EXPECT_NE(assembler.Setup(0, 4, 4, 12, 0, 0, 4, 4), 0);
    EXPECT_EQ(assembler.Begin(target.rows[0], target.rows[1], target.rows[2], 5, 5), 1) << "no set-up";
}

TEST(ScanAssembler, ABlackShotGetsNoGain)
{
    double stats[4][4] = {{100, 100, 100, 100}, {0, 0, 0, 0}, {90, 100, 100, 100}, {100, 100, 100, 100}};
    double gains[4][4];
    ComputeScanGains(stats, 4, gains);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(gains[1][c], 1.0) << "channel " << c;
        EXPECT_TRUE(std::isfinite(gains[2][c]));
    }
    EXPECT_GT(gains[2][0], 1.0);
    double mono[4];
    ComputeMonoScanGains(stats, 4, mono);
    EXPECT_EQ(mono[1], 1.0);
    EXPECT_DOUBLE_EQ(mono[2], 400.0 / 390.0);

    // A colour 2 × 2 scan with the second shot black: the others keep their level, it stays black.
    ScanAssembler assembler;
    assembler.SetColorMask(2);
    ASSERT_EQ(assembler.Setup(1, 4, 4, 12, 0, 0, 4, 4), 0);
    assembler.SetEqualizer(1, 0.5);
    Target target(4, 4);
    begin(assembler, target, 4, 4);
    for (std::int32_t k = 0; k < 4; ++k) {
        assembler.AddShot(flatShot(k == 1 ? 0 : 1000, 4, 4).data());
    }
    assembler.Finish();
    EXPECT_EQ(target.At(0, 1, 1), 1000) << "shot 0's red";
    EXPECT_EQ(target.At(0, 0, 1), 0) << "shot 1's red";
}

TEST(ScanAssembler, RawEqualizerTakesItsStatisticsInTheWindowsParity)
{
    // Samples by their shot parity; shot 4 has its (even column, even row) samples 10 % darker.
    auto shot = [](bool darker) {
        std::vector<std::uint16_t> samples(8 * 6);
        for (std::int32_t y = 0; y < 6; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                static constexpr std::uint16_t kLevels[4] = {1000, 2000, 3000, 1500};
                const int parity = (y & 1) * 2 + (x & 1);
                samples[static_cast<std::size_t>(y * 8 + x)] =
                    parity == 0 && darker ? 900 : kLevels[parity];
            }
        }
        return samples;
    };
    ScanAssembler assembler;
    assembler.SetColorMask(2);
    ASSERT_EQ(assembler.Setup(2, 8, 6, 12, 1, 0, 6, 6), 0);  // raw, odd window column
    ASSERT_EQ(assembler.GetLayout(), ScanAssembler::kRaw);
    assembler.SetEqualizer(1, 0.5);
    Target target(18, 18);
    begin(assembler, target, 18, 18);
    for (std::int32_t k = 0; k < 9; ++k) {
        assembler.AddShot(shot(k == 4).data());
    }
    assembler.Finish();
    // The dark channel's spread raises every other channel by e; its dark samples reach 1000.
    const double e = 9000.0 / 8900.0;
    const double levels[4] = {1000.0, 2000.0 * e, 3000.0 * e, 1500.0 * e};
    for (std::int32_t y = 0; y < 18; ++y) {
        for (std::int32_t x = 0; x < 18; ++x) {
            const double v = target.At(0, x, y);
            const bool near = std::any_of(std::begin(levels), std::end(levels),
                                          [&](double level) { return std::abs(v - level) <= 0.01 * level; });
            EXPECT_TRUE(near) << x << " " << y << ": " << v;
        }
    }
}

TEST(ScanAssemblySlot, ReleaseFreesTheSlotAndKeepsTheTag)
{
    ScanAssemblySlot slot;
    slot.key = 0x1234;
    slot.assembler.SetColorMask(0);
    ASSERT_EQ(slot.assembler.Setup(1, 2, 2, 12, 0, 0, 2, 2), 0);
    slot.assembler.SetShotOrder(1);
    EXPECT_EQ(slot.assembler.ShotOrder(), 0);
    slot.assembler.SetTag(1);
    std::vector<std::uint16_t> plane(16);
    slot.grey.Attach(plane.data(), 4, 4, 2);
    ASSERT_EQ(slot.assembler.BeginMono(slot.grey, 4, 4), 0);
    slot.Release();
    EXPECT_EQ(slot.key, 0);
    EXPECT_EQ(slot.grey.Rows(), 0);
    EXPECT_EQ(slot.assembler.GetTag(), 1);
    slot.assembler.AddShot(plane.data());
    EXPECT_EQ(plane[0], 0) << "a released assembly places nothing";
}

}  // namespace
}  // namespace vyk::lumbrix
