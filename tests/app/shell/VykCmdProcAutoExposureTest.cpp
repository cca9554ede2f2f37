// The command processor's side of the auto exposure without a camera: the user's question after
// repeated failures, the region mode and the image window's auto-exposure tool.
#include "app/image/VykImg.h"
#include "app/shell/AutoExposureWindowIF.h"
#include "tests/app/shell/RecordingAeWindow.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <algorithm>
#include <cstring>

namespace {

using AeWindow = RecordingAeWindow;

class CmdProcAutoExposureTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        frame.imageWindow = std::make_unique<AeWindow>();
        window = static_cast<AeWindow*>(frame.imageWindow.get());
        ASSERT_TRUE(cmdProc->Init());
        cmdProc->BindWindows();
        // Exit ends the camera layer only after the initialisation.
        cmdProc->SetInitialised(true);
        // A dark frame that a 300 ms exposure at the (only) gain cannot lift.
        ASSERT_TRUE(dark.Create(64, 64, VykImg::kDib24));
        std::memset(dark.GetDibBits(), 10, dark.GetDibBitsSize());
        dark.exposure.exposureTime = 300000;
    }
    void TearDown() override
    {
        SetPromptHandler({});
        cmdProc->Exit();
        CmdProcFixture::TearDown();
    }

    AeWindow* window = nullptr;
    VykImg dark;
};

// Frames keep arriving while the question is open: the step does not run for them, so the
// question is asked once and the sums stay as they were.
TEST_F(CmdProcAutoExposureTest, TheQuestionIsAskedOnceAndCancelSwitchesTheContinuousModeOff)
{
    cmdProc->SetContinuousAutoExposure(true, true);
    int questions = 0;
    int framesWhileOpen = 0;
    SetPromptHandler([&](const PromptRequest& request) {
        ++questions;
        EXPECT_EQ(request.buttons, PromptButtons::RetryCancel);
        EXPECT_NE(request.text.find('\n'), std::string::npos);
        const AeState before = cmdProc->GetAutoExposureState();
        for (int i = 0; i < 4; ++i, ++framesWhileOpen)
            cmdProc->ContinuousAutoExposureStep(&dark);
        EXPECT_EQ(cmdProc->GetAutoExposureState().current, before.current);
        EXPECT_EQ(cmdProc->GetAutoExposureState().excessSum, before.excessSum);
        return int(kPromptCancel);
    });
    for (int i = 0; i < 12; ++i)
        cmdProc->ContinuousAutoExposureStep(&dark);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(framesWhileOpen, 4);
    EXPECT_FALSE(cmdProc->GetAutoExposureFlags() & 1) << "switched off";
    // Stored: a restart of live restores the saved modes, and continuous stays off.
    cmdProc->SetAutoExposureLive(false, false);
    cmdProc->SetAutoExposureLive(true, true);
    EXPECT_FALSE(cmdProc->IsAutoExposureAllowed());
}

TEST_F(CmdProcAutoExposureTest, RetryClearsTheFailuresAndKeepsTheContinuousModeOn)
{
    cmdProc->SetContinuousAutoExposure(true, true);
    int questions = 0;
    SetPromptHandler([&](const PromptRequest&) {
        ++questions;
        return int(kPromptRetry);
    });
    for (int i = 0; i < 12; ++i)
        cmdProc->ContinuousAutoExposureStep(&dark);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(cmdProc->GetAutoExposureState().failures, 0);
    EXPECT_TRUE(cmdProc->IsAutoExposureAllowed());
}

TEST_F(CmdProcAutoExposureTest, TheRegionModeSwitchesTheContinuousModeOff)
{
    cmdProc->SetContinuousAutoExposure(true, true);
    ASSERT_TRUE(cmdProc->IsAutoExposureAllowed());
    cmdProc->SetAutoExposureRoi(2);
    EXPECT_EQ(cmdProc->GetAutoExposureRoi(), 2);
    EXPECT_FALSE(cmdProc->IsAutoExposureAllowed());
    cmdProc->SetAutoExposureLive(false, false);
    cmdProc->SetAutoExposureLive(true, true);
    EXPECT_FALSE(cmdProc->IsAutoExposureAllowed()) << "the change is stored";
    cmdProc->SetAutoExposureRoi(0);
    EXPECT_EQ(cmdProc->GetAutoExposureRoi(), 0);
}

// The Exposure page shows the preferences record's word, so a stored switch lands there and a
// suspension (store false) does not.
TEST_F(CmdProcAutoExposureTest, TheStoredChoiceIsThePreferencesWordThePageShows)
{
    cmdProc->SetContinuousAutoExposure(true, true);
    EXPECT_EQ(cmdProc->GetPreferences().autoExposureMode & 1, 1);
    cmdProc->SetContinuousAutoExposure(false, true);
    EXPECT_EQ(cmdProc->GetPreferences().autoExposureMode & 1, 0) << "the user switched it off";
    cmdProc->SetContinuousAutoExposure(true, false);
    EXPECT_TRUE(cmdProc->IsAutoExposureAllowed());
    EXPECT_EQ(cmdProc->GetPreferences().autoExposureMode & 1, 0) << "not stored";
    cmdProc->SetAutoExposureLive(false, false);
    cmdProc->SetAutoExposureLive(true, true);
    EXPECT_FALSE(cmdProc->IsAutoExposureAllowed()) << "a restart restores the stored choice";
}

TEST_F(CmdProcAutoExposureTest, TheRegionToolIsTheImageWindowsToolSeven)
{
    cmdProc->EnterAutoExposureRoiMode();
    EXPECT_EQ(window->tool, 7);
    EXPECT_EQ(window->repaints, 1);
}

// Leaving the image-region mode while its tool is on switches the tool off and keeps the
// window's rectangle, which a region command's request later restores.
TEST_F(CmdProcAutoExposureTest, TheImageRegionRectangleIsKeptAndRestored)
{
    ASSERT_TRUE(cmdProc->GetImg(2)->Create(200, 100, VykImg::kDib24));
    window->tool = AutoExposureWindowIF::kImageRegionTool;
    window->regionRect = {50, 20, 150, 80};
    cmdProc->SetImageRegionAutoExposure(false, false);
    EXPECT_EQ(window->tool, 0);
    cmdProc->SetRegionAutoExposure(true, false);
    ASSERT_TRUE(cmdProc->IsRegionAutoExposureOn());
    cmdProc->RequestAutoExposureRegion(true, true);
    ASSERT_TRUE(dark.Create(64, 64, VykImg::kDib24));
    cmdProc->ContinuousAutoExposureStep(&dark);
    EXPECT_EQ(window->restored, (std::array<double, 4>{0.2, 0.25, 0.8, 0.75}));
    EXPECT_EQ(window->tool, AutoExposureWindowIF::kImageRegionTool);
    window->restored = {};
    cmdProc->ContinuousAutoExposureStep(&dark);
    EXPECT_EQ(window->restored, (std::array<double, 4>{})) << "one-shot";
}

} // namespace
