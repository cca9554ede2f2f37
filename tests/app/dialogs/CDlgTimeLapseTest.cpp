// The time-lapse window offscreen: the countdown and count texts by message, and Cancel, which
// asks for the abort and leaves the closing to the frame.
#include "app/dialogs/CDlgTimeLapse.h"
#include "app/shell/AppMessages.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class CDlgTimeLapseTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        cmdProc = std::make_unique<ScriptedCmdProc>();
        dialog = std::make_unique<CDlgTimeLapse>(cmdProc.get(), nullptr);
    }

    std::unique_ptr<ScriptedCmdProc> cmdProc;
    std::unique_ptr<CDlgTimeLapse> dialog;
};

TEST(CDlgTimeLapseCountdownTest, TheSecondLineEndsWithTheUnitOfTheLargestPart)
{
    const struct {
        long long seconds;
        const char* end;
    } cases[] = {{600, "10:00 min"}, {3600, "1:00:00 h"}, {3725, "1:02:05 h"}, {65, "01:05 min"},
                 {59, "59 sec"},     {7, "07 sec"},      {0, "00 sec"}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgTimeLapse::CountdownText(c.seconds),
                  std::string("Starting Timelapse with delay...\nRemaining time to start:  ") + c.end);
}

TEST_F(CDlgTimeLapseTest, MessagesWriteTheirTextsAndMinusOneKeepsIt)
{
    EXPECT_EQ(dialog->Text(), "Please wait...");
    const struct {
        intptr_t wParam, lParam;
        const char* text;
    } cases[] = {{0, 3, "3 Images captured"},
                 {0, -1, "3 Images captured"},
                 {2, 0, "Capture started - waiting for trigger... (N\xC2\xB0 1)"},
                 {2, -1, "Capture started - waiting for trigger... (N\xC2\xB0 1)"},
                 {3, 5, "Capture started - waiting for trigger... (N\xC2\xB0 1)"},
                 {1, 600, "Starting Timelapse with delay...\nRemaining time to start:  10:00 min"}};
    for (const auto& c : cases) {
        dialog->OnAppMessage(WM_NEW_DATA, c.wParam, c.lParam);
        EXPECT_EQ(dialog->Text().toStdString(), c.text) << c.wParam << " " << c.lParam;
    }
}

TEST_F(CDlgTimeLapseTest, CancelAbortsOnceAndTheWindowStays)
{
    dialog->show();
    dialog->findChild<QPushButton*>("2")->click();
    EXPECT_EQ(std::count(cmdProc->calls.begin(), cmdProc->calls.end(), "AbortCapture"), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsInCancel());
}

} // namespace
