#include "camaccess/processing/ChannelGainMatcher.h"
#include "camaccess/processing/SumSampleGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
    EXPECT_EQ(matcher.GetSize(), 256u);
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

}  // namespace
}  // namespace vyk::lumbrix
