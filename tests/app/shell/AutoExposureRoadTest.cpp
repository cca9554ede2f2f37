// The auto exposure through every real layer over the simulated cameras, whose scene is bright
// in proportion to exposure and gain: the single mode from a saturated live image, and the
// continuous mode converging from over- and under-exposed starts.
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImg.h"
#include "app/shell/AutoExposureControl.h"
#include "app/shell/AutoExposureSingle.h"
#include "app/util/Histogram.h"
#include "platform/simulation/SceneRenderer.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <cmath>
#include <vector>

namespace {

class AutoExposureRoadTest : public SimulatedLiveFixture {
protected:
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    }
    // Waits for `count` further shown frames.
    bool WaitFrames(int count)
    {
        const int target = live->imageView.shown.load() + count;
        return pumpUntil([&] { return live->imageView.shown.load() >= target; }, std::chrono::seconds(60));
    }
};

// An exposure at which the scene's brightest light is far beyond full scale.
constexpr double kGoodExposureMs = vyk::simulation::kSaturationExposureMs * 0.75;

TEST_F(AutoExposureRoadTest, TheSingleModeBringsASaturatedImageDown)
{
    UseCamera(true);
    cmdProc->SetContinuousAutoExposure(false, true);
    cmdProc->SetExposure(8 * kGoodExposureMs, false);
    const unsigned shading = cmdProc->GetShadingFlags();
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    ASSERT_TRUE(WaitFrames(2)) << logText();

    EXPECT_TRUE(cmdProc->AutoExposure()) << logText();
    EXPECT_FALSE(cmdProc->IsAutoExposureRunning());
    const std::string log = logText();
    EXPECT_NE(log.find(" => ok (iVal="), std::string::npos) << log;
    EXPECT_NE(log.find("Ende (Success: 1 / Counter: "), std::string::npos);
    EXPECT_NE(log.find("AutoExposure():               live restarted"), std::string::npos);
    EXPECT_LT(cmdProc->GetExposure(), 8 * kGoodExposureMs);
    EXPECT_EQ(cmdProc->GetShadingFlags(), shading);
    EXPECT_EQ(live->liveViewStarts, 1) << "the main frame starts live again";
    EXPECT_TRUE(prompts.empty()) << prompts.front();

    // The live images at the exposure found are as good as the last test image.
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    ASSERT_TRUE(WaitFrames(3)) << logText();
    const VykImg* shown = live->imageView.lastShown;
    ASSERT_NE(shown, nullptr);
    std::vector<std::uint16_t> samples;
    ASSERT_TRUE(TakeAeSamples(*shown, MakeAeGrid(shown->GetWidth(), shown->GetHeight(), nullptr), samples));
    Histogram histogram;
    const AeSingleResult result = EvaluateAeSamples(samples, 0, histogram, 1.0);
    EXPECT_LE(result.clipped, result.allowed);
    EXPECT_GE(result.level, result.goodLevel - 5) << "noise moves the level a little";
}

} // namespace
