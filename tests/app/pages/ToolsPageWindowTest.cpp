// The Tools page on Qt Widgets, offscreen: it hosts the shading reference dialog modeless, takes
// its window down on the dialog's closing messages and hands the reference worker's result to
// it; its shading and profile lists show what their presenters answer.
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/StringLookup.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

class CaptureCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool IsColorLiveMode(int) const override { return true; }
};

// The reference worker is not started: the test delivers its result.
class CaptureCmdProc : public PageCmdProc {
public:
    bool CaptureRefImage(int kind) override
    {
        calls.push_back("CaptureRefImage(" + std::to_string(kind) + ")");
        return true;
    }
};

class ToolsPageWindowTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<CaptureCmdProc>();
        camCtrl.reset();
        captureCtrl = std::make_unique<CaptureCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = captureCtrl.get();
        sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        sheet->Create(host.get());
        sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(4));
        ASSERT_NE(tools().Window(), nullptr);
    }
    void TearDown() override
    {
        sheet.reset();
        cmdProc->camCtrl = nullptr;
        captureCtrl.reset();
        PagePresenterFixture::TearDown();
    }
    CPropertyExtras& tools() { return sheet->toolsPage; }
    QWidget* shadingWindow() { return tools().ShadingDialog().Window(); }
    QPushButton* shadingButton(const char* id) { return shadingWindow()->findChild<QPushButton*>(id); }
    void openShading()
    {
        tools().Item<QPushButton>(2084)->click();
        ASSERT_NE(shadingWindow(), nullptr);
    }

    std::unique_ptr<CaptureCamCtrl> captureCtrl;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::unique_ptr<CPropertyFunc> sheet;
};

TEST_F(ToolsPageWindowTest, CalibrateOpensOneModelessShadingDialogThatItsCloseTakesDown)
{
    openShading();
    QWidget* window = shadingWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    tools().Item<QPushButton>(2084)->click();
    EXPECT_EQ(shadingWindow(), window) << "one window at a time";

    for (const char* button : {"2", "1"}) {
        SCOPED_TRACE(button);
        shadingButton(button)->click();
        processEventsUntil([&] { return shadingWindow() == nullptr; });
        EXPECT_EQ(shadingWindow(), nullptr) << "Cancel and OK post their message, the page destroys the window";
        openShading();
    }
}

TEST_F(ToolsPageWindowTest, TheWorkersResultReachesTheOpenShadingDialog)
{
    openShading();
    shadingButton("4043")->click();
    shadingButton("1")->click();
    ASSERT_EQ(tools().ShadingDialog().Presenter().State(), kShadingBlackRunning);
    EXPECT_TRUE(called("CaptureRefImage(0)"));

    VykMsgHub::Post(VykMsgTarget(&tools()), WM_REFIMG_CAPTURED, 1012, 0);
    processEventsUntil([&] { return tools().ShadingDialog().Presenter().State() != kShadingBlackRunning; });
    EXPECT_EQ(tools().ShadingDialog().Presenter().State(), kShadingBlackFailed) << "the camera holds no reference";
    EXPECT_TRUE(shadingWindow()->findChild<QLabel*>("2303")->text().contains(QString::fromStdString(LoadAppString(845))));
}

TEST_F(ToolsPageWindowTest, ListsShowThePresentersEntries)
{
    auto* black = tools().Item<QComboBox>(2299);
    ASSERT_EQ(black->count(), 1);
    EXPECT_EQ(black->itemText(0), "<void>");
    EXPECT_EQ(black->currentIndex(), 0);
    auto* profiles = tools().Item<QComboBox>(2297);
    ASSERT_GE(profiles->count(), 2);
    EXPECT_EQ(profiles->itemText(0), "<myLast>");
    EXPECT_EQ(profiles->itemText(profiles->count() - 1), "<default>");
}

} // namespace
