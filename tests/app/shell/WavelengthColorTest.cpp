#include "app/shell/FluorChannel.h"
#include "app/shell/WavelengthColors.h"

#include <gtest/gtest.h>

namespace {

TEST(WavelengthColors, TheFixedRowsAreExact)
{
    struct Row {
        int wavelength;
        int red, green, blue;
    } rows[] = {
        {390, 10, 0, 255},  {420, 7, 0, 255},   {440, 0, 3, 255},   {460, 0, 32, 255},  {480, 0, 116, 255},
        {490, 0, 208, 255}, {500, 0, 255, 194}, {510, 0, 255, 136}, {530, 0, 255, 71},  {550, 28, 255, 0},
        {570, 250, 255, 0}, {580, 255, 142, 0}, {600, 255, 47, 0},  {620, 255, 16, 0},  {645, 255, 4, 0},
        {660, 255, 2, 0},   {680, 255, 0, 0},   {690, 255, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wavelength);
        const WavelengthRgb rgb = WavelengthColorTable()[static_cast<std::size_t>(row.wavelength - 390)];
        EXPECT_EQ(rgb.red, row.red);
        EXPECT_EQ(rgb.green, row.green);
        EXPECT_EQ(rgb.blue, row.blue);
    }
    // Between the rows: linear per channel, rounded.
    const WavelengthRgb mid = WavelengthColorTable()[575 - 390];
    EXPECT_EQ(mid.red, 253); // 252.5
    EXPECT_EQ(mid.green, 199); // 198.5
}

TEST(WavelengthColors, ChannelColourFollowsTheWavelength)
{
    struct Case {
        int given;
        bool loaded;
        int wavelength;
        std::uint32_t color;
    } cases[] = {
        {550, false, 550, 0x00FF1C}, {480, false, 480, 0xFF7400}, {385, false, 390, 0x7F0005},
        {691, false, 700, 0x00007F}, {700, false, 700, 0x00007F}, {690, false, 690, 0x0000FF},
        {99, true, 99, 0x808080},    {50, true, 50, 0x808080},    {100, true, 390, 0x7F0005},
        {-5, true, 390, 0x7F0005},   {550, true, 550, 0x00FF1C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        FluorChannel channel;
        channel.m_crColor = 0;
        if (c.loaded)
            channel.ApplyLoadedWavelength(c.given);
        else
            channel.SetWavelength(c.given);
        EXPECT_EQ(channel.m_nWavelength, c.wavelength);
        EXPECT_EQ(channel.m_crColor, c.color);
    }
}

} // namespace
