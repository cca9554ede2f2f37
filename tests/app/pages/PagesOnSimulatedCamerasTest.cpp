// The Exposure and Color pages' rules through every real layer over the simulated cameras: the
// default FireWire camera, one of the binning family with its own exposure rule, and the
// default USB camera.
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/pages/ColorPresenter.h"
#include "app/pages/ExposurePresenter.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// Camera types: the simulators' default FireWire camera (model 20), the FireWire camera of model
// 44 and the default USB camera.
constexpr int kFireWire = 3;
constexpr int kBinningFamily = 14;
constexpr int kUsb = 15;  // and above (the default USB camera is of type 22)

class PagesOnSimulatedCamerasTest : public SimulatedLiveFixture {
protected:
    void SetUp() override
    {
        std::ofstream(temp / "cameras.ini") << "[camera1]\nmodel = 20\nunit = 1\n\n[camera2]\nmodel = 44\nunit = 2\n";
        setenv("VYK_SIM_CONFIG", (temp / "cameras.ini").c_str(), 1);
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    }
    void TearDown() override
    {
        SimulatedLiveFixture::TearDown();
        unsetenv("VYK_SIM_CONFIG");
    }
    // Makes the camera of `type` the active one, live stopped.
    VykCam* Use(int type)
    {
        VykCamCtrl* controller = cmdProc->GetCamCtrl();
        for (int slot = 0; slot < VykCamCtrl::kSlotCount; ++slot)
            if (VykCam* camera = controller->GetCamSlot(slot);
                camera && (type == kUsb ? camera->GetType() >= kUsb : camera->GetType() == type)) {
                EXPECT_TRUE(cmdProc->SelectCamera(slot)) << logText();
                cmdProc->StopLive(true);
                return controller->GetActiveCam();
            }
        ADD_FAILURE() << "no camera of type " << type;
        return nullptr;
    }
};

// A typed time reaches the camera and comes back as the page's time, on the page's scale for
// the camera, with the gain labels of its model and the normalisation box of its route.
TEST_F(PagesOnSimulatedCamerasTest, ExposureTimeScaleGainAndNormalisationByCamera)
{
    const struct {
        int type;
        double maximum;
        bool normalizeEnabled;
    } cases[] = {{kFireWire, 10000, true}, {kBinningFamily, 316.2, true}, {kUsb, 10000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        VykCam* camera = Use(c.type);
        ASSERT_NE(camera, nullptr);
        SCOPED_TRACE(camera->GetType());
        ExposurePresenter page(cmdProc.get());
        page.OnNewData();
        EXPECT_EQ(page.Maximum(), c.maximum);
        EXPECT_GT(page.Minimum(), 0);
        EXPECT_EQ(page.View().normalizeEnabled, c.normalizeEnabled);
        EXPECT_TRUE(page.View().normalizeShown);
        const int rows = cmdProc->GetCamCtrl()->GetModelRows();
        EXPECT_EQ(page.View().maximumGain, rows);

        page.OnTypedExposure(50);
        EXPECT_NEAR(cmdProc->GetExposure(), 50, 0.5);
        EXPECT_NEAR(page.View().exposure, 50, 0.5) << "read back from the camera";
        page.OnTypedExposure(1e6);
        EXPECT_NEAR(page.View().exposure, c.maximum, c.maximum / 100) << "limited to the scale";
    }
}

// The binning family shows a quarter of the camera's time in its binned live modes while the
// time is normalised for binning.
TEST_F(PagesOnSimulatedCamerasTest, TheBinningFamilyShowsAQuarterInBinnedModesWhenNormalised)
{
    VykCam* camera = Use(kBinningFamily);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(cmdProc->SetLiveRes(45)) << logText();
    ASSERT_TRUE(cmdProc->SetExposure(40));
    ExposurePresenter page(cmdProc.get());
    for (int normalised : {0, 1}) {
        SCOPED_TRACE(normalised);
        cmdProc->SetExposureMode(normalised);
        page.OnNewData();
        const double own = camera->GetExposure(false);
        EXPECT_GT(own, 0);
        EXPECT_DOUBLE_EQ(page.View().exposure, normalised ? own / 4 : own);
        EXPECT_EQ(page.View().normalizeChecked, normalised != 0);
    }
}

// Every simulated camera is on the driver route: the colour-temperature list serves it in
// colour display, and a choice there becomes the camera's colour variant.
TEST_F(PagesOnSimulatedCamerasTest, ColourTemperatureListByCamera)
{
    for (int type : {kFireWire, kBinningFamily, kUsb}) {
        SCOPED_TRACE(type);
        ASSERT_NE(Use(type), nullptr);
        cmdProc->SetColorPreset(1, false);
        ColorPresenter page(cmdProc.get());
        page.OnNewData();
        EXPECT_TRUE(page.View().temperatureEnabled);
        page.OnTemperature(2);  // "5000 K"
        EXPECT_EQ(cmdProc->GetPuxSdkIndex(), 3);
        page.OnNewData();
        EXPECT_EQ(page.View().temperatureIndex, 2);
        cmdProc->SetColorPreset(2, false);
        page.OnNewData();
        EXPECT_FALSE(page.View().temperatureEnabled) << "grey display";
    }
}

} // namespace
