// The main frame's message handlers, page openers, close, minimise and busy rules.
#include "app/shell/AppMessages.h"
#include "tests/app/shell/FrameCoreFixture.h"
#include "tests/support/TwainNotices.h"

#include "driver/api/pux.h"

namespace {

using VykFrameCoreTest = FrameCoreFixture;

TEST_F(VykFrameCoreTest, ImgForcedTakesCreditsByKindAndValidatesDriverImages)
{
    struct Case {
        const char* name;
        intptr_t wParam;
        bool valid;
        int creditsBefore;
        intptr_t result;
        int creditsAfter;
        bool handedOver;
        bool invalidLogged;
    };
    const Case cases[] = {
        {"live frame", 0, true, 3, 0, 2, true, false},
        {"triggered without recording", 2, true, 3, 0, 3, false, false},
        {"driver image of unknown kind", 5, true, 3, 0, 3, false, true},
        {"driver image failing validation", 4, false, 3, 1, 3, false, false},
        {"live frame without credit", 0, true, 0, 0, 0, false, false},
        {"triggered frame with two credits", 2, true, 2, 0, 2, false, false},
        {"driver live frame", 4, true, 3, 0, 2, true, false},
    };
    puxImg image{};
    const intptr_t record = reinterpret_cast<intptr_t>(&image);
    const std::string handOver = "OnImgForced(" + std::to_string(record) + ",1)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmdProc = std::make_unique<ScriptedCmdProc>();
        cmdProc->StartWorker();
        core.SetCmdProc(cmdProc.get());
        while (cmdProc->GetFreeBufferCount() > c.creditsBefore)
            cmdProc->TakeBuffer();
        driver.valid = c.valid;
        C42Log::GetInstance().Open((temp / (std::string(c.name) + ".log")).string(), "T", "V", 6);
        EXPECT_EQ(core.OnAppMessage(WM_IMG_FORCED, c.wParam, record), c.result);
        EXPECT_EQ(cmdProc->GetFreeBufferCount(), c.creditsAfter);
        EXPECT_EQ(has(cmdProc->calls, handOver), c.handedOver);
        std::ifstream in(temp / (std::string(c.name) + ".log"));
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(log.find("OnImgForced():                ## invalid 'wParam' ##") != std::string::npos,
                  c.invalidLogged);
    }
}

TEST_F(VykFrameCoreTest, TriggeredFrameGoesToTheCaptureWhileRecording)
{
    cmdProc->recordRunning = true;
    core.OnAppMessage(WM_IMG_FORCED, 2, 0);
    EXPECT_TRUE(has(cmdProc->calls, "GetCamImg"));
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 2);
}

TEST_F(VykFrameCoreTest, ImgStatusTexts)
{
    const struct {
        intptr_t kind;
        intptr_t value;
        const char* text;
    } cases[] = {
        {1, 7, "(Image 7 Ok)"},
        {2, 3, "(Image 3 Ok) Waiting for trigger..."},
        {3, 0, "Transfer error"},
        {4, 0, "Restart error"},
        {9, 0, ""},
    };
    for (const auto& c : cases) {
        ui.infoText = "old";
        core.OnAppMessage(WM_IMG_STATUS, c.kind, c.value);
        EXPECT_EQ(ui.infoText, c.text) << c.kind;
    }
    cmdProc->statusValue8 = 1;
    cmdProc->skippedFrames = 4;
    core.OnAppMessage(WM_IMG_STATUS, 1, 7);
    EXPECT_EQ(ui.infoText, "(Image 7 Ok) skipped: 4");
}

TEST_F(VykFrameCoreTest, ImgFailedRestartsLiveAndEndsACapture)
{
    cmdProc->live = true;
    core.OnAppMessage(WM_IMG_FAILED, 3, 0);
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"PostImgStatus(3)", "OnImgFailed", "PostImgStatus(0)"}));
    EXPECT_TRUE(prompts.empty());

    cmdProc->calls.clear();
    cmdProc->live = false;
    cmdProc->capturing = true;
    core.OnAppMessage(WM_IMG_FAILED, 3, 0);
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"PostImgStatus(3)", "AbortCapture", "PostImgStatus(0)"}));
    EXPECT_EQ(prompts, std::vector<std::string>{"Image capture failed - please try again."});
}

TEST_F(VykFrameCoreTest, ProblemOtherThanTransferErrorIsOnlyLogged)
{
    cmdProc->live = true;
    cmdProc->SetFrameProblem(2);
    core.OnAppMessage(WM_PROBLEM, 0, 0);
    EXPECT_TRUE(cmdProc->calls.empty());
    EXPECT_NE(logText().find("OnProblem():                  ## problem detected => try to solve automatically ##"),
              std::string::npos);
}

TEST_F(VykFrameCoreTest, TransferErrorRestartsLiveThenResetsTheCamera)
{
    cmdProc->SetFrameProblem(6);
    cmdProc->live = true;
    cmdProc->capturing = true;
    cmdProc->startLiveWorks = false;
    core.OnAppMessage(WM_PROBLEM, 0, 0);
    // Between the two starts the reset: live stopped for the removal of all cameras and for the
    // connection update, the stored options applied after each.
    EXPECT_EQ(cmdProc->calls,
              (std::vector<std::string>{"AbortCapture", "StopLive", "StartLive", "StopLive", "SetExposureMode(1)",
                                        "StopLive", "SetExposureMode(1)", "StartLive"}));
    EXPECT_EQ(prompts.size(), 3u) << "608, 609 and 610";
    EXPECT_NE(logText().find("## 'ResetCamera()' could not rebuild camera connection (=> 'OnStopLive()') ##"),
              std::string::npos);
}

TEST_F(VykFrameCoreTest, FluorescenceModeRefusesPagesAndKeepsTheIndexes)
{
    cmdProc->fluorescence = true;
    core.ShowPage(5);
    ASSERT_EQ(core.CurrentPage(), 5);
    for (int refused : {0, 4, 6, 7, 8, 9}) {
        prompts.clear();
        EXPECT_EQ(core.ShowPage(refused), 5) << refused;
        EXPECT_EQ(core.CurrentPage(), 5);
        EXPECT_EQ(core.PreviousPage(), 1);
        EXPECT_EQ(prompts, std::vector<std::string>{"Please close fluorescence mode first"});
    }
    EXPECT_EQ(core.ShowPage(2), 2);
    EXPECT_EQ(sheet().ActiveTab(), sheet().TabOfPage(2));
    EXPECT_TRUE(sheet().colorPage.IsMsgWindow());
}

TEST_F(VykFrameCoreTest, PagesOpenByIndex)
{
    const struct {
        int index;
        int current;
        bool opens;
        bool newData;
    } cases[] = {
        {0, 0, true, true}, {1, 1, true, true},   {2, 2, true, true},     {3, 3, false, false},
        {4, 4, true, true}, {5, 5, true, false},  {6, 6, true, false},    {7, 7, true, false},
        {8, 8, true, false}, {9, 9, true, false}, {12, 12, false, false}, {-1, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        sheet().SetActivePage(1);
        auto* page = dynamic_cast<StandInPage*>(sheet().Page(c.index));
        if (page)
            page->received.clear();
        EXPECT_EQ(core.ShowPage(c.index), c.current);
        EXPECT_EQ(sheet().ActiveTab() == sheet().TabOfPage(c.index), c.opens);
        QCoreApplication::processEvents();
        if (page) {
            EXPECT_EQ(!page->received.empty(), c.newData);
        }
    }
}

TEST_F(VykFrameCoreTest, FluorescencePageSwitchesNormalisationOn)
{
    cmdProc->exposureMode = 0;
    core.ShowPage(5);
    EXPECT_EQ(prompts, std::vector<std::string>{
                           "Fluorescence needs exposure control for binning.\n'Normalize exposure' will be activated."});
    EXPECT_TRUE(has(cmdProc->calls, "SetExposureMode(1)"));
}

TEST_F(VykFrameCoreTest, FocusStackSessionKeepsItsPageOnNo)
{
    cmdProc->focusStack = true;
    CPropertyDeptaris& page = sheet().focusStackPage;
    page.Attach(&sheet(), cmdProc.get());
    ASSERT_TRUE(page.Presenter().StartSession());
    answers = {kPromptNo};
    EXPECT_EQ(core.ShowPage(2), 8);
    EXPECT_EQ(prompts, std::vector<std::string>{"Cancel deptaris session?"});
    EXPECT_EQ(page.State(), 1);

    answers = {kPromptYes};
    EXPECT_EQ(core.ShowPage(2), 2);
    EXPECT_EQ(page.State(), 0) << "Yes ends the session";
}

TEST_F(VykFrameCoreTest, OpenerWhileBusyDoesNothing)
{
    // The help box holds the busy flag while it runs; a page asked for meanwhile stays shut.
    struct BusyUi : ScriptedFrameUi {
        void RunHelpBox() override { result = owner->ShowPage(2); }
        VykFrameCore* owner = nullptr;
        int result = -2;
    } busyUi;
    VykFrameCore busyCore(busyUi);
    busyCore.SetCmdProc(cmdProc.get());
    busyCore.SetSheet(&sheet());
    busyUi.owner = &busyCore;
    busyCore.ShowHelpDialog();
    EXPECT_EQ(sheet().ActiveTab(), sheet().TabOfPage(1));
    EXPECT_EQ(busyUi.result, 2) << "the index is stored, the page not opened";
}

TEST_F(VykFrameCoreTest, CloseByFrameMode)
{
    const struct {
        int mode;
        bool closes;
        bool exits;
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, true}, {3, true, true}, {4, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        cmdProc->calls.clear();
        const std::size_t requests = TwainNoticeCount(vyk::platform::twain::MSG_CLOSEDSREQ);
        core.SetFrameMode(c.mode);
        EXPECT_EQ(core.OnClose(), c.closes);
        EXPECT_EQ(has(cmdProc->calls, "Exit"), c.exits);
        EXPECT_EQ(TwainNoticeCount(vyk::platform::twain::MSG_CLOSEDSREQ) - requests, c.closes ? 0u : 1u);
    }
}

TEST_F(VykFrameCoreTest, TwainTransferDoneClosesOnlyAnEnabledSourceThatAsksForIt)
{
    const struct {
        int mode;
        bool flag;
        bool request;
    } cases[] = {{4, true, true}, {4, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        const std::size_t requests = TwainNoticeCount(vyk::platform::twain::MSG_CLOSEDSREQ);
        core.SetFrameMode(c.mode);
        cmdProc->SetCaptureDialogFlag(c.flag);
        core.OnAppMessage(WM_TWAIN_XFER_DONE, 0, 0);
        EXPECT_EQ(TwainNoticeCount(vyk::platform::twain::MSG_CLOSEDSREQ) - requests, c.request ? 1u : 0u)
            << c.mode << c.flag;
    }
}

TEST_F(VykFrameCoreTest, RestoreRunsLiveAgainOnlyWhenItRanBeforeMinimise)
{
    cmdProc->live = true;
    core.OnMinimize();
    EXPECT_FALSE(cmdProc->live);
    core.OnRestore();
    EXPECT_TRUE(cmdProc->live);

    cmdProc->StopLive(true);
    cmdProc->calls.clear();
    core.OnMinimize();
    core.OnRestore();
    EXPECT_FALSE(cmdProc->live);
    EXPECT_FALSE(has(cmdProc->calls, "StartLive"));

    // The state is the process's: another frame restores what this one minimised.
    cmdProc->live = true;
    core.OnMinimize();
    ScriptedFrameUi otherUi;
    VykFrameCore other(otherUi);
    other.SetCmdProc(cmdProc.get());
    other.OnRestore();
    EXPECT_TRUE(cmdProc->live);
}

TEST_F(VykFrameCoreTest, FreeTextEditsMakeTheFrameBusyAndChooseTheTable)
{
    EXPECT_FALSE(core.IsBusy());
    EXPECT_EQ(core.AcceleratorTable(), VykFrameCore::kAccelTableZoom);
    bool* flags[] = {&sheet().capturePage.editHasFocus[1], &sheet().fluorescencePage.editHasFocus[0],
                     &sheet().textStampPage.editHasFocus[9], &ui.renaming};
    for (bool* flag : flags) {
        *flag = true;
        EXPECT_TRUE(core.IsBusy());
        EXPECT_EQ(core.AcceleratorTable(), VykFrameCore::kAccelTable);
        *flag = false;
    }
}

TEST_F(VykFrameCoreTest, TimingRecordsStartAfresh)
{
    core.ResetFrameTiming();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(core.TimingRecord(i).count, 0);
        EXPECT_NE(core.TimingRecord(i).stamp, 0);
    }
}

} // namespace
