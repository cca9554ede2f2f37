// The control panel's rules without its widgets: the focus value, the Live/Freeze button and
// the picture layout.
#include "app/image/VykImg.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/CtrlPanelRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A grey DIB whose first `split` rows have `top` and the others `bottom`.
void FillGrey(VykImg& image, int size, int split, int top, int bottom)
{
    ASSERT_TRUE(image.Create(size, size, VykImg::kDib24));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = image.GetDibPixel(x, y);
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(y < split ? top : bottom);
        }
}

TEST(CtrlFocusRecordTest, HalfAndHalfImage)
{
    VykImg detail;
    FillGrey(detail, 64, 32, 100, 124);
    CtrlFocusRecord record;
    record.source = &detail;
    const std::optional<int> indicator = record.Evaluate();
    ASSERT_TRUE(indicator);
    EXPECT_EQ(record.last.upper, 124);
    EXPECT_EQ(record.last.lower, 100);
    EXPECT_GT(record.last.deviation, 12.0);
    EXPECT_LT(record.last.deviation, 12.01);
    EXPECT_NEAR(record.value, 0.5406, 0.00005);
    EXPECT_EQ(*indicator, 54);
}

TEST(CtrlFocusRecordTest, UniformSharpAndMissingImages)
{
    VykImg image;
    CtrlFocusRecord record;
    record.source = &image;
    EXPECT_FALSE(record.Evaluate()) << "an empty image";
    record.source = nullptr;
    EXPECT_FALSE(record.Evaluate());

    FillGrey(image, 16, 8, 80, 80);
    record.source = &image;
    EXPECT_EQ(record.Evaluate(), 0);
    FillGrey(image, 16, 8, 20, 220);
    EXPECT_EQ(record.Evaluate(), 100);
}

TEST(FocusMeasureTest, DeviationOfSevenAndAHalf)
{
    // Samples 0 and 15 in equal numbers: deviation 7.5 x sqrt(n / (n - 1)), just above 7.5.
    Histogram histogram;
    histogram.Init(256, Histogram::kSamples8);
    std::vector<std::uint8_t> samples(100000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 ? 15 : 0;
    histogram.Compute(samples.data(), static_cast<int>(samples.size()));
    const FocusMeasure m = MeasureFocus(histogram);
    EXPECT_NEAR(m.value, 0.375, 0.0001);
    EXPECT_EQ(static_cast<int>(m.value * 100), 37);
}

TEST(LiveButtonTest, UpdatePassFollowsTheLiveState)
{
    LiveButton button;
    SetLiveButton(button, true, true);
    EXPECT_EQ(button.command, kCmdFreeze);
    EXPECT_EQ(button.image, 2);
    EXPECT_EQ(button.textId, IDS_BUTTON_FREEZE);

    LiveButtonInputs in{true, true, false, 0};
    UpdateLiveButtonState(button, in);
    EXPECT_EQ(button.command, kCmdFreeze);

    // Live stopped from outside: the next pass turns the button back into Live.
    in.live = false;
    UpdateLiveButtonState(button, in);
    EXPECT_EQ(button.command, kCmdLive);
    EXPECT_EQ(button.image, 1);
    EXPECT_TRUE(button.enabled);

    const struct {
        bool camReady, capturing;
        unsigned record;
        bool enabled;
    } rules[] = {{true, true, 0, false}, {false, false, 0, false}, {true, false, 2, false}, {true, false, 0, true}};
    for (const auto& r : rules) {
        UpdateLiveButtonState(button, {false, r.camReady, r.capturing, r.record});
        EXPECT_EQ(button.enabled, r.enabled);
    }
    SetLiveButton(button, false, true);
    EXPECT_EQ(button.textId, IDS_BUTTON_LIVE);

    // Live that started while the camera was not ready yet: a later pass enables its Freeze.
    UpdateLiveButtonState(button, {true, false, false, 0});
    EXPECT_EQ(button.command, kCmdFreeze);
    EXPECT_FALSE(button.enabled);
    UpdateLiveButtonState(button, {true, true, false, 0});
    EXPECT_EQ(button.command, kCmdFreeze);
    EXPECT_TRUE(button.enabled) << "live can be frozen";
}

TEST(CtrlLayoutTest, OffsetsAndUnits)
{
    EXPECT_EQ(PictureShift(275, 212), 27);
    EXPECT_EQ(PictureShift(212, 212), -4);
    EXPECT_EQ(SeparatorWidth(278, 44), 63);
    const DialogUnits units{5, 11};
    EXPECT_EQ(units.X(170), 212);
    EXPECT_EQ(units.Y(135), 185);
}

} // namespace
