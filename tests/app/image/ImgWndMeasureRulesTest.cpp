#include "app/image/ImgWndMeasureRules.h"

#include "app/image/ImgWndView.h"

#include <gtest/gtest.h>

namespace {

using namespace ImgWndBits;

TEST(ImgWndMeasureRulesTest, TheModeButtonsNeedAnImageAndTheSelectButtonAMeasuringOverlay)
{
    const auto with = [](auto change) {
        MeasureButtonState s;
        s.imageOrLive = true;
        s.activeOverlay = true;
        s.measuring = true;
        change(s);
        return s;
    };
    const std::uint32_t modes = kAnnotation | kMeasure | kScale;
    const struct {
        const char* name;
        MeasureButtonState state;
        std::uint32_t enabled;
    } cases[] = {
        {"measuring", with([](MeasureButtonState&) {}), modes | kSelect},
        {"no image", with([](MeasureButtonState& s) { s.imageOrLive = false; }), 0},
        {"detail shown", with([](MeasureButtonState& s) { s.detailShown = true; }), 0},
        {"crop mode", with([](MeasureButtonState& s) { s.cropMode = true; }), 0},
        {"focus stacking", with([](MeasureButtonState& s) { s.focusStack = true; }), 0},
        {"page not created", with([](MeasureButtonState& s) { s.pageAbsentOrCreated = false; }), 0},
        {"calibration open", with([](MeasureButtonState& s) { s.calibrationOpen = true; }), modes},
        {"no active overlay", with([](MeasureButtonState& s) { s.activeOverlay = false; }), modes},
        {"not measuring", with([](MeasureButtonState& s) { s.measuring = false; }), modes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasureCommandsEnabled(c.state), c.enabled) << c.name;
    EXPECT_EQ(MeasureCommandBits(), modes | kSelect);

    MeasureButtonState selecting = with([](MeasureButtonState& s) { s.selecting = true; });
    EXPECT_TRUE(SelectShapesChecked(selecting));
    selecting.measuring = false;
    EXPECT_FALSE(SelectShapesChecked(selecting)) << "selecting while nothing is measured";
}

} // namespace
