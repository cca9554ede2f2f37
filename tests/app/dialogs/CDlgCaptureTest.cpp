// The capture progress dialog offscreen: its texts by message, Cancel, and the progress bar.
#include "app/dialogs/CDlgCapture.h"
#include "app/shell/AppMessages.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/support/TempFolder.h"

#include <QProgressBar>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class CDlgCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((temp / "config").string()));
        cmdProc = std::make_unique<ScriptedCmdProc>();
        dialog = std::make_unique<CDlgCapture>(cmdProc.get(), nullptr);
    }
    QProgressBar* bar() const { return dialog->findChild<QProgressBar*>(); }

    vyk::test::TempFolder temp;
    std::unique_ptr<ScriptedCmdProc> cmdProc;
    std::unique_ptr<CDlgCapture> dialog;
};

TEST_F(CDlgCaptureTest, MessagesShowWhatTheCaptureDoes)
{
    const struct {
        unsigned msg;
        const char* text;
    } cases[] = {{WM_CAPTURE_INFO1, "Image capture complete. Processing..."},
                 {WM_CAPTURE_INFO2, "Image capture complete. Processing..."},
                 {WM_COLOR_CHANGED, "Saving image ..."},
                 {WM_CAPTURE_TICK, "Timeout during 'Capture' => 'Capture' terminated."}};
    for (const auto& c : cases) {
        dialog->SetItemText(4049, "before");
        EXPECT_EQ(dialog->OnAppMessage(c.msg, 0, 0), 0);
        EXPECT_EQ(dialog->ItemText(4049), c.text) << c.msg;
    }
}

TEST_F(CDlgCaptureTest, CancelAsksForTheAbortOnceAndWaits)
{
    dialog->reject();
    EXPECT_EQ(dialog->ItemText(4049), "Please wait ...");
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_EQ(std::count(cmdProc->calls.begin(), cmdProc->calls.end(), "AbortCapture"), 1);
}

TEST_F(CDlgCaptureTest, TheBarRunsOverTheWholeTimeAndRestartsOnASecondStart)
{
    dialog->StartProgress(1000);
    dialog->OnTimer();
    dialog->OnTimer();
    EXPECT_EQ(bar()->value(), 500);
    dialog->StartProgress(100000);
    EXPECT_EQ(bar()->value(), 0) << "restarted";
    EXPECT_EQ(bar()->maximum(), 100000) << "beyond 16 bits";
    for (int tick = 0; tick < 400; ++tick)
        dialog->OnTimer();
    EXPECT_EQ(bar()->value(), 100000);
    EXPECT_TRUE(dialog->IsProgressRunning());
    dialog->OnTimer();
    EXPECT_FALSE(dialog->IsProgressRunning()) << "stops at its end";
}

} // namespace
