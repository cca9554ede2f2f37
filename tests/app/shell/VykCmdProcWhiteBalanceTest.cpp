// The command processor's white balance, black level and colour settings over the scripted
// controller, without a camera: the branches off the driver route that no connected camera
// reaches, the sets, the adaptation of the image-based balance and the colour rules.
#include "app/image/VykImg.h"
#include "app/shell/AppMessages.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/ScriptedCamCtrl.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <vector>

namespace {

// The image window's balance side, recorded.
class BalanceWindow : public RecordingReceiver, public BalanceWindowIF {
public:
    BalancePick& WhiteBalancePick() override { return white; }
    BalancePick& BlackBalancePick() override { return black; }
    WinPoint OrientImagePoint(int x, int y) override { return {x, y}; }
    void UpdateColorModeButton() override { ++buttonUpdates; }
    void RefreshToolBarAndImage() override { ++refreshes; }

    BalancePick white;
    BalancePick black;
    int buttonUpdates = 0;
    int refreshes = 0;
};

class CmdProcWhiteBalanceTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        // The tables' parameters are read from their log lines, whatever an earlier test filtered.
        C42Log::GetInstance().SetDetailMask(C42Log::kAllDetailBits);
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        frame.imageWindow = std::make_unique<BalanceWindow>();
        window = static_cast<BalanceWindow*>(frame.imageWindow.get());
        cmdProc->SetCamCtrlMaker([this](VykCmdProc* owner) {
            auto made = std::make_unique<ScriptedCamCtrl>(owner);
            controller = made.get();
            return made;
        });
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
        ASSERT_TRUE(cmdProc->Init());
        cmdProc->BindWindows();
        cmdProc->SetInitialised(true);
        controller->colorCam = true;
        controller->puxSupported = false;
    }
    void TearDown() override
    {
        cmdProc->Exit();
        CmdProcFixture::TearDown();
        SetPromptHandler({});
    }

    // The WM_AWB_DONE messages the image window received so far.
    std::vector<RecordingReceiver::Msg> awbDone()
    {
        QCoreApplication::processEvents();
        std::vector<RecordingReceiver::Msg> done;
        for (const RecordingReceiver::Msg& m : window->received)
            if (m.msg == WM_AWB_DONE)
                done.push_back(m);
        return done;
    }
    // The two values of the last SetLutParam line of `table` in the log; {-9, -9} without one.
    std::array<double, 2> lastLutParams(const std::string& table) const
    {
        const std::string log = logText();
        const std::string key = "type: " + table + ", dVal1=";
        const size_t at = log.rfind(key);
        std::array<double, 2> values{-9, -9};
        if (at != std::string::npos)
            std::sscanf(log.c_str() + at + key.size(), "%lf, dVal2=%lf", &values[0], &values[1]);
        return values;
    }

    BalanceWindow* window = nullptr;
    ScriptedCamCtrl* controller = nullptr;
    std::vector<std::string> prompts;
};

using Triple = std::array<double, 3>;

TEST_F(CmdProcWhiteBalanceTest, TheAdaptationFactorFollowsTheResultCodes)
{
    struct Case {
        std::vector<int> codes;
        std::vector<double> factors;
    };
    const Case cases[] = {
        {{52, 52}, {0.5, 0.5}},     // too bright stays halving
        {{52, 51}, {0.5, 1.5}},     // a 51 after a 52
        {{51, 52}, {2.0, 1 / 1.5}}, // a 52 after a 51
        {{51, 51}, {2.0, 2.0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(cmdProc->StartAwbBright(), 2006) << "no active camera";
        double exposure = cmdProc->GetAwbExposure();
        ASSERT_GT(exposure, 0);
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_FALSE(cmdProc->UpdateAutoWhiteExposureTime(c.codes[i])) << "no capture mode to retry with";
            EXPECT_DOUBLE_EQ(cmdProc->GetAwbAdaptation(), c.factors[i]) << c.codes[0] << " step " << i;
            exposure *= c.factors[i];
            EXPECT_DOUBLE_EQ(cmdProc->GetAwbExposure(), exposure);
        }
    }
    EXPECT_NE(logText().find("UpdateAutoWhiteExposureTime: next exposure time is 10 ms"), std::string::npos);
}

TEST_F(CmdProcWhiteBalanceTest, TheBalanceEndsTooDarkBeyondThreeSecondsOrAtTheSixteenthRetry)
{
    cmdProc->StartAwbBright();
    while (cmdProc->GetAwbExposure() * 2 <= 3000)
        cmdProc->UpdateAutoWhiteExposureTime(51);
    EXPECT_TRUE(awbDone().empty());
    EXPECT_FALSE(cmdProc->UpdateAutoWhiteExposureTime(51));
    auto done = awbDone();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, 0);
    EXPECT_EQ(done[0].lParam, 51);

    // Alternating results keep the exposure low: the retries run out.
    window->received.clear();
    cmdProc->StartAwbBright();
    for (int retry = 1; retry <= 16; ++retry)
        cmdProc->UpdateAutoWhiteExposureTime(retry % 2 ? 52 : 51);
    done = awbDone();
    ASSERT_EQ(done.size(), 1u) << "only the sixteenth retry ends it";
    EXPECT_EQ(done[0].lParam, 51) << "the last code";
}

TEST_F(CmdProcWhiteBalanceTest, StartsFoldTheGainOffTheDriverRouteAndPassTheDriverResultOn)
{
    cmdProc->SetGain(20.0);
    EXPECT_EQ(cmdProc->StartAwbBright(), 2006);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 1);
    EXPECT_DOUBLE_EQ(cmdProc->GetAwbExposure(), 400.0) << "20 ms at gain 20";
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 1.0);
    // A failure ends the phase and gives the gain back.
    EXPECT_TRUE(cmdProc->FinishAutoWhiteBalance(0, 1));
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 20.0);
    // The dark run takes the bright one's exposure ten times, less a millisecond from 3000 ms.
    EXPECT_EQ(cmdProc->StartAwbDark(), 2006);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 2);
    EXPECT_DOUBLE_EQ(cmdProc->GetAwbExposure(), 3999.0);
    EXPECT_TRUE(cmdProc->FinishAutoWhiteBalance(0, 1));

    controller->puxSupported = true;
    EXPECT_EQ(cmdProc->StartAwbBright(), 2001) << "the calibration's own answer: no driver wrapper";
    EXPECT_EQ(cmdProc->GetAwbPhase(), 1);
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 20.0) << "the driver route leaves the gain";
}

TEST_F(CmdProcWhiteBalanceTest, AnImageBasedBalanceThatDoesNotStartOpensNoDialog)
{
    cmdProc->SetGain(2.0);
    EXPECT_FALSE(cmdProc->PerformAutoWhiteBalance());
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 2.0);
    EXPECT_NE(logText().find("VykCmdProc:                   -- PerformAutoWhiteBalance --"), std::string::npos);
}

TEST_F(CmdProcWhiteBalanceTest, StoringReadsTheControllersSetsIntoTheRecord)
{
    struct Case {
        int kind;
        bool shadingData;
        unsigned shadingFlags;
        bool shading; // the shading set is read
        bool normal;  // the normal set is read
    };
    const Case cases[] = {
        {1, false, 0, true, false}, {2, true, 2, false, true}, {3, false, 0, true, true}, {0, true, 2, true, false},
        {0, false, 2, false, true}, {0, true, 0, false, true}, {7, true, 3, true, false},
    };
    const Triple shadingFactors{0.5, 0.6, 0.7};
    const Triple normalFactors{0.8, 0.9, 1.1};
    for (const Case& c : cases) {
        VykPreferences& p = cmdProc->GetPreferences();
        p.whiteBalanceKind1 = {1.5, 1.5, 1.5};
        p.whiteBalanceKind2 = {2.5, 2.5, 2.5};
        p.whiteBalanceFurther.fill(9.0);
        controller->shadingData = c.shadingData;
        controller->shadingFlags = c.shadingFlags;
        controller->SetWhiteBalance(1, false, shadingFactors[0], shadingFactors[1], shadingFactors[2]);
        controller->SetWhiteBalance(2, false, normalFactors[0], normalFactors[1], normalFactors[2]);
        cmdProc->StoreWhiteBalance(c.kind);
        const Triple previousShading{p.whiteBalanceFurther[0], p.whiteBalanceFurther[1], p.whiteBalanceFurther[2]};
        const Triple previousNormal{p.whiteBalanceFurther[3], p.whiteBalanceFurther[4], p.whiteBalanceFurther[5]};
        const auto what = ::testing::Message()
                          << "kind " << c.kind << ", data " << c.shadingData << ", flags " << c.shadingFlags;
        const Triple oldShading{1.5, 1.5, 1.5};
        const Triple oldNormal{2.5, 2.5, 2.5};
        const Triple untouched{9, 9, 9};
        EXPECT_EQ(Triple(p.whiteBalanceKind1), c.shading ? shadingFactors : oldShading) << what;
        EXPECT_EQ(previousShading, c.shading ? oldShading : untouched) << what;
        EXPECT_EQ(Triple(p.whiteBalanceKind2), c.normal ? normalFactors : oldNormal) << what;
        EXPECT_EQ(previousNormal, c.normal ? oldNormal : untouched) << what;
    }
    // Off the driver route the driver set stays as it is.
    cmdProc->GetPreferences().whiteBalance[0] = 0.25;
    EXPECT_EQ(cmdProc->StoreWhiteBalance(14), 0);
    EXPECT_EQ(cmdProc->GetPreferences().whiteBalance[0], 0.25);
}

TEST_F(CmdProcWhiteBalanceTest, ReadingAKindAboveThreeStoresFirst)
{
    controller->shadingData = false;
    controller->SetWhiteBalance(2, false, 0.8, 0.9, 1.1);
    double r = 0, g = 0, b = 0;
    ASSERT_TRUE(cmdProc->GetWhiteBalance(r, g, b, 6));
    EXPECT_EQ((Triple{r, g, b}), (Triple{0.8, 0.9, 1.1})) << "kind 6 reads kind 2";
    EXPECT_EQ(Triple(cmdProc->GetPreferences().whiteBalanceKind2), (Triple{0.8, 0.9, 1.1}));
    // The driver's set is handed out as kind 14 itself, never as the normal set.
    cmdProc->GetPreferences().whiteBalance[0] = 0.3;
    ASSERT_TRUE(cmdProc->GetWhiteBalance(r, g, b, 14));
    EXPECT_EQ(r, 0.3);
}

TEST_F(CmdProcWhiteBalanceTest, ValidityCountsTheZerosOfTheTwoTriples)
{
    struct Case {
        std::array<double, 6> triples;
        bool valid;
        int zeros;
    };
    const Case cases[] = {
        {{1, 1, 1, 0, 1, 0}, true, 2},
        {{0, 0, 0, 1, 1, 1}, false, 0},
        {{1, 1, 1, 0, 0, 0}, false, 3},
        {{0, 1, 0, 1, 1, 1}, true, 0},
    };
    for (const Case& c : cases) {
        cmdProc->GetPreferences().whiteBalanceFurther = c.triples;
        int zeros = -1;
        EXPECT_EQ(cmdProc->IsAutoWhiteBalanceValid(zeros), c.valid);
        EXPECT_EQ(zeros, c.zeros);
    }
}

TEST_F(CmdProcWhiteBalanceTest, ASuccessOffTheDriverRouteGoesIntoTheSetInUseAndRestoresExposureAndGain)
{
    controller->shadingData = true;
    controller->shadingFlags = 2;
    cmdProc->SetGain(4.0);
    cmdProc->StartAwbBright();
    const double factors[3] = {1.2, 1.0, 1.4};
    cmdProc->callback_awbFromImage(0, factors, 77);
    const auto done = awbDone();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, 1);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 1) << "off the driver route the phase ends with the finish";
    EXPECT_EQ(cmdProc->GetAwbResult().quality, 77);
    EXPECT_TRUE(cmdProc->FinishAutoWhiteBalance(done[0].wParam, done[0].lParam));
    EXPECT_EQ(Triple(cmdProc->GetPreferences().whiteBalanceKind1), (Triple{1.2, 1.0, 1.4}));
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 4.0);
    const std::string log = logText();
    EXPECT_NE(log.find("callback_awbFromImage(): result=0, quality=77, iQuality="), std::string::npos);
    EXPECT_NE(log.find("callback_awbFromImage(): balance = 1.200, 1.000, 1.400"), std::string::npos);
}

TEST_F(CmdProcWhiteBalanceTest, ATooBrightResultRetriesOnlyOffTheDriverRoute)
{
    cmdProc->StartAwbBright();
    cmdProc->callback_awbFromImage(52, nullptr, 0);
    const auto done = awbDone();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].lParam, 52);
    // No capture mode to retry with: the balance ends.
    EXPECT_TRUE(cmdProc->FinishAutoWhiteBalance(0, 52));
    EXPECT_DOUBLE_EQ(cmdProc->GetAwbAdaptation(), 0.5);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
}

// The driver reports every step of its search: a direction keeps the balance running (no
// capture of ours is retried), and only the search's end finishes it.
TEST_F(CmdProcWhiteBalanceTest, OnTheDriverRouteADirectionWaitsForTheEndOfTheSearch)
{
    controller->puxSupported = true;
    cmdProc->StartAwbBright();
    ASSERT_EQ(cmdProc->GetAwbPhase(), 1);
    for (const int direction : {51, 52}) {
        cmdProc->callback_awbFromImage(direction, nullptr, 0);
        EXPECT_FALSE(cmdProc->FinishAutoWhiteBalance(0, direction)) << direction;
        EXPECT_EQ(cmdProc->GetAwbPhase(), 1);
    }
    EXPECT_DOUBLE_EQ(cmdProc->GetAwbAdaptation(), 0.0) << "the driver chooses the exposures";
    const double ones[3] = {1.0, 1.0, 1.0};
    cmdProc->callback_awbFromImage(1, ones, 0);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
    const auto done = awbDone();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_TRUE(cmdProc->FinishAutoWhiteBalance(done[2].wParam, done[2].lParam));
}

TEST_F(CmdProcWhiteBalanceTest, TheBlackLevelStretchesTheRangeFromThePickedPoint)
{
    VykImg grey;
    ASSERT_TRUE(grey.CreatePlanes(VykImg::kGreyPlane, 8, 8, 8));
    for (int row = 0; row < 8; ++row)
        std::fill_n(grey.GetGreyRow(row), 8, std::uint8_t{64});
    window->black = {1, 4, 4};
    cmdProc->BlackBalanceFromPoint(grey);
    auto params = lastLutParams("VYK_LUT_RANGE");
    EXPECT_NEAR(params[0], 4.0 / 3, 1e-6) << "level 0.25";
    EXPECT_NEAR(params[1], -1.0 / 3, 1e-6);

    // A level of 1 or more (here a sample the tables cannot map) leaves the table alone.
    VykImg bright;
    ASSERT_TRUE(bright.CreatePlanes(VykImg::kGreyPlane, 9, 8, 8));
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x)
            bright.SetGrey16(x, row, 0xFFFF);
    cmdProc->BlackBalanceFromPoint(bright);
    params = lastLutParams("VYK_LUT_RANGE");
    EXPECT_NEAR(params[0], 4.0 / 3, 1e-6) << "unchanged";
    EXPECT_NE(logText().find("BlackBalanceFromPoint():      ## level "), std::string::npos);
}

TEST_F(CmdProcWhiteBalanceTest, ThePickWaitsForAnImageAndThenEndsEvenWithout)
{
    window->white = {1, 2, 2};
    window->black = {0, 0, 0};
    cmdProc->OnImgForced(0, 1);
    EXPECT_EQ(window->white.state, 2) << "no image: the pick is given up";
    EXPECT_EQ(window->black.state, 0);
}

TEST_F(CmdProcWhiteBalanceTest, TheDriverVariantIsRefusedAboveThree)
{
    ASSERT_TRUE(cmdProc->SetPuxSdkIndex(2, false));
    EXPECT_FALSE(cmdProc->SetPuxSdkIndex(4, false));
    EXPECT_EQ(cmdProc->GetPuxSdkIndex(), 2);
    EXPECT_EQ(cmdProc->GetPreferences().driverColorVariant, 2);
    ASSERT_TRUE(cmdProc->SetPuxSdkIndex(3, true));
    EXPECT_EQ(cmdProc->GetPreferences().driverColorVariant, 2) << "kept";
}

TEST_F(CmdProcWhiteBalanceTest, ThePresetFollowsTheCameraAndSetsTheSaturation)
{
    controller->puxSupported = true;
    cmdProc->GetPreferences().colorPreset = 2;
    cmdProc->SetColorPreset(0, true);
    EXPECT_EQ(cmdProc->GetColorPreset(), 1);
    EXPECT_EQ(cmdProc->GetStoredColorPreset(), 1);
    EXPECT_GT(window->buttonUpdates, 0);

    cmdProc->SetColorPreset(2, false);
    EXPECT_EQ(cmdProc->GetSaturation(), -1.0);
    EXPECT_EQ(cmdProc->GetStoredColorPreset(), 1) << "not stored";
    cmdProc->SetDisplayParam(2, -1.0);
    cmdProc->SetColorPreset(1, true);
    EXPECT_EQ(controller->saturations.back(), -0.99) << "a stored -1 still shows colour";

    controller->colorCam = false;
    cmdProc->SetColorPreset(1, true);
    EXPECT_EQ(cmdProc->GetColorPreset(), 0);
    EXPECT_EQ(cmdProc->GetStoredColorPreset(), 1);

    controller->colorCam = true;
    cmdProc->ToggleGreyDisplay(true);
    EXPECT_EQ(cmdProc->GetColorPreset(), 2);
    EXPECT_EQ(window->refreshes, 1);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(CmdProcWhiteBalanceTest, TheSaturationOffTheDriverRouteIsReported)
{
    EXPECT_FALSE(cmdProc->SetSaturation(3.0));
    EXPECT_EQ(cmdProc->GetSaturation(), 1.0) << "clamped";
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "VykCmdProc::SetSaturation => IsCameraPuxSupported=false???");
}

TEST_F(CmdProcWhiteBalanceTest, TheColorMatrixRequestFollowsTheValueAndTheTriggerMode)
{
    struct Case {
        unsigned value;
        bool explicitRequest;
        unsigned request;
    };
    for (const Case& c : {Case{1, false, 1}, Case{0, false, 0x10}, Case{3, false, 1}, Case{0x100, true, 0x100}}) {
        ASSERT_TRUE(cmdProc->SetColorMatrixMode(c.value, c.explicitRequest));
        EXPECT_EQ(controller->matrixRequests.back(), c.request) << c.value;
    }
    cmdProc->SetTriggerMode(2);
    const size_t asked = controller->matrixRequests.size();
    EXPECT_FALSE(cmdProc->SetColorMatrixMode(1, false));
    EXPECT_EQ(controller->matrixRequests.size(), asked);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "Internal error: Live mode is not supported.");
}

TEST_F(CmdProcWhiteBalanceTest, TheGammaGoesToCameraOrDisplayByModeFamilyAndShading)
{
    struct Case {
        int mode;
        bool usb;
        unsigned shading;
        double camera;
        std::array<double, 2> display;
        bool stored;
    };
    constexpr double third = 1.0 / 3;
    const Case cases[] = {
        {1, true, 2, 0.7, {third, 6}, false}, {3, false, 0, third, {0.7, 3}, true},
        {6, false, 0, third, {0.7, 6}, true}, {0, true, 2, third, {0.7, 6}, true},
        {0, true, 0, 0.7, {third, 6}, true},  {0, false, 2, 0.7, {third, 6}, true},
    };
    for (const Case& c : cases) {
        controller->usbCam = c.usb;
        controller->shadingFlags = c.shading;
        cmdProc->GetPreferences().gamma = 0.45;
        cmdProc->SetGammaMode(c.mode);
        cmdProc->SetGain(3.0);
        cmdProc->SetGain(5.0, true);
        cmdProc->ApplyGamma(0.7);
        const auto what = ::testing::Message() << "mode " << c.mode << ", usb " << c.usb << ", shading " << c.shading;
        EXPECT_NEAR(controller->gammas.back(), c.camera, 1e-9) << what;
        const auto display = lastLutParams("VYK_LUT_GAMMA");
        EXPECT_NEAR(display[0], c.display[0], 1e-6) << what;
        EXPECT_NEAR(display[1], c.display[1], 1e-6) << what;
        EXPECT_EQ(cmdProc->GetGamma(), c.stored ? 0.7 : 0.45) << what;
        EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 3.0) << "the stored gain is applied again";
    }
}

} // namespace
