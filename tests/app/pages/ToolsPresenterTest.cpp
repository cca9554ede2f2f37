// The Tools page's camera-settings group headless over the command processor.
#include "app/pages/ToolsPresenter.h"
#include "tests/app/pages/PagePresenterFixture.h"

namespace {

class ToolsCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool IsCamOpen() const override { return open; }
    bool HasTrigger() const override { return trigger; }
    bool IsScanCam() const override { return scanner; }
    bool open = true;
    bool trigger = false;
    bool scanner = false;
};

class ToolsPresenterTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        camCtrl.reset();
        tools = std::make_unique<ToolsCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = tools.get();
    }
    void TearDown() override
    {
        cmdProc->camCtrl = nullptr;
        tools.reset();
        PagePresenterFixture::TearDown();
    }
    std::unique_ptr<ToolsCamCtrl> tools;
};

TEST_F(ToolsPresenterTest, TheCamerasAbilitiesEnableTheirControls)
{
    ToolsPresenter presenter(cmdProc.get());
    presenter.Refresh();
    EXPECT_FALSE(presenter.coolingEnabled) << "no active camera";
    EXPECT_FALSE(presenter.triggerEnabled);
    EXPECT_FALSE(presenter.scannerEnabled);
    tools->trigger = true;
    tools->scanner = true;
    presenter.Refresh();
    EXPECT_TRUE(presenter.triggerEnabled);
    EXPECT_TRUE(presenter.scannerEnabled);
}

TEST_F(ToolsPresenterTest, IntensityCorrectionTogglesAndIsReadBack)
{
    ToolsPresenter presenter(cmdProc.get());
    presenter.Refresh();
    const bool before = presenter.intensityOn;
    presenter.OnIntensityCorrection();
    EXPECT_NE(presenter.intensityOn, before);
    EXPECT_EQ(cmdProc->IsIntensityCorrectionOn(), presenter.intensityOn);
    presenter.OnCooling();
    EXPECT_FALSE(presenter.coolingOn) << "no camera to cool";
}

} // namespace
