// The Color page's rules over the command processor: snapping, the keyboard-step memory, what
// each slider applies, the resets, the "Apply" boxes and the colour-temperature list.
#include "app/pages/ColorPresenter.h"
#include "tests/app/pages/PagePresenterFixture.h"

namespace {

using Slider = ColorPresenter::Slider;

class ColorPresenterTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        presenter = std::make_unique<ColorPresenter>(cmdProc.get());
    }
    std::unique_ptr<ColorPresenter> presenter;
};

TEST_F(ColorPresenterTest, DraggingSnapsAroundZeroAndAppliesAtTheEnd)
{
    const struct {
        int dragged;
        int stands;
    } cases[] = {{1, 0}, {-1, 0}, {0, 0}, {2, 2}, {-2, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragged);
        cmdProc->calls.clear();
        EXPECT_EQ(presenter->OnTrack(ColorPresenter::kBrightness, c.dragged), c.stands);
        EXPECT_EQ(presenter->View().texts[ColorPresenter::kBrightness], std::to_string(c.stands));
        EXPECT_TRUE(cmdProc->calls.empty()) << "a drag only shows";
        presenter->OnEndTrack(ColorPresenter::kBrightness, c.dragged);
        EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetDisplayParam(1," + std::to_string(c.stands / 100.0) + ")"});
    }
}

TEST_F(ColorPresenterTest, PageStepsSnapShortOfTenAndKeyboardStepsApplyTheirPosition)
{
    EXPECT_EQ(presenter->OnPageStep(ColorPresenter::kContrast, 5), 0);
    EXPECT_EQ(presenter->OnPageStep(ColorPresenter::kContrast, -9), 0);
    EXPECT_EQ(presenter->OnPageStep(ColorPresenter::kContrast, 10), 10);
    cmdProc->calls.clear();
    // The end after a step takes the remembered position, whatever the slider reads.
    presenter->OnEndTrack(ColorPresenter::kContrast, 33);
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetDisplayParam(0,0.100000)"});
    presenter->OnLineStep(ColorPresenter::kContrast, 1);
    cmdProc->calls.clear();
    presenter->OnEndTrack(ColorPresenter::kContrast, 1);
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetDisplayParam(0,0.010000)"}) << "a key step is not snapped";
}

TEST_F(ColorPresenterTest, SaturationAtTheBottomShowsGrey)
{
    presenter->OnEndTrack(ColorPresenter::kSaturation, -100);
    presenter->OnEndTrack(ColorPresenter::kSaturation, -99);
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"SetDisplayParam(2,-1.000000)", "SetGreyDisplay(1)",
                                                         "SetDisplayParam(2,-0.990000)", "SetGreyDisplay(0)"}));
}

TEST_F(ColorPresenterTest, GammaShowsOneHalfNearItAndAppliesTheExactValue)
{
    presenter->OnTrack(ColorPresenter::kGamma, 47);
    EXPECT_EQ(presenter->View().texts[ColorPresenter::kGamma], "0.50");
    presenter->OnTrack(ColorPresenter::kGamma, 45);
    EXPECT_EQ(presenter->View().texts[ColorPresenter::kGamma], "0.45");
    presenter->OnEndTrack(ColorPresenter::kGamma, 47);
    EXPECT_EQ(presenter->View().texts[ColorPresenter::kGamma], "0.47");
    EXPECT_TRUE(called("SetDisplayParam(3,0.470000)"));
    EXPECT_EQ(presenter->OnPageStep(ColorPresenter::kGamma, 54), 50);
    EXPECT_EQ(presenter->OnPageStep(ColorPresenter::kGamma, 55), 55);
}

TEST_F(ColorPresenterTest, ABalanceSliderKeepsTheOtherTwoComponents)
{
    cmdProc->balance[0] = 10;
    cmdProc->balance[1] = 20;
    cmdProc->balance[2] = 30;
    presenter->OnEndTrack(ColorPresenter::kMagentaGreen, -40);
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetColorBalance(10,-40,30,4)"});
}

TEST_F(ColorPresenterTest, ResetsAndApplyBoxes)
{
    cmdProc->preset = 2;
    presenter->OnTrack(ColorPresenter::kSaturation, -100);
    presenter->OnResetTone();
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"SetDisplayParam(1,0.000000)", "SetDisplayParam(0,0.000000)"}));
    EXPECT_EQ(presenter->View().positions[ColorPresenter::kSaturation], -100) << "grey display keeps its saturation";

    cmdProc->calls.clear();
    presenter->OnResetBalance();
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetColorBalance(0,0,0,3)"});

    cmdProc->preset = 1;
    cmdProc->calls.clear();
    presenter->OnApplyTone(false);
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"SetDisplayParam(1,0.000000)", "SetDisplayParam(0,0.000000)",
                                                         "SetDisplayParam(2,0.000000)"}));
    EXPECT_FALSE(cmdProc->IsToneAdjustOn());
    EXPECT_FALSE(presenter->View().toneEnabled);
    presenter->OnApplyTone(true);
    EXPECT_TRUE(cmdProc->IsToneAdjustOn());
    EXPECT_TRUE(presenter->View().saturationEnabled);
}

TEST_F(ColorPresenterTest, ColourTemperatureOnlyForColourCamerasOnTheDriverRoute)
{
    const struct {
        bool pux;
        int preset;
        bool enabled;
    } cases[] = {{true, 1, true}, {false, 1, false}, {true, 2, false}, {true, 0, false}};
    for (const auto& c : cases) {
        camCtrl->pux = c.pux;
        cmdProc->preset = c.preset;
        presenter->OnNewData();
        EXPECT_EQ(presenter->View().temperatureEnabled, c.enabled) << c.pux << " " << c.preset;
    }
    cmdProc->puxSdkIndex = 2;
    camCtrl->pux = true;
    cmdProc->preset = 1;
    presenter->OnNewData();
    EXPECT_EQ(presenter->View().temperatureIndex, 1);
    presenter->OnTemperature(2);
    EXPECT_TRUE(called("SetPuxSdkIndex(3)")) << "5000 K";
}

} // namespace
