// The capture progress dialog offscreen: the object outlives its window, its texts by message,
// Cancel, and the progress bar.
#include "app/dialogs/CDlgCapture.h"
#include "app/shell/AppMessages.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Its abort destroys the dialog's window, as the command processor's does.
class AbortingCmdProc : public ScriptedCmdProc {
public:
    int AbortCapture() override
    {
        ScriptedCmdProc::AbortCapture();
        const bool had = dialog && dialog->Window();
        if (dialog)
            dialog->DestroyWindow();
        return had ? 1 : 0;
    }
    CDlgCapture* dialog = nullptr;
};

class CDlgCaptureTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        cmdProc = std::make_unique<AbortingCmdProc>();
        cmdProc->dialog = &dialog;
    }
    void TearDown() override { dialog.DestroyWindow(); }
    QProgressBar* bar() const { return dialog.Window()->findChild<QProgressBar*>("2117"); }
    QString shown() const { return dialog.Window()->findChild<QLabel*>("4049")->text(); }

    std::unique_ptr<AbortingCmdProc> cmdProc;
    CDlgCapture dialog;
};

TEST_F(CDlgCaptureTest, TheMainTextOutlivesTheWindowAndAnEmptyTextIsTheDefault)
{
    EXPECT_EQ(dialog.Text(), "Capturing image ...");
    dialog.SetText("Sending data to TWAIN application ...");
    dialog.Create(nullptr, cmdProc.get());
    EXPECT_EQ(shown(), "Sending data to TWAIN application ...");
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.Window(), nullptr);
    dialog.SetText("");
    EXPECT_EQ(dialog.Text(), "Capturing image ...") << "stored while no window exists";
    dialog.Create(nullptr, cmdProc.get());
    EXPECT_EQ(shown(), "Capturing image ...");
    EXPECT_TRUE(dialog.IsMsgWindow());
}

TEST_F(CDlgCaptureTest, MessagesShowWhatTheCaptureDoes)
{
    dialog.Create(nullptr, cmdProc.get());
    const struct {
        unsigned msg;
        const char* text;
    } cases[] = {{WM_CAPTURE_INFO1, "Image capture complete. Processing..."},
                 {WM_CAPTURE_INFO2, "Image capture complete. Processing..."},
                 {WM_COLOR_CHANGED, "Saving image ..."},
                 {WM_CAPTURE_TICK, "Timeout during 'Capture' => 'Capture' terminated."}};
    for (const auto& c : cases) {
        dialog.SetText("before");
        EXPECT_EQ(dialog.OnAppMessage(c.msg, 0, 0), 0);
        EXPECT_EQ(shown(), c.text) << c.msg;
    }
}

TEST_F(CDlgCaptureTest, CancelAsksForTheAbortOnceWhichDestroysTheWindow)
{
    dialog.Create(nullptr, cmdProc.get());
    dialog.Start(5000);
    QPointer<QDialog> window = dialog.Window();
    window->findChild<QPushButton*>()->click();
    EXPECT_EQ(dialog.Text(), "Please wait ...");
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_EQ(std::count(cmdProc->calls.begin(), cmdProc->calls.end(), "AbortCapture"), 1);
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_FALSE(dialog.IsProgressRunning()) << "the timer goes with the window";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(CDlgCaptureTest, TheBarRunsOverTheWholeTimeAndRestartsOnASecondStart)
{
    dialog.Create(nullptr, cmdProc.get());
    dialog.Start(1000);
    EXPECT_TRUE(dialog.IsItemShown(2117));
    dialog.OnTimer();
    dialog.OnTimer();
    EXPECT_EQ(bar()->value(), 500);
    dialog.Start(100000);
    EXPECT_EQ(bar()->value(), 0) << "restarted";
    EXPECT_EQ(bar()->maximum(), 100000) << "beyond 16 bits";
    for (int tick = 0; tick < 400; ++tick)
        dialog.OnTimer();
    EXPECT_EQ(bar()->value(), 100000);
    EXPECT_TRUE(dialog.IsProgressRunning());
    dialog.OnTimer();
    EXPECT_FALSE(dialog.IsProgressRunning()) << "stops at its end";
}

} // namespace
