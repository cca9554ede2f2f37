#include "app/image/ImgWndButtons.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/resources/RcTable.h"
#include "app/resources/share/ThemeIcons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

struct Strip {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<std::uint8_t> pixels;
};

Strip LoadStrip(int id)
{
    Strip strip;
    EXPECT_TRUE(ProgramBitmap(id, strip.width, strip.height, strip.bits, strip.pixels)) << id;
    return strip;
}

// Image `index` of a strip of square images holds exactly the rendered icon.
void ExpectIconInStrip(const Strip& strip, int index, const std::uint8_t* icon)
{
    const int side = strip.height;
    for (int y = 0; y < side; ++y) {
        const std::uint8_t* row = strip.pixels.data() + (static_cast<size_t>(y) * strip.width + index * side) * 4;
        ASSERT_EQ(0, std::memcmp(row, icon + static_cast<size_t>(y) * side * 4, static_cast<size_t>(side) * 4))
            << "image " << index << ", row " << y;
    }
}

TEST(ThemeToolbarImagesTest, EveryButtonOfBothToolbarsShowsItsThemeIcon)
{
    // The buttons' images, and those the Annotation, Measure and B/W-RGB buttons switch to.
    std::set<int> images = {12, 21, 22, 23, 24, 25, 26, 27, 40, 41};
    for (const ToolButtonEntry& button : ImgWndButtonTable(false, true))
        if (button.id != 0)
            images.insert(button.image);
    const Strip window = LoadStrip(IDR_IMGWND_TOOLBAR);
    ASSERT_EQ(window.bits, 32);
    ASSERT_EQ(window.height, 16);
    for (const int image : images) {
        const std::uint8_t* icon = RenderedThemeIcon(ThemeIconSlot::ImageWindowTool, image);
        ASSERT_NE(icon, nullptr) << "image " << image << " keeps its drawing";
        ExpectIconInStrip(window, image, icon);
    }

    const Strip control = LoadStrip(IDB_CTRL_TOOLBAR);
    ASSERT_EQ(control.width, 96);
    ASSERT_EQ(control.height, 32);
    for (const int image : {0, 1, 2}) { // Capture, Live, Freeze
        const std::uint8_t* icon = RenderedThemeIcon(ThemeIconSlot::ControlTool, image);
        ASSERT_NE(icon, nullptr) << "control image " << image << " keeps its drawing";
        ExpectIconInStrip(control, image, icon);
    }
}

TEST(ThemeToolbarImagesTest, IconsAreDrawnAndTheDisabledRefreshButtonIsGrey)
{
    for (const RenderedThemeIconPixels& rendered : RenderedThemeIcons()) {
        const ThemeIcon& icon = ThemeIcons()[static_cast<size_t>(rendered.icon)];
        int opaque = 0;
        for (int i = 0; i < icon.size * icon.size; ++i)
            opaque += rendered.bgra[i * 4 + 3] != 0;
        EXPECT_GT(opaque, icon.size * icon.size / 20) << icon.name;
    }
    Strip enabled, disabled;
    ASSERT_TRUE(ProgramBitmap(RcNamedId("REFRESHU"), enabled.width, enabled.height, enabled.bits, enabled.pixels));
    ASSERT_TRUE(ProgramBitmap(RcNamedId("REFRESHX"), disabled.width, disabled.height, disabled.bits, disabled.pixels));
    ASSERT_EQ(enabled.pixels.size(), disabled.pixels.size());
    EXPECT_NE(enabled.pixels, disabled.pixels);
    for (size_t i = 0; i < disabled.pixels.size(); i += 4)
        ASSERT_TRUE(disabled.pixels[i] == disabled.pixels[i + 1] && disabled.pixels[i + 1] == disabled.pixels[i + 2])
            << "pixel " << i / 4;
}

} // namespace
