// The main frame's window offscreen: its layout, keys, tabs, close and minimise handling.
#include "app/dialogs/CDlgCapture.h"
#include "app/dialogs/CDlgInternalSettings.h"
#include "app/image/BitmapResource.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/VykFrame.h"
#include "app/shell/VykTabWnd.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "tests/app/pages/StackImages.h"
#include "tests/app/shell/MainFrameWindow.h"
#include "tests/app/shell/QtWidgetApp.h"
#include "tests/support/TwainNotices.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/support/TempFolder.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class VykFrameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtWidgetApp();
        InstallProgramBitmapLookup();
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return static_cast<int>(kPromptOk);
        });
        cmdProc = std::make_unique<ScriptedCmdProc>();
        cmdProc->StartWorker();
        frame = MakeMainFrame(*cmdProc);
        ASSERT_NE(frame, nullptr);
        creationColumn = frame->ControlColumnWidth();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QTest::qWait(20);
    }
    void TearDown() override
    {
        cmdProc->SetMainFrame(nullptr);
        frame.reset();
        cmdProc.reset();
        SetPromptHandler({});
    }
    bool called(const std::string& call) const
    {
        return std::find(cmdProc->calls.begin(), cmdProc->calls.end(), call) != cmdProc->calls.end();
    }
    CPropertyFunc& sheet() { return *frame->PropertySheet(); }

    vyk::test::TempFolder temp;
    std::unique_ptr<ScriptedCmdProc> cmdProc;
    std::unique_ptr<VykFrame> frame;
    std::vector<std::string> prompts;
    int creationColumn = 0;
};

TEST_F(VykFrameWindowTest, SizeAndControlColumn)
{
    EXPECT_EQ(frame->size(), QSize(922, 551));
    EXPECT_EQ(creationColumn, VykFrame::kControlColumnWidth);
    const int sheetWidth = std::max(sheet().width, 100);
    EXPECT_EQ(frame->ControlColumnWidth(), sheetWidth);
    EXPECT_TRUE(frame->menuWidget() == nullptr);
    EXPECT_NE(frame->StatusBar(), nullptr);

    QTest::keyClick(frame.get(), Qt::Key_F11);
    EXPECT_EQ(frame->ControlColumnWidth(), 0);
    QTest::keyClick(frame.get(), Qt::Key_F11);
    EXPECT_EQ(frame->ControlColumnWidth(), sheetWidth);
}

TEST_F(VykFrameWindowTest, LiveAndCaptureKeys)
{
    QTest::keyClick(frame.get(), Qt::Key_F3);
    EXPECT_TRUE(cmdProc->live);
    QTest::keyClick(frame.get(), Qt::Key_F2);
    EXPECT_TRUE(called("CaptureStart"));
    ASSERT_NE(frame->CaptureDialog(), nullptr);
    EXPECT_EQ(frame->CaptureDialog()->ItemText(4049), "Capturing image ...");
    EXPECT_FALSE(frame->CaptureDialog()->IsItemShown(4050));
    QTest::keyClick(frame.get(), Qt::Key_F3);
    EXPECT_FALSE(cmdProc->live);
}

TEST_F(VykFrameWindowTest, PlusZoomsUnlessAFreeTextEditHasTheFocus)
{
    frame->activateWindow();
    QTest::keyClick(frame.get(), Qt::Key_Plus);
    EXPECT_TRUE(called("ZoomIn"));
    cmdProc->calls.clear();

    frame->ShowPage(0);
    auto* name = sheet().capturePage.Item<QComboBox>(2050);
    ASSERT_NE(name, nullptr);
    QLineEdit* edit = name->lineEdit();
    edit->clear();
    edit->setFocus();
    QTest::qWait(10);
    ASSERT_TRUE(sheet().capturePage.editHasFocus[1]);
    QTest::keyClick(edit, Qt::Key_Plus);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), "+-");
    EXPECT_FALSE(called("ZoomIn"));
    EXPECT_FALSE(called("ZoomOut"));
}

TEST_F(VykFrameWindowTest, KeysOnAPageReachTheFramesShortcutsOfItsTable)
{
    frame->activateWindow();
    auto* slider = frame->TabPane()->TabControl()->findChild<QSlider*>("2004");
    ASSERT_NE(slider, nullptr) << "the Exposure page is shown first";
    slider->setFocus();
    QTest::qWait(10);
    ASSERT_TRUE(slider->hasFocus());
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        sheet().capturePage.editHasFocus[1] = busy;
        ClearStandInCalls();
        cmdProc->calls.clear();
        QTest::keyClick(slider, Qt::Key_F3);
        EXPECT_TRUE(called("StartLive") || called("StopLive")) << "command 32773";
        QTest::keyClick(slider, Qt::Key_Plus);
        EXPECT_EQ(called("ZoomIn"), !busy) << "command 34063 only in table 4113";
    }
    sheet().capturePage.editHasFocus[1] = false;
}

TEST_F(VykFrameWindowTest, TabChangeOpensThePageOrComesBack)
{
    QTabWidget* tabs = frame->TabPane()->TabControl();
    EXPECT_EQ(tabs->currentIndex(), 1) << "the exposure tab first";
    tabs->setCurrentIndex(sheet().TabOfPage(4));
    EXPECT_EQ(frame->Core().CurrentPage(), 4);

    cmdProc->fluorescence = true;
    tabs->setCurrentIndex(sheet().TabOfPage(0));
    EXPECT_EQ(frame->Core().CurrentPage(), 4);
    EXPECT_EQ(tabs->currentIndex(), sheet().TabOfPage(4));
    EXPECT_EQ(prompts, std::vector<std::string>{"Please close fluorescence mode first"});
}

// The right Windows key comes as its own key or, on X11 and Wayland, as Meta with the right
// key's keysym; the left Windows key (Meta with its keysym) is not it.
TEST_F(VykFrameWindowTest, RightWindowsKeyWithControlOpensTheAdditionalSettings)
{
    const struct {
        int key;
        quint32 keysym;
        bool opens;
    } cases[] = {
        {Qt::Key_Super_R, 0, true},
        {Qt::Key_Meta, 0xffec, true},
        {Qt::Key_Meta, 0xffeb, false},
        {Qt::Key_Meta, 0, false},
    };
    for (const auto& c : cases) {
        QString shownSharpness;
        bool opened = false;
        QTimer::singleShot(50, [&] {
            if (auto* dialog = dynamic_cast<CDlgInternalSettings*>(QApplication::activeModalWidget())) {
                opened = true;
                shownSharpness = dialog->Field(2862)->text();
                dialog->reject();
            }
        });
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::ControlModifier, 0, c.keysym, 0);
        QApplication::sendEvent(frame.get(), &press);
        QTest::qWait(100);
        EXPECT_EQ(opened, c.opens) << c.key << " " << c.keysym;
        EXPECT_EQ(shownSharpness, c.opens ? "0" : "");
    }
}

TEST_F(VykFrameWindowTest, CloseByFrameMode)
{
    frame->SetFrameMode(4);
    const std::size_t requests = TwainNoticeCount(vyk::platform::twain::MSG_CLOSEDSREQ);
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(TwainNoticeCount(vyk::platform::twain::MSG_CLOSEDSREQ), requests + 1);
    EXPECT_FALSE(called("Exit"));

    frame->SetFrameMode(1);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(called("Exit"));
}

TEST_F(VykFrameWindowTest, RestoreAfterMinimiseResumesLive)
{
    cmdProc->live = true;
    frame->showMinimized();
    QTest::qWait(20);
    EXPECT_FALSE(cmdProc->live);
    frame->showNormal();
    QTest::qWait(20);
    EXPECT_TRUE(cmdProc->live);
}

TEST_F(VykFrameWindowTest, TheResetMovesTheFrameToItsStoredRectangle)
{
    int* rect = cmdProc->GetPreferences().windowRect;
    rect[0] = 30;
    rect[1] = 40;
    rect[2] = 800;
    rect[3] = 600;
    cmdProc->ResetSettings(0x80);
    EXPECT_EQ(frame->geometry().size(), QSize(800, 600));
    EXPECT_EQ(frame->geometry().topLeft(), QPoint(30, 40));
}

// The caption is drawn into the bitmap of its view (half the window in the split view), centred
// on the view's top line.
TEST_F(VykFrameWindowTest, TheStackCaptionIsDrawnOnlyForAStatusTheFocusStackPageReports)
{
    cmdProc->BindWindows();
    cmdProc->SetStatusTextColor(3);
    CPropertyDeptaris& page = sheet().focusStackPage;
    // The red pixels' bounding rectangle on a view bitmap of 300 x 200 (empty: none).
    const auto draw = [this](int kind) {
        QImage canvas(300, 200, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        cmdProc->DrawStackCaption(&painter, kind);
        painter.end();
        QRect red;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (qRed(canvas.pixel(x, y)) > 128 && qAlpha(canvas.pixel(x, y)) > 128)
                    red |= QRect(x, y, 1, 1);
        return red;
    };
    EXPECT_TRUE(draw(2).isEmpty()) << "no session, no status";
    ASSERT_TRUE(page.Presenter().StartSession());
    for (int seed : {1, 2}) {
        VykImg image;
        ASSERT_TRUE(vyk::test::MakeStackImage(image, VykImg::kDib24, 32, 24, seed));
        ASSERT_TRUE(page.Presenter().Session()->AddImage(image));
    }
    EXPECT_EQ(page.GetStatusTextId(2), 5518);
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const QRect caption = draw(kind);
        ASSERT_FALSE(caption.isEmpty());
        EXPECT_GT(caption.left(), 10);
        EXPECT_LT(caption.right(), 289) << "not cut at the view's edge";
        EXPECT_NEAR(caption.center().x(), (10 + 299) / 2, 3);
        EXPECT_GE(caption.top(), 10);
    }
    EXPECT_TRUE(draw(3).isEmpty());
    page.EndSession();
}

} // namespace
