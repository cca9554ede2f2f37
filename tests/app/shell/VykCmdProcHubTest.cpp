#include "app/shell/AppMessages.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <future>

namespace {

using CmdProcHubTest = CmdProcFixture;

TEST_F(CmdProcHubTest, TargetsWithoutAReceiverPostNothingAndAnswerZeroOrTheirId)
{
    cmdProc->BindWindows();
    for (int target : {4, 6, 7, 9, 10, 11, 19, 42})
        EXPECT_EQ(cmdProc->PostMsg(target, WM_NEW_DATA, 0, 0), target) << target;
    // Pages before the property sheet exists.
    for (int target : {12, 15, 18})
        EXPECT_EQ(cmdProc->PostMsg(target, WM_NEW_DATA, 0, 0), target) << target;
    EXPECT_EQ(cmdProc->PostMsg(8, WM_NEW_DATA, 0, 0), 0); // no navigation window
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.frame->count + frame.imageWindow->count + frame.controlView->count + frame.gallery->count, 0);
}

TEST_F(CmdProcHubTest, PostsReachTheirReceivers)
{
    cmdProc->BindWindows();
    frame.sheet = std::make_unique<CPropertyFunc>();
    frame.sheet->toolsPage.Create();
    EXPECT_EQ(cmdProc->PostMsg(0, WM_IMG_FORCED, 4, 0), 1);
    EXPECT_EQ(cmdProc->PostMsg(1, WM_RESTORE_ZOOM, 0, 0), 1);
    EXPECT_EQ(cmdProc->PostMsg(2, WM_UPDATE_PREVIEW, 0, 0), 1);
    EXPECT_EQ(cmdProc->PostMsg(3, WM_PIC_SELECT, 0xFFFD, 0), 1);
    EXPECT_EQ(cmdProc->PostMsg(18, WM_NEW_DATA, 0, 0), 1);
    EXPECT_EQ(cmdProc->PostMsg(15, WM_NEW_DATA, 0, 0), 15); // its window is not created yet
    ASSERT_TRUE(processEventsUntil([&] { return frame.frame->count == 1 && frame.gallery->count == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.imageWindow->received.at(0).msg, WM_RESTORE_ZOOM);
    EXPECT_EQ(frame.controlView->received.at(0).msg, WM_UPDATE_PREVIEW);
    EXPECT_EQ(frame.gallery->received.at(0).wParam, 0xFFFD);
    ASSERT_EQ(frame.sheet->toolsPage.received.size(), 1u);
    EXPECT_FALSE(frame.sheet->capturePage.IsMsgWindow()) << "nothing reaches a page never made";
}

TEST_F(CmdProcHubTest, HeldLiveUpdatesDropCameraEventsToTheMainFrameOnly)
{
    cmdProc->HoldLiveUpdates();
    EXPECT_EQ(cmdProc->PostMsg(0, WM_NEW_CAMERA, 1, 0), 0);
    EXPECT_EQ(cmdProc->PostMsg(0, WM_REMOVE_CAMERA, 1, 0), 0);
    EXPECT_EQ(cmdProc->PostMsg(0, WM_IMG_FORCED, 4, 0), 1);
    EXPECT_EQ(cmdProc->SendMsg(0, WM_NEW_CAMERA, 1, 0), 0);
    ASSERT_TRUE(processEventsUntil([&] { return frame.frame->count == 1; }));
    EXPECT_EQ(frame.frame->received.at(0).msg, WM_IMG_FORCED);
    cmdProc->ReleaseLiveUpdates();
    EXPECT_EQ(cmdProc->PostMsg(0, WM_NEW_CAMERA, 1, 0), 1);
    ASSERT_TRUE(processEventsUntil([&] { return frame.frame->count == 2; }));
}

TEST_F(CmdProcHubTest, DestroyedImageWindowGetsNothing)
{
    cmdProc->BindWindows();
    frame.imageWindow.reset();
    EXPECT_EQ(cmdProc->PostMsg(1, WM_IMG_PROCESSED, 1, 0), 0);
    EXPECT_EQ(cmdProc->SendMsg(1, WM_IMG_PROCESSED, 1, 0), 0);
    frame.controlView->SetMsgWindow(false); // the control view is served while its object exists
    EXPECT_EQ(cmdProc->PostMsg(2, WM_UPDATE_PREVIEW, 0, 0), 1);
    QCoreApplication::processEvents();
}

TEST_F(CmdProcHubTest, SendFromAWorkerAnswersTheGuiHandlersResult)
{
    cmdProc->BindWindows();
    frame.imageWindow->answer = 23;
    auto result = std::async(std::launch::async, [&] { return cmdProc->SendMsg(1, WM_STACK_INFO, 0, 0); });
    ASSERT_TRUE(
        processEventsUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(result.get(), 23);
    EXPECT_EQ(cmdProc->SendMsg(3, WM_PIC_SELECT, 0, 0), 3);
    EXPECT_EQ(cmdProc->SendMsg(7, WM_NEW_DATA, 0, 0), 7);
    EXPECT_EQ(frame.gallery->count, 0);
}

TEST_F(CmdProcHubTest, SendReachesSendOnlyPagesOnceTheyHaveAWindow)
{
    frame.sheet = std::make_unique<CPropertyFunc>();
    EXPECT_EQ(cmdProc->SendMsg(19, WM_NEW_DATA, 0, 0), 19);
    frame.sheet->textStampPage.Create();
    // The page answers the reload it was sent (19 would mean that no window took it).
    EXPECT_EQ(cmdProc->SendMsg(19, WM_NEW_DATA, 0, 0), 0);
}

TEST_F(CmdProcHubTest, GetWndGivesWindowsByIdAndPagesOnlyOnceCreated)
{
    cmdProc->BindWindows();
    EXPECT_EQ(cmdProc->GetWnd(0, false), frame.frame.get());
    EXPECT_EQ(cmdProc->GetWnd(1, false), frame.imageWindow.get());
    EXPECT_EQ(cmdProc->GetWnd(3, false), nullptr); // the splitter pane, not the gallery
    for (int id : {4, 6, 8, 9, 11, 20})
        EXPECT_EQ(cmdProc->GetWnd(id, true), nullptr) << id;
    EXPECT_EQ(cmdProc->GetWnd(12, false), nullptr);
    frame.sheet = std::make_unique<CPropertyFunc>();
    EXPECT_EQ(cmdProc->GetWnd(10, false), frame.sheet.get());
    EXPECT_EQ(cmdProc->GetWnd(12, false), nullptr);
    EXPECT_EQ(cmdProc->GetWnd(12, true), &frame.sheet->exposurePage);
    frame.sheet->exposurePage.Create();
    EXPECT_EQ(cmdProc->GetWnd(12, false), &frame.sheet->exposurePage);
}

} // namespace
