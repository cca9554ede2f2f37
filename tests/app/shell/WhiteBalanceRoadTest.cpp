// The white balance through every real layer over the simulated USB camera, whose scene renders
// each channel with its own sensitivity: a pick on the chart's grey field turns it grey, and the
// driver's image-based balance runs behind the modal progress dialog.
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/image/VykImg.h"
#include "platform/simulation/SceneRenderer.h"
#include "platform/simulation/SyntheticScene.h"
#include "tests/app/shell/BalanceFrame.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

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

// The driver's own image-based balance over the simulated USB camera calls the command
// processor back on a thread of its own. It reports each step of its exposure search as a
// direction, which keeps the balance running, and ends it with its estimate: the dialog closes
// inside the modal loop and the driver's factors are stored.
TEST_F(WhiteBalanceRoadTest, TheImageBasedBalanceRunsBehindTheProgressDialog)
{
    bool opened = false;
    bool timerAtOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CDlgAutoWhiteProgress*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = true;
        timerAtOpen = dialog->IsTimerRunning();
        pumpUntil([&] { return dialog->IsClosed(); }, std::chrono::seconds(300));
        EXPECT_FALSE(dialog->IsTimerRunning());
    });
    view->white.state = 3;
    EXPECT_TRUE(cmdProc->PerformAutoWhiteBalance()) << logText();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(timerAtOpen);
    const std::string log = logText();
    ASSERT_FALSE(view->awbDone.empty()) << log;
    EXPECT_EQ(view->awbDone.back(), 1) << log;
    EXPECT_EQ(std::count(view->awbDone.begin(), view->awbDone.end(), 0),
              static_cast<std::ptrdiff_t>(view->awbDone.size()) - 1)
        << "the steps before are directions";
    EXPECT_EQ(view->white.state, 0);
    EXPECT_EQ(cmdProc->GetAwbPhase(), 0);
    EXPECT_NE(log.find("callback_awbFromImage(): result=0, quality="), std::string::npos) << log;
    const VykCmdProc::AwbResult result = cmdProc->GetAwbResult();
    const double* stored = cmdProc->GetPreferences().whiteBalance;
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(result.factors[c], 0.0) << c;
        EXPECT_DOUBLE_EQ(stored[c], result.factors[c]) << "stored as the driver set, " << c;
    }
    EXPECT_TRUE(prompts.empty()) << prompts.front();
}

} // namespace
