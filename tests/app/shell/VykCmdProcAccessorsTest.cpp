#include "app/util/FilePath.h"
#include "tests/app/shell/CmdProcFixture.h"

namespace {

using CmdProcAccessorsTest = CmdProcFixture;

TEST_F(CmdProcAccessorsTest, RangesOfStoredValues)
{
    EXPECT_EQ(cmdProc->GetFluorMergeMethod(), 0);
    for (int method : {0, 4, -1})
        cmdProc->SetFluorMergeMethod(method);
    EXPECT_EQ(cmdProc->GetFluorMergeMethod(), 0);
    cmdProc->SetFluorMergeMethod(2);
    cmdProc->SetFluorMergeMethod(4);
    EXPECT_EQ(cmdProc->GetFluorMergeMethod(), 2);
    cmdProc->SetCallbackDelay(-5);
    EXPECT_EQ(cmdProc->GetCallbackDelay(), 0);
    cmdProc->SetCallbackDelay(40);
    EXPECT_EQ(cmdProc->GetCallbackDelay(), 40);
    for (int index : {0, 1, 2})
        EXPECT_EQ(cmdProc->GetSetting(index), 1) << index;
    EXPECT_EQ(cmdProc->GetSetting(10), -1);
}

TEST_F(CmdProcAccessorsTest, LogLevelIsStoredAppliedAndLogged)
{
    cmdProc->SetLogLevel(5);
    EXPECT_EQ(cmdProc->GetLogLevel(), 5);
    EXPECT_EQ(C42Log::GetInstance().GetLogLevel(), 5);
    EXPECT_NE(logText().find("SetLogLevel():                set new log level: '5'"), std::string::npos);
    cmdProc->SetLogLevel(-1);
    EXPECT_EQ(cmdProc->GetLogLevel(), 5);
    frame.frameMode = 2;
    EXPECT_TRUE(cmdProc->IsTwainMode());
    EXPECT_EQ(cmdProc->GetLogLevel(), 6);
    C42Log::GetInstance().SetLogLevel(6);
}

TEST_F(CmdProcAccessorsTest, FrameProblemIsTakenOnlyWhenItMatches)
{
    cmdProc->SetFrameProblem(3);
    EXPECT_EQ(cmdProc->TakeFrameProblem(2), 3);
    EXPECT_TRUE(cmdProc->HasFrameProblem());
    EXPECT_EQ(cmdProc->TakeFrameProblem(3), 3);
    EXPECT_FALSE(cmdProc->HasFrameProblem());
}

TEST_F(CmdProcAccessorsTest, PendingMessageIsKilledOnlyByItsOwnId)
{
    EXPECT_TRUE(cmdProc->IsPendingMessage(0xFFFF));
    cmdProc->KillMessage(0x8011);
    EXPECT_TRUE(cmdProc->IsPendingMessage(0xFFFF));
    EXPECT_EQ(logText().find("KillMessage()"), std::string::npos);
}

TEST_F(CmdProcAccessorsTest, FocusStackCaptureNeedsTheDetailWindow)
{
    // Without a shown detail window nothing changes and the answer is true.
    EXPECT_TRUE(cmdProc->SetFocusStackCapture(1));
    EXPECT_EQ(cmdProc->GetFocusStackMode(), 0);
}

TEST_F(CmdProcAccessorsTest, BuildFilePathSplitsTheFramesAnswer)
{
    FilePath path;
    cmdProc->BuildFilePath(false, 0, path);
    EXPECT_EQ(path.GetName(), "image_0001");
    EXPECT_EQ(path.GetFileName(), "image_0001.tif");
    FilePath copy;
    copy.Copy(path);
    EXPECT_EQ(copy.GetFullPath(), path.GetFullPath());
    EXPECT_EQ(copy.GetDirectory(0), "/pictures");
}

} // namespace
