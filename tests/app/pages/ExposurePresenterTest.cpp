// The Exposure page's rules over the command processor: the fifth rule of continuous auto
// exposure, auto exposure outside live, the capture-time warning, gain and binning controls.
#include "app/pages/ExposurePresenter.h"
#include "app/shell/VykPreferences.h"
#include "app/util/TimeTexts.h"
#include "tests/app/pages/PagePresenterFixture.h"

namespace {

class ExposurePresenterTest : public PagePresenterFixture {
protected:
    ExposurePresenter& presenter()
    {
        if (!presenter_)
            presenter_ = std::make_unique<ExposurePresenter>(cmdProc.get());
        return *presenter_;
    }
    std::unique_ptr<ExposurePresenter> presenter_;
};

TEST_F(ExposurePresenterTest, AChangeAboveAFifthSwitchesContinuousAutoExposureOff)
{
    const struct {
        double typed;
        bool switchesOff;
    } cases[] = {{121, true}, {120, false}, {80, false}, {79, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        cmdProc->exposure = 100;
        cmdProc->continuous = true;
        cmdProc->calls.clear();
        presenter().OnTypedExposure(c.typed);
        EXPECT_EQ(called("SetContinuousAutoExposure(0)"), c.switchesOff);
        EXPECT_EQ(cmdProc->exposure, c.typed);
    }
}

TEST_F(ExposurePresenterTest, TypedTimesAreLimitedToTheScale)
{
    camCtrl->camType = 0;
    presenter().OnNewData();
    presenter().OnTypedExposure(20000);
    EXPECT_EQ(cmdProc->exposure, 10000);
    presenter().OnTypedExposure(0.01);
    EXPECT_EQ(cmdProc->exposure, camCtrl->minimum);
}

TEST_F(ExposurePresenterTest, AutoExposureOnceOnlyInLive)
{
    cmdProc->live = false;
    EXPECT_FALSE(presenter().OnAutoExposureOnce());
    EXPECT_EQ(prompts, std::vector<std::string>{"Only possible in Live mode"});
    EXPECT_FALSE(called("AutoExposure"));
    cmdProc->live = true;
    EXPECT_TRUE(presenter().OnAutoExposureOnce());
    EXPECT_TRUE(called("AutoExposure"));
}

TEST_F(ExposurePresenterTest, UseRoiWithoutContinuousAutoExposureChangesNothing)
{
    cmdProc->GetPreferences().autoExposureMode = 0;
    presenter().OnNewData();
    presenter().OnUseRoi();
    EXPECT_FALSE(called("SetRegionAutoExposure(1)"));
    EXPECT_FALSE(presenter().View().useRoi) << "the box goes back";
    cmdProc->continuous = true;
    presenter().OnUseRoi();
    EXPECT_TRUE(called("SetRegionAutoExposure(1)"));
}

TEST_F(ExposurePresenterTest, CaptureTimeAboveTheLimitWarnsOnceUntilItFitsAgain)
{
    camCtrl->timeLimit = 100000;
    cmdProc->referenceExposure = 10;
    cmdProc->captureExposure = 150000;
    presenter().OnNewData();
    std::string limit;
    FormatDuration(100000, limit, 0);
    const std::string warning = "Exposure time for 'Capture' exceeded.\n(Will be reduced to: " + limit + ")";
    EXPECT_EQ(prompts, std::vector<std::string>{warning});
    std::string shown;
    FormatDuration(100000, shown, 2);
    EXPECT_TRUE(presenter().View().captureLineShown);
    EXPECT_EQ(presenter().View().captureLine, "(Real exposure time for capture: " + shown + ")");
    presenter().OnNewData();
    EXPECT_EQ(prompts.size(), 1u) << "once";

    cmdProc->captureExposure = 5000;
    presenter().OnNewData();
    cmdProc->captureExposure = 150000;
    presenter().OnNewData();
    EXPECT_EQ(prompts.size(), 2u) << "again after it fitted";

    cmdProc->captureExposure = cmdProc->referenceExposure;
    presenter().OnNewData();
    EXPECT_FALSE(presenter().View().captureLineShown);
}

TEST_F(ExposurePresenterTest, GainLabelsKindAndTheSmallestGain)
{
    const struct {
        int maximum;
        int middle;
        int top;
    } cases[] = {{27, 14, 27}, {16, 8, 16}, {20, 9, 18}};
    for (const auto& c : cases) {
        camCtrl->maximumGain = c.maximum;
        presenter().OnNewData();
        EXPECT_EQ(presenter().View().gainMiddleLabel, c.middle) << c.maximum;
        EXPECT_EQ(presenter().View().gainMaximumLabel, c.top) << c.maximum;
    }
    const char* kinds[] = {"", "(analog)", "(digital)", "(analog + digital)", ""};
    for (int kind = 0; kind <= 4; ++kind) {
        cmdProc->gainKind = kind;
        presenter().OnNewData();
        EXPECT_EQ(presenter().View().gainKindText, kinds[kind]) << kind;
    }
    presenter().SetGainValue(0);
    EXPECT_TRUE(called("SetGain(1)"));
    EXPECT_EQ(presenter().View().gainText, "1.0");
}

TEST_F(ExposurePresenterTest, BinningNormalisationBoxByCamera)
{
    camCtrl->usb = true;
    camCtrl->pux = true;
    presenter().OnNewData();
    EXPECT_TRUE(presenter().View().normalizeChecked);
    EXPECT_FALSE(presenter().View().normalizeEnabled);
    EXPECT_TRUE(presenter().View().normalizeShown);
    camCtrl->pux = false;
    cmdProc->exposureMode = 0;
    camCtrl->camType = 13;
    presenter().OnNewData();
    EXPECT_FALSE(presenter().View().normalizeChecked);
    EXPECT_TRUE(presenter().View().normalizeEnabled);
    EXPECT_FALSE(presenter().View().normalizeShown);
}

TEST_F(ExposurePresenterTest, ScaleAndLabelsFollowTheCameraType)
{
    camCtrl->camType = 15;
    cmdProc->language = 1;
    presenter().OnNewData();
    EXPECT_EQ(presenter().Maximum(), 65);
    presenter().OnLinear();
    EXPECT_EQ(cmdProc->scale, 0);
    using Labels = std::array<std::string, 5>;
    EXPECT_EQ(presenter().View().scaleLabels, (Labels{"Min.", "16", "33", "49", "65"}));
    presenter().OnLogarithmic();
    EXPECT_EQ(presenter().View().scaleLabels, (Labels{"Min.", "2,8", "8", "23", "65"}));
    presenter().OnExposureTrack(40);
    EXPECT_DOUBLE_EQ(presenter().View().exposure, 65);
    EXPECT_EQ(cmdProc->exposure, 100) << "a drag only shows";
    presenter().OnExposureEnd(40);
    EXPECT_EQ(cmdProc->exposure, 65);
}

TEST_F(ExposurePresenterTest, NothingReloadsWithoutImageWindow)
{
    cmdProc->imageWindow = false;
    camCtrl->maximumGain = 27;
    presenter().OnNewData();
    EXPECT_EQ(presenter().View().gainMaximumLabel, 18);
}

} // namespace
