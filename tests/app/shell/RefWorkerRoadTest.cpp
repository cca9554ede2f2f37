// The reference worker on the simulated USB camera: the gain folded into the exposure for the
// reference, the result posted to the tools page, and gain and exposure given back.
#include "app/shell/AppMessages.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

namespace {

class RefWorkerRoadTest : public SimulatedLiveFixture {
protected:
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    }
    std::vector<StandInReceiver::Msg> Captured() const
    {
        std::vector<StandInReceiver::Msg> got;
        for (const auto& m : live->sheet->toolsPage.received)
            if (m.msg == WM_REFIMG_CAPTURED)
                got.push_back(m);
        return got;
    }
};

TEST_F(RefWorkerRoadTest, TheReferenceRunsAtGainOneAndGivesGainAndExposureBack)
{
    UseCamera(true);
    live->sheet = std::make_unique<CPropertyFunc>();
    live->sheet->toolsPage.Create();
    VykCam* camera = cmdProc->GetCamCtrl()->GetActiveCam();
    ASSERT_TRUE(cmdProc->SetGain(2.0));
    ASSERT_TRUE(cmdProc->SetExposure(10.0));

    ASSERT_TRUE(cmdProc->CaptureRefImage(0));
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 1.0);
    EXPECT_NEAR(camera->GetExposure(false), 20.0, 1e-9);
    ASSERT_TRUE(pumpUntil([&] { return Captured().size() == 1; })) << logText();
    EXPECT_EQ(Captured()[0].wParam, camera->GetLastError()) << "the camera's black reference result";
    cmdProc->ApplyPendingExposure();
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 2.0);
    EXPECT_NEAR(camera->GetExposure(false), 10.0, 1e-9);
    ASSERT_TRUE(pumpUntil([&] { return Captured().size() == 2; }));
    EXPECT_EQ(Captured()[1].wParam, 0);

    ASSERT_TRUE(cmdProc->SetGain(1.0));
    ASSERT_TRUE(pumpUntil([&] { return !cmdProc->IsRefWorkerRunning(); }));
    ASSERT_TRUE(cmdProc->CaptureRefImage(0));
    EXPECT_NEAR(camera->GetExposure(false), 10.0, 1e-9) << "at gain 1 nothing changes";
    ASSERT_TRUE(pumpUntil([&] { return Captured().size() == 3; }));
    cmdProc->AbortRefImage();
    EXPECT_EQ(live->sheet->toolsPage.refState, 2);
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 1.0);
}

}  // namespace
