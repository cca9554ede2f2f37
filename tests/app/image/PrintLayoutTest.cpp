#include "app/image/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    const char* what;
    PrintPage page;
    PrintOptions options;
    int bitmapW, bitmapH;
    // width, height, left, top, footer, x, y, drawn width, drawn height, footer line
    int expected[10];
};

PrintOptions Options(bool fit, int scale, bool centred, bool stamp = true, bool name = false)
{
    PrintOptions o;
    o.fitToPage = fit;
    o.scale = scale;
    o.centred = centred;
    o.timeStamp = stamp;
    o.fileName = name;
    return o;
}

constexpr PrintPage kA4{210, 297, 300, 300};

TEST(PrintLayout, PlacesThePictureInsideTheMarginsAboveTheFooter)
{
    const LayoutCase cases[] = {
        // A tall bitmap fitted to the page is limited by the height less the footer.
        {"fit, centred, tall", kA4, Options(true, 100, true), 1000, 4000,
         {2185, 3094, 177, 177, 65, 891, 145, 757, 3029, 3217}},
        {"half size, top-left", kA4, Options(false, 50, false), 1000, 4000,
         {2185, 3094, 177, 177, 65, 177, 177, 500, 2000, 3217}},
        // A wide bitmap fitted takes the whole width.
        {"fit, wide", kA4, Options(true, 100, false), 2000, 1000, {2185, 3094, 177, 177, 65, 177, 177, 2185, 1092, 3217}},
        // Without time stamp and file name there is no footer.
        {"no footer", kA4, Options(true, 100, true, false, false), 1000, 4000,
         {2185, 3094, 177, 177, 0, 883, 177, 773, 3094, 3282}},
        {"file name only", kA4, Options(false, 100, false, false, true), 10, 10,
         {2185, 3094, 177, 177, 65, 177, 177, 10, 10, 3217}},
        // Every vertical length follows the vertical resolution.
        {"dpi 300 x 600", PrintPage{210, 297, 300, 600}, Options(false, 100, false), 100, 100,
         {2185, 6188, 177, 354, 130, 177, 354, 100, 100, 6435}},
    };
    for (const LayoutCase& c : cases) {
        const PrintPlacement p = PlaceOnPage(c.page, c.options, c.bitmapW, c.bitmapH);
        const int got[10] = {p.width, p.height, p.left, p.top, p.footer, p.x, p.y, p.drawWidth, p.drawHeight,
                             p.footerLineY};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.what << ", value " << i;
    }
}

TEST(PrintLayout, SettingsRoundTripThroughThePreferences)
{
    const std::array<std::int32_t, 10> stored = {50, 0, 1, 0, 1, 0, 5, 6, 7, 8};
    const PrintOptions o = PrintOptions::FromPreferences(stored);
    EXPECT_EQ(o.scale, 50);
    EXPECT_FALSE(o.fitToPage);
    EXPECT_TRUE(o.centred);
    EXPECT_EQ(o.bottom, 8);
    EXPECT_EQ(o.ToPreferences(), stored);
    EXPECT_EQ(PrintOptions().ToPreferences(), (std::array<std::int32_t, 10>{100, 1, 1, 1, 1, 1, 15, 10, 15, 20}));
}

} // namespace
