#include "camaccess/processing/ChannelGainMatcher.h"
#include "camaccess/processing/SumSampleGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace vyk::lumbrix {
namespace {

// A 4 × 4 Bayer shot with one level per channel (position 0 even row even column, 1 even row
// odd column, 2 odd row even column, 3 odd row odd column).
template <class Sample>
std::vector<Sample> channelShot(const std::uint32_t (&levels)[4])
{
    std::vector<Sample> shot(16);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            shot[static_cast<std::size_t>(y * 4 + x)] = static_cast<Sample>(levels[(y & 1) * 2 + (x & 1)]);
        }
    }
    return shot;
}

TEST(ChannelGainMatcher, LaterShotsAreScaledToTheFirstPerChannel)
{
    ChannelGainMatcher matcher;
    matcher.Init(4, 4, 12);
    auto first = channelShot<std::uint16_t>({1000, 2000, 2000, 4000});
    const auto reference = first;
    matcher.Apply(first.data());
    EXPECT_EQ(first, reference) << "the first shot is the reference";

    // Green 2 % below, red at 0, blue far below the reference (clipped at the top).
    auto later = channelShot<std::uint16_t>({0, 1960, 1960, 2000});
    later[1] = 1961;  // factor 2000·4 / (1960·3 + 1961), rounded half up per value
    matcher.Apply(later.data());
    const double factor = 8000.0 / (1960.0 * 3 + 1961.0);
    EXPECT_EQ(later[0], 0) << "a channel of zeros stays";
    EXPECT_EQ(later[1], static_cast<std::uint16_t>(std::trunc(1961 * factor + 0.5)));
    EXPECT_EQ(later[3], static_cast<std::uint16_t>(std::trunc(1960 * factor + 0.5)));
    EXPECT_EQ(later[4], 2000) << "the other green channel";
    EXPECT_EQ(later[5], 4000) << "blue doubled";
    auto bright = channelShot<std::uint16_t>({1000, 2000, 2000, 4095});
    bright[15] = 1000;  // blue mean 3326: raised by 4000 / 3326, the 4095s clip
    matcher.Apply(bright.data());
    EXPECT_EQ(bright[5], 4095);
    EXPECT_EQ(matcher.ShotsApplied(), 3);
}

TEST(ChannelGainMatcher, ShotsUpToEightBitsGoThroughAByteTable)
{
    ChannelGainMatcher matcher;
    matcher.Init(4, 4, 8);
    EXPECT_EQ(matcher.GetSize(), 4 * 256u) << "one byte table per channel";
    auto first = channelShot<std::uint8_t>({100, 100, 100, 200});
    matcher.Apply(first.data());
    auto later = channelShot<std::uint8_t>({50, 100, 100, 200});
    matcher.Apply(later.data());
    EXPECT_EQ(later[0], 100);
    EXPECT_EQ(later[5], 200);
    ChannelGainMatcher unusable;
    unusable.Init(4, 4, 17);
    unusable.Apply(later.data());
    EXPECT_EQ(later[0], 100);
}

TEST(SumSampleGrid, CountsEveryStepAndSumsItsSamples)
{
    std::vector<std::uint16_t> image(5 * 3);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint16_t>(i);
    }
    const SampleGridSum odd = SumSampleGrid(image.data(), 10, 2, 1, 0, 5, 3, 2, 2);
    EXPECT_EQ(odd.count, 4);  // columns 1, 3 of rows 0, 2
    EXPECT_EQ(odd.sum, 1 + 3 + 11 + 13);
    EXPECT_EQ(SumSampleGrid(image.data(), 10, 2, 0, 0, 5, 3, 0, -1).count, 15) << "steps below 1 count as 1";
    EXPECT_EQ(SumSampleGrid(image.data(), 10, 2, 4, 0, 2, 3, 1, 1).count, 0) << "an empty range";
}

// The plain form: per channel a strided sum, a table and a strided pass, in channel order.
template <class Sample>
void plainApply(std::vector<Sample>& shot, std::int32_t width, std::int32_t height, std::int32_t bits,
                const double (&reference)[4])
{
    const std::int32_t bytes = static_cast<std::int32_t>(sizeof(Sample));
    const std::uint32_t top = (1u << bits) - 1;
    for (std::int32_t c = 0; c < 4; ++c) {
        const double sum =
            static_cast<double>(SumSampleGrid(shot.data(), width * bytes, bytes, c & 1, c >> 1, width, height, 2, 2).sum);
        if (sum <= 0.0) {
            continue;
        }
        for (std::int32_t y = c >> 1; y < height; y += 2) {
            for (std::int32_t x = c & 1; x < width; x += 2) {
                Sample& v = shot[static_cast<std::size_t>(y * width + x)];
                const double scaled = std::trunc(v * (reference[c] / sum) + 0.5);
                v = v > top ? static_cast<Sample>(top) : static_cast<Sample>(std::min(scaled, double(top)));
            }
        }
    }
}

template <class Sample>
void expectSameAsPlain(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t seed,
                       gravimund::simd::Form form)
{
    std::mt19937 random(seed);
    const std::uint32_t limit = bits == 16 ? 65535u : (2u << bits) - 1;  // samples above the top too
    std::uniform_int_distribution<std::uint32_t> value(0, std::min(limit, sizeof(Sample) == 1 ? 255u : 65535u));
    auto shot = [&] {
        std::vector<Sample> samples(static_cast<std::size_t>(width * height));
        for (auto& v : samples) {
            v = static_cast<Sample>(value(random));
        }
        return samples;
    };
    ChannelGainMatcher matcher;
    matcher.Init(width, height, bits);
    auto first = shot();
    matcher.Apply(first.data(), form);
    const std::int32_t bytes = static_cast<std::int32_t>(sizeof(Sample));
    double reference[4];
    for (std::int32_t c = 0; c < 4; ++c) {
        reference[c] = static_cast<double>(
            SumSampleGrid(first.data(), width * bytes, bytes, c & 1, c >> 1, width, height, 2, 2).sum);
    }
    for (int k = 0; k < 3; ++k) {
        auto fast = shot();
        if (k == 2) {
            for (std::int32_t x = 1; x < width; x += 2) {
                fast[static_cast<std::size_t>(x)] = 0;  // channel 1 black where the image has one row
            }
        }
        auto plain = fast;
        matcher.Apply(fast.data(), form);
        plainApply(plain, width, height, bits, reference);
        ASSERT_EQ(fast, plain) << width << " x " << height << ", " << bits << " bits, shot " << k + 1 << ", form "
                               << static_cast<int>(form);
    }
}

TEST(ChannelGainMatcher, OnePassFormEqualsThePlainChannelPasses)
{
    struct Case {
        std::int32_t width, height, bits;
    };
    // Widths below, at and past the vector steps of 8 and 16 samples.
    for (const Case& c : {Case{1, 1, 12}, Case{1, 5, 12}, Case{7, 1, 12}, Case{13, 9, 12}, Case{64, 3, 16},
                          Case{31, 17, 10}, Case{9, 7, 8}, Case{6, 6, 5}, Case{33, 2, 1}, Case{8, 4, 12},
                          Case{47, 5, 14}, Case{100, 6, 12}, Case{53, 3, 11}}) {
        for (const auto form : {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2}) {
            const auto seed = static_cast<std::uint32_t>(c.width * 131 + c.bits);
            if (c.bits > 8) {
                expectSameAsPlain<std::uint16_t>(c.width, c.height, c.bits, seed, form);
            } else {
                expectSameAsPlain<std::uint8_t>(c.width, c.height, c.bits, seed, form);
            }
        }
    }
}

TEST(SumSampleGrid, ChannelTablesLeaveOtherChannelsOfTheTargetUntouched)
{
    const std::vector<std::uint16_t> image = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 × 3
    std::vector<std::uint16_t> table(65536);
    for (std::size_t v = 0; v < table.size(); ++v) {
        table[v] = static_cast<std::uint16_t>(v * 10);
    }
    std::vector<std::uint16_t> target(9, 0);
    ApplyChannelTable(image.data(), 3, 3, 12, 1, table.data(), target.data());
    EXPECT_EQ(target, (std::vector<std::uint16_t>{0, 20, 0, 0, 0, 0, 0, 80, 0}));
    SampleGridSum sums[4];
    SumBayerChannels(image.data(), 3, 3, 2, sums);
    for (std::int32_t c = 0; c < 4; ++c) {
        const SampleGridSum one = SumSampleGrid(image.data(), 6, 2, c & 1, c >> 1, 3, 3, 2, 2);
        EXPECT_EQ(sums[c].sum, one.sum) << c;
        EXPECT_EQ(sums[c].count, one.count) << c;
    }
}

}  // namespace
}  // namespace vyk::lumbrix
