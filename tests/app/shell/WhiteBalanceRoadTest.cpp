// The white balance through every real layer over the simulated USB camera, whose scene renders
// each channel with its own sensitivity: a pick on the chart's grey field turns it grey, and the
// driver's image-based balance runs behind the modal progress dialog.
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/image/VykImg.h"
#include "app/shell/AppMessages.h"
#include "app/shell/BalanceWindowIF.h"
#include "platform/simulation/SceneRenderer.h"
#include "platform/simulation/SyntheticScene.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace {

// The live image stand-in with the image window's balance side and its WM_AWB_DONE handling.
class BalanceImageView : public LiveImageStandIn, public BalanceWindowIF {
public:
    explicit BalanceImageView(VykCmdProc* cmdProc) : LiveImageStandIn(cmdProc), cmdProc_(cmdProc) {}

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        if (msg != WM_AWB_DONE)
            return LiveImageStandIn::OnAppMessage(msg, wParam, lParam);
        awbDone.push_back(wParam);
        if (white.state == 3 && cmdProc_->FinishAutoWhiteBalance(wParam, lParam))
            white.state = 0;
        return 0;
    }
    BalancePick& WhiteBalancePick() override { return white; }
    BalancePick& BlackBalancePick() override { return black; }
    WinPoint OrientImagePoint(int x, int y) override { return {x, y}; }
    void UpdateColorModeButton() override {}
    void RefreshToolBarAndImage() override {}

    BalancePick white;
    BalancePick black;
    std::vector<intptr_t> awbDone;

private:
    VykCmdProc* cmdProc_;
};

class BalanceFrame : public LiveFrame {
public:
    explicit BalanceFrame(VykCmdProc* cmdProc) : LiveFrame(cmdProc), view(cmdProc) {}
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(const_cast<BalanceImageView*>(&view)); }
    BalanceImageView view;
};

class WhiteBalanceRoadTest : public SimulatedLiveFixture {
protected:
    std::unique_ptr<LiveFrame> MakeFrame() override
    {
        auto made = std::make_unique<BalanceFrame>(cmdProc.get());
        view = &made->view;
        return made;
    }
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
        UseCamera(true);
        cmdProc->SetContinuousAutoExposure(false, true);
        cmdProc->SetExposure(vyk::simulation::kSaturationExposureMs * 0.5, false);
    }
    void TearDown() override
    {
        CDlgAutoWhiteProgress::SetModalRun({});
        SimulatedLiveFixture::TearDown();
    }
    bool WaitFrames(int count)
    {
        const int target = view->shown.load() + count;
        return pumpUntil([&] { return view->shown.load() >= target; }, std::chrono::seconds(60));
    }

    BalanceImageView* view = nullptr;
};

// The simulated USB camera's sensor is 2560 pixels wide; its live image shows the sensor's
// top-left window pixel for pixel.
constexpr int kUsbSensorWidth = 2560;

// The centre of a chart field in the live image; scene coordinates are sensor widths from the
// top-left corner.
WinPoint FieldCentre(const vyk::simulation::ChartPatch& field, int sensorWidth)
{
    return {static_cast<int>((field.left + field.right) / 2 * sensorWidth),
            static_cast<int>((field.top + field.bottom) / 2 * sensorWidth)};
}

// The mean red, green and blue of the inner half of a chart field in a shown 24-bit image.
std::array<double, 3> FieldMeans(const VykImg& image, const vyk::simulation::ChartPatch& field, int sensorWidth)
{
    const WinPoint centre = FieldCentre(field, sensorWidth);
    const double cx = centre.x;
    const double cy = centre.y;
    const double half = (field.right - field.left) / 4 * sensorWidth;
    std::array<double, 3> sums{};
    int count = 0;
    for (int y = static_cast<int>(cy - half); y < static_cast<int>(cy + half); ++y)
        for (int x = static_cast<int>(cx - half); x < static_cast<int>(cx + half); ++x) {
            const std::uint8_t* bgr = image.GetDibPixel(x, y);
            for (int c = 0; c < 3; ++c)
                sums[static_cast<std::size_t>(c)] += bgr[2 - c];
            ++count;
        }
    for (double& sum : sums)
        sum /= std::max(count, 1);
    return sums;
}

double Spread(const std::array<double, 3>& rgb)
{
    const auto [low, high] = std::minmax_element(rgb.begin(), rgb.end());
    return (*high - *low) / *high;
}

TEST_F(WhiteBalanceRoadTest, APickOnTheGreyFieldTurnsItGrey)
{
    const vyk::simulation::ChartPatch& grey = vyk::simulation::ChartPatches()[21];
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    ASSERT_TRUE(WaitFrames(2)) << logText();
    const VykImg* shown = view->lastShown;
    ASSERT_NE(shown, nullptr);
    const int sensorWidth = kUsbSensorWidth;
    const std::array<double, 3> before = FieldMeans(*shown, grey, sensorWidth);
    ASSERT_GT(Spread(before), 0.05) << "the channels' sensitivities tint the field";

    const WinPoint centre = FieldCentre(grey, sensorWidth);
    view->white = {1, centre.x, centre.y};
    ASSERT_TRUE(pumpUntil([&] { return view->white.state == 2; }, std::chrono::seconds(60))) << logText();
    ASSERT_TRUE(WaitFrames(3)) << logText();
    const std::array<double, 3> after = FieldMeans(*view->lastShown, grey, sensorWidth);
    EXPECT_LT(Spread(after), 0.05) << after[0] << ", " << after[1] << ", " << after[2];
    const std::array<double, 3> neutral{1.0, 1.0, 1.0};
    EXPECT_NE(cmdProc->GetPreferences().whiteBalanceKind2, neutral) << "stored with kind 0";
    EXPECT_TRUE(prompts.empty()) << prompts.front();
}

// The driver starts its balance but, over the simulated USB camera, never reports a result:
// the test reports one from a thread of its own, as the driver's callback thread would.
TEST_F(WhiteBalanceRoadTest, TheImageBasedBalanceRunsBehindTheProgressDialog)
{
    bool opened = false;
    bool timerAtOpen = false;
    CDlgAutoWhiteProgress::SetModalRun([&](CDlgAutoWhiteProgress& dialog) {
        opened = true;
        timerAtOpen = dialog.IsTimerRunning();
        const double factors[3] = {1.25, 1.0, 1.5};
        std::thread driver([&] { cmdProc->callback_awbFromImage(0, factors, 87); });
        driver.join();
        pumpUntil([&] { return dialog.IsClosed(); }, std::chrono::seconds(60));
        EXPECT_FALSE(dialog.IsTimerRunning());
        EXPECT_EQ(dialog.Result(), CDlgAutoWhiteProgress::IDOK);
        return dialog.Result();
    });
    view->white.state = 3;
    EXPECT_TRUE(cmdProc->PerformAutoWhiteBalance()) << logText();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(timerAtOpen);
    ASSERT_EQ(view->awbDone.size(), 1u) << logText();
    EXPECT_EQ(view->awbDone[0], 1);
    EXPECT_EQ(view->white.state, 0);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
    EXPECT_NE(logText().find("callback_awbFromImage(): result=0, quality=87, iQuality="), std::string::npos);

    // The factors went to the driver and were read back into the driver set.
    double red = 0, green = 0, blue = 0;
    cmdProc->GetCamCtrl()->GetWhiteBalance(14, red, green, blue);
    const double* stored = cmdProc->GetPreferences().whiteBalance;
    EXPECT_EQ((std::array<double, 3>{stored[0], stored[1], stored[2]}), (std::array<double, 3>{red, green, blue}));
    EXPECT_NEAR(blue / green, 1.5, 0.01);
    EXPECT_NEAR(red / green, 1.25, 0.01);
}

} // namespace
