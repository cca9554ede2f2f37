// The auto exposure through every real layer over the simulated cameras, whose scene is bright
// in proportion to exposure and gain: the single mode from a saturated live image, and the
// continuous mode converging from over- and under-exposed starts, frame by frame and on the
// FireWire camera's live road.
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImg.h"
#include "app/shell/AutoExposureControl.h"
#include "app/shell/AutoExposureSingle.h"
#include "app/util/Histogram.h"
#include "platform/simulation/SceneRenderer.h"
#include "tests/app/shell/SimulatedLiveFixture.h"
#include "tests/app/shell/StillScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
    // Where the continuous mode came to rest: after how many frames, and the value kept.
    struct Rest {
        int after = 0;
        double at = 0;
    };
    // Frames (each brought by `next`, which runs the step on it; false when none came) until
    // `value` has stayed within 1 % for 50 of them, at most 150: the scene's noise may move it by
    // a fraction of a percent. The mode settles within 100 frames and never asks the question.
    Rest Settle(const std::function<double()>& value, const std::function<bool()>& next)
    {
        int frames = 0;
        Rest rest{0, value()};
        while (frames - rest.after < 50 && frames < 150) {
            if (!next()) {
                ADD_FAILURE() << "no frame came: " << logText();
                break;
            }
            ++frames;
            if (std::abs(value() - rest.at) > 0.01 * rest.at) {
                rest = {frames, value()};
            }
        }
        EXPECT_LE(rest.after, 100);
        EXPECT_GE(frames - rest.after, 50);
        EXPECT_TRUE(prompts.empty()) << prompts.front();
        return rest;
    }
};

// An exposure at which the scene's brightest light is far beyond full scale.
constexpr double kGoodExposureMs = vyk::simulation::kSaturationExposureMs * 0.75;

// The single mode stops where the brightest samples just reach the allowed clipped share; a
// drifting, freshly noisy scene would put the live frames after it on either side of that
// share, so the scene stands still and the live frames at the exposure found are the last test
// image again.
TEST_F(AutoExposureRoadTest, TheSingleModeBringsASaturatedImageDown)
{
    UseCamera(true);
    const StillScene still(*cmdProc->GetCamCtrl());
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

// The scene as the simulated USB camera's live window shows it, every fourth pixel, at the
// exposure and gain the command processor last set, as a 24-bit image (12-bit samples, their top
// 8 bits) with that exposure in its record. Frame `number` seeds the noise, so the same run gives
// the same frames.
void RenderLiveFrame(VykCmdProc& cmdProc, std::uint64_t number, VykImg& out)
{
    vyk::simulation::Readout r;
    r.sensorWidth = 2560;
    r.sensorHeight = 1920;
    r.width = 1360 / 4;
    r.height = 1024 / 4;
    r.stepX = r.stepY = 4;
    r.mosaic = vyk::simulation::Mosaic::Rgb;
    r.exposureMs = cmdProc.GetExposure();
    r.gain = {cmdProc.GetGain(), cmdProc.GetGain(), cmdProc.GetGain()};
    r.seed = number;
    std::vector<std::uint16_t> samples(vyk::simulation::SampleCount(r));
    vyk::simulation::RenderScene(r, samples);
    ASSERT_TRUE(out.Create(r.width, r.height, VykImg::kDib24));
    out.exposure.exposureTime = static_cast<std::uint32_t>(std::lround(r.exposureMs * 1000));
    const std::size_t plane = std::size_t(r.width) * std::size_t(r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            std::uint8_t* bgr = out.GetDibPixel(x, y);
            const std::size_t at = std::size_t(y) * std::size_t(r.width) + std::size_t(x);
            for (int c = 0; c < 3; ++c)
                bgr[2 - c] = static_cast<std::uint8_t>(samples[std::size_t(c) * plane + at] >> 4);
        }
}

class GainOnCamera : public AutoExposureRoadTest, public ::testing::WithParamInterface<bool> {};

// The camera's largest gain on a saturated scene: what the camera itself does not take goes to the
// display as a factor above 1, so saturated samples still show as full white (255), as the
// auto exposure's clipped share counts them. A gain part raised to a falling exponent once left
// the FireWire camera's white at 190.
TEST_P(GainOnCamera, TheGainTheCameraDoesNotTakeStillShowsSaturationAsFullWhite)
{
    UseCamera(GetParam());
    cmdProc->SetContinuousAutoExposure(false, true);
    cmdProc->SetExposure(8 * kGoodExposureMs, false);
    ASSERT_TRUE(cmdProc->SetGain(cmdProc->GetCamCtrl()->GetModelRows()));
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    ASSERT_TRUE(WaitFrames(3)) << logText();
    const VykImg* shown = live->imageView.lastShown;
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetDibBits(), nullptr);
    const std::uint8_t* bits = shown->GetDibBits();
    EXPECT_EQ(*std::max_element(bits, bits + shown->GetDibBitsSize()), 255);
    EXPECT_TRUE(prompts.empty()) << prompts.front();
}

INSTANTIATE_TEST_SUITE_P(Cameras, GainOnCamera, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Usb" : "FireWire"; });

class ContinuousOnCamera : public AutoExposureRoadTest, public ::testing::WithParamInterface<bool> {};

// From four times and a quarter of a good exposure, frame by frame: each frame shows the scene
// at the exposure and gain the last step set (through the controller and the simulated camera's
// timing: the USB camera's, and the FireWire camera's, whose limits and gain rules differ), so
// no frame is dropped or exposed with an older setting and the run is the same whatever the
// machine's load. The step finds its exposure and then keeps it.
TEST_P(ContinuousOnCamera, TheContinuousModeConvergesFrameByFrame)
{
    UseCamera(GetParam());
    std::vector<double> settledAt;
    std::uint64_t number = 0;
    for (const double start : {4.0, 0.25}) {
        SCOPED_TRACE("from " + std::to_string(start));
        cmdProc->SetContinuousAutoExposure(true, true);
        cmdProc->ResetContinuousAutoExposure();
        cmdProc->SetExposure(start * kGoodExposureMs, false);
        VykImg frame;
        const Rest rest = Settle([&] { return cmdProc->GetExposure(); },
                                 [&] {
                                     RenderLiveFrame(*cmdProc, ++number, frame);
                                     cmdProc->ContinuousAutoExposureStep(&frame);
                                     return true;
                                 });
        std::printf("[ converge ] from %.2f x: settled after %d frames at %.3f ms\n", start, rest.after, rest.at);
        settledAt.push_back(rest.at);
    }
    // The scene's highlights hold the level below the target: the step rests where the brightest
    // samples reach the allowed clipped share, from above and from below alike. Any exposure in
    // the step's dead band is a resting point: the level band of +-0.005 (over 1 % of the level
    // here) and the 1 % of the keep rule, so the two may lie nearly 3 % apart.
    ASSERT_EQ(settledAt.size(), 2u);
    EXPECT_NEAR(settledAt[0], settledAt[1], 0.03 * settledAt[0]);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ContinuousOnCamera, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Usb" : "FireWire"; });

// The shown picture's mean over all its bytes, 0 to 255.
double ShownMean(const VykImg& shown)
{
    const std::uint8_t* bits = shown.GetDibBits();
    double sum = 0;
    for (std::size_t i = 0; i < shown.GetDibBitsSize(); ++i)
        sum += bits[i];
    return sum / static_cast<double>(shown.GetDibBitsSize());
}

// The FireWire camera as the program starts it, its stored settings applied (among them the
// preferences' gamma), at 20 ms and gain 1: a picture to work with, neither black nor white. The
// reset once gave the camera the darkest gamma, and the live picture's brightest sample was 3.
TEST_F(AutoExposureRoadTest, TheFireWireCameraStartsWithAUsablePicture)
{
    UseCamera(false);
    cmdProc->SetContinuousAutoExposure(false, true);
    cmdProc->ResetSettings(1);
    cmdProc->SetExposure(20.0, false);
    ASSERT_TRUE(cmdProc->SetGain(1.0));
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    ASSERT_TRUE(WaitFrames(3)) << logText();
    const VykImg* shown = live->imageView.lastShown;
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetDibBits(), nullptr);
    EXPECT_GT(ShownMean(*shown), 50.0);
    EXPECT_LT(ShownMean(*shown), 200.0);
}

// The continuous mode on the FireWire camera's live road: every frame through the driver, the
// camera access library and the simulator, the step run on each shown frame. From four times and
// a quarter of a good exposure it finds its exposure and gain and keeps them, and both starts
// rest at the same brightness. The scene stands still, so the frames the road drops under load
// change the path, never where it rests; the step's dead band (the level band of +-0.005 and the
// 1 % keep rule) lets the two rests lie a few percent apart.
TEST_F(AutoExposureRoadTest, TheContinuousModeSettlesOnTheFireWireLiveRoad)
{
    UseCamera(false);
    const StillScene still(*cmdProc->GetCamCtrl());
    cmdProc->ResetSettings(1);
    std::vector<double> settledAt;
    for (const double start : {4.0, 0.25}) {
        SCOPED_TRACE("from " + std::to_string(start));
        // The mode goes on once live runs, as a user ticks it: while live is stopped it stays off.
        cmdProc->SetContinuousAutoExposure(false, true);
        cmdProc->StopLive(true);
        ASSERT_TRUE(cmdProc->SetGain(1.0));
        cmdProc->SetExposure(start * kGoodExposureMs, false);
        ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
        cmdProc->SetContinuousAutoExposure(true, true);
        // The brightness the step sets: exposure x gain, on shown frames.
        const Rest rest =
            Settle([&] { return cmdProc->GetExposure() * cmdProc->GetGain(); }, [&] { return WaitFrames(1); });
        std::printf("[ converge ] FireWire live from %.2f x: settled after %d frames at %.3f ms, gain %.3f\n", start,
                    rest.after, cmdProc->GetExposure(), cmdProc->GetGain());
        settledAt.push_back(rest.at);
    }
    ASSERT_EQ(settledAt.size(), 2u);
    EXPECT_NEAR(settledAt[0], settledAt[1], 0.03 * settledAt[0]);
}

} // namespace
