// The control panel and the status bar inside the main frame, offscreen, over the command
// processor with its operations still to be built scripted.
#include "app/image/BitmapResource.h"
#include "app/image/VykImg.h"
#include "app/image/VykNaviWnd.h"
#include "app/image/VykPgsFocusCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CSmallComboBox.h"
#include "app/shell/VykCtrlToolBar.h"
#include "app/shell/VykCtrlWnd.h"
#include "app/shell/VykDtlWnd.h"
#include "app/shell/VykFrame.h"
#include "app/shell/VykStatusBarView.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/MainFrameWindow.h"
#include "tests/app/shell/QtWidgetApp.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/support/TempFolder.h"

#include <QFontMetrics>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CtrlPanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtWidgetApp();
        InstallProgramBitmapLookup();
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        SetPromptHandler([](const PromptRequest&) { return static_cast<int>(kPromptOk); });
        cmdProc = std::make_unique<ScriptedCmdProc>();
        cmdProc->StartWorker();
        frame = MakeMainFrame(*cmdProc);
        ASSERT_NE(frame, nullptr);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QTest::qWait(20);
        cmdProc->BindWindows();
        view = frame->CtrlWnd();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        cmdProc->SetMainFrame(nullptr);
        frame.reset();
        cmdProc.reset();
        SetPromptHandler({});
        SetBitmapLookup({});
    }

    vyk::test::TempFolder temp;
    std::unique_ptr<ScriptedCmdProc> cmdProc;
    std::unique_ptr<VykFrame> frame;
    VykCtrlWnd* view = nullptr;
};

TEST_F(CtrlPanelWindowTest, LayoutAndModes)
{
    EXPECT_EQ(view->height(), VykCtrlWnd::kHeight);
    EXPECT_EQ(view->ToolBar()->width(), view->width() + 3);
    // The picture area is centred in the view.
    EXPECT_EQ(view->NaviWindow()->x(), view->DetailWindow()->x());
    EXPECT_NEAR(view->NaviWindow()->x() + view->NaviWindow()->width() / 2, view->width() / 2, 4);
    EXPECT_GT(view->FocusIndicator()->x(), view->DetailWindow()->geometry().right());
    // Binding again keeps the places.
    const QPoint navi = view->NaviWindow()->pos();
    cmdProc->BindWindows();
    EXPECT_EQ(view->NaviWindow()->pos(), navi);

    EXPECT_EQ(view->GetMode(), VykCtrlWnd::kNaviPlaceholder);
    EXPECT_TRUE(view->NaviWindow()->isVisible());
    EXPECT_FALSE(view->DetailWindow()->isVisible());
    view->SetMode(VykCtrlWnd::kDetail);
    EXPECT_TRUE(view->DetailWindow()->isVisible());
    EXPECT_TRUE(view->FocusIndicator()->isVisible());
    EXPECT_TRUE(view->RefreshButton()->isVisible());
    EXPECT_FALSE(view->NaviWindow()->isVisible());
    view->SetMode(7);
    EXPECT_EQ(view->GetMode(), VykCtrlWnd::kDetail);
    view->SetMode(VykCtrlWnd::kNaviImage);
    EXPECT_FALSE(view->FocusIndicator()->isVisible());
    EXPECT_EQ(view->FocusIndicator()->Current(), 0.0);
}

TEST_F(CtrlPanelWindowTest, LiveAndFreezeButton)
{
    QAction* live = view->ToolBar()->LiveAction();
    cmdProc->camReady = true;
    cmdProc->live = true;
    view->UpdateLiveButton();
    EXPECT_EQ(live->data().toInt(), kCmdFreeze);
    EXPECT_EQ(live->text(), "Freeze");
    EXPECT_TRUE(live->isEnabled());
    EXPECT_EQ(view->ToolBar()->CaptureAction()->text(), "Capture");

    // Live stops from outside: the next update pass turns the button into Live.
    cmdProc->live = false;
    view->UpdateButtons();
    EXPECT_EQ(view->LiveButtonState().command, kCmdLive);
    EXPECT_EQ(view->LiveButtonState().image, 1);
    cmdProc->capturing = true;
    view->UpdateButtons();
    EXPECT_FALSE(live->isEnabled());
    cmdProc->capturing = false;
    view->UpdateButtons();
    EXPECT_TRUE(live->isEnabled());

    // The button runs the frame's live command, then the pass shows Freeze.
    live->trigger();
    EXPECT_TRUE(cmdProc->live);
    EXPECT_EQ(view->LiveButtonState().command, kCmdFreeze);
    live->trigger();
    EXPECT_FALSE(cmdProc->live);
}

TEST_F(CtrlPanelWindowTest, FocusValueOfEachDetailImage)
{
    VykImg* detail = cmdProc->GetImg(3);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->Create(64, 64, VykImg::kDib24));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = detail->GetDibPixel(x, y);
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x < 32 ? 100 : 124);
        }
    view->SetMode(VykCtrlWnd::kDetail);
    ASSERT_EQ(cmdProc->GetFreeBufferCount(), 3);
    cmdProc->TakeBuffer();
    view->OnAppMessage(WM_UPDATE_PREVIEW, 0, 0);
    EXPECT_EQ(view->FocusIndicator()->LastValue(), 54);
    EXPECT_NEAR(view->FocusRecord().value, 0.5406, 0.00005);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);

    // An invalid detail image leaves the indicator and still hands the buffer back.
    detail->FreeBitmap();
    cmdProc->TakeBuffer();
    view->OnAppMessage(WM_UPDATE_PREVIEW, 0, 0);
    EXPECT_EQ(view->FocusIndicator()->LastValue(), 54);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
}

TEST_F(CtrlPanelWindowTest, FocusIndicatorMedianAndPeak)
{
    VykPgsFocusCtrl indicator;
    indicator.SetRange(0, 100);
    for (int v = 0; v <= 100; v += 10)
        indicator.AddValue(v);
    EXPECT_DOUBLE_EQ(indicator.Current(), 0.5);
    EXPECT_TRUE(indicator.IsHolding());
    indicator.AddValue(500);
    EXPECT_EQ(indicator.LastValue(), 100);
    indicator.AddValue(-5);
    EXPECT_EQ(indicator.LastValue(), 0);
    indicator.Reset();
    EXPECT_EQ(indicator.Peak(), 0.0);
    EXPECT_FALSE(indicator.IsHolding());
}

TEST_F(CtrlPanelWindowTest, StatusBarPanesAndLists)
{
    VykStatusBarView* bar = frame->StatusBar();
    EXPECT_EQ(cmdProc->GetStatusBar(), bar);
    // The list pane holds its three lists; the text panes are as wide as their widest texts in
    // the bar's font, so none is cut.
    EXPECT_EQ(bar->PaneLabel(VykStatusBar::kListPane)->sizeHint().width(), 320);
    for (int pane = VykStatusBar::kInfoPane; pane < VykStatusBar::kPaneCount; ++pane) {
        const QFontMetrics metrics(bar->PaneLabel(pane)->font());
        for (const std::string& text : bar->PaneSamples(pane))
            EXPECT_GT(bar->PaneLabel(pane)->sizeHint().width(), metrics.horizontalAdvance(QString::fromStdString(text)))
                << pane << ": " << text;
    }
    EXPECT_GE(bar->PaneLabel(VykStatusBar::kMessagePane)->sizeHint().width(),
              QFontMetrics(bar->font()).horizontalAdvance("Ready"));
    // The frame's update pass (on a timer, here run at once) fills the fps pane: nothing shown yet.
    frame->UpdateStatusPanes();
    EXPECT_EQ(bar->LabelText(VykStatusBar::kFpsPane), "No image");
    for (int id = 1; id <= 3; ++id) {
        CSmallComboBox* combo = bar->Combo(id);
        EXPECT_EQ(combo->parentWidget(), bar->PaneLabel(VykStatusBar::kListPane));
        EXPECT_EQ(combo->geometry(), QRect((id - 1) * 110, 0, 100, 18));
    }
    bar->FillProfileCombo();
    EXPECT_EQ(bar->Combo(2)->count(), 1);
    EXPECT_EQ(bar->Combo(2)->itemText(0), " ---");
    EXPECT_FALSE(bar->Combo(2)->isEnabled());
    EXPECT_EQ(bar->Combo(1)->itemText(0), "<myLast>");

    // The window of the pixel information: the position and colour panes.
    bar->SetPosText(3, 4);
    EXPECT_EQ(bar->LabelText(VykStatusBar::kPosPane), " x=3, y=4");
    cmdProc->SetLogInfoShown(true);
    bar->SetInfoText("(Image 1 Ok)");
    EXPECT_EQ(bar->LabelText(VykStatusBar::kInfoPane), "(Image 1 Ok)");
    cmdProc->SetLogInfoShown(false);
    EXPECT_EQ(bar->LabelText(VykStatusBar::kInfoPane), "");
}

} // namespace
