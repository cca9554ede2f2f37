// The scanner-calibration dialog: its rules headless over the command processor (the
// progress texts, the rows by camera type, the run with Done and Cancel, the cancel bit read
// by the camera callback's thread), and its preview window offscreen.
#include "app/dialogs/CDlgScanCalib.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/util/RefFileStatus.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// The camera controller of a scanner camera whose calibration data are scripted and whose
// calibration calls are recorded.
class ScanCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool IsScanCam() const override { return true; }
    bool UpdateCalibData(int bits) override
    {
        calls.push_back("UpdateCalibData(" + std::to_string(bits) + ")");
        return true;
    }
    bool WriteScanPos() override
    {
        calls.push_back("WriteScanPos");
        return true;
    }
    bool InvalidateUserCalibData(int bits) override
    {
        calls.push_back("InvalidateUserCalibData(" + std::to_string(bits) + ")");
        return true;
    }
    bool GetScanCalibDayTime(RefFileStatus& out, int kind) override
    {
        if (kind != 1 || !calibrated)
            return false;
        out.Set(2026, 12, 20);
        out.hour = 9;
        out.minute = 30;
        return true;
    }
    std::vector<std::string> calls;
    bool calibrated = false;
};

class ScanCalibCmdProc : public PageCmdProc {
public:
    bool StartScanCalib(unsigned modes) override
    {
        calls.push_back("StartScanCalib(" + std::to_string(modes) + ")");
        return startWorks;
    }
    void SetUserCalibChoice(unsigned bits) override { calls.push_back("SetUserCalibChoice(" + std::to_string(bits) + ")"); }
    bool startWorks = true;
};

class ScanCalibDialogTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<ScanCalibCmdProc>();
        camCtrl.reset();
        scanCtrl = std::make_unique<ScanCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = scanCtrl.get();
        scanCtrl->camType = 5;
        dialog = std::make_unique<CDlgScanCalib>(cmdProc.get());
        presenter().postToOwner = [this](unsigned msg) { posted.push_back(msg); };
    }
    void TearDown() override
    {
        dialog.reset();
        cmdProc->camCtrl = nullptr;
        scanCtrl.reset();
        PagePresenterFixture::TearDown();
    }
    ScanCalibPresenter& presenter() { return dialog->Presenter(); }
    ScanCalibState& state() { return dialog->state; }
    // The run form as the page opens it, with 2x2 ticked and started.
    void startRun()
    {
        state().flags = ScanCalibState::kReady;
        presenter().OnInitDialog();
        presenter().OnCalibrate(0, true);
        presenter().OnStart();
        ASSERT_EQ(state().flags.load(), 0x6001u);
    }
    // What the worker does at the end of scan mode `kind` before the page reports it.
    void finish(unsigned kind, bool ok)
    {
        state().flags &= ~kind;
        if (!ok) {
            state().flags |= ScanCalibState::kFailed;
        }
        presenter().CalibDone(ok && !(state().flags & ScanCalibState::kStopBits), static_cast<int>(kind));
    }
    const ScanCalibPresenter::View& view() { return presenter().Display(); }

    std::unique_ptr<ScanCamCtrl> scanCtrl;
    std::unique_ptr<CDlgScanCalib> dialog;
    std::vector<unsigned> posted;
};

TEST_F(ScanCalibDialogTest, ProgressTextsDecodeTheStepWord)
{
    struct Case {
        intptr_t kind;
        intptr_t wParam;
        const char* status;
    };
    const Case cases[] = {
        {1, 1000302, " 4-shot -- Capture images... ( 2 Steps done, 1 Steps left ) --"},
        {1, 1000303, " 4-shotCapture complete"},
        {2, 2005003, " 9-shot -- Calculating calibration data... ( 3 Steps done, 2 Steps left ) --"},
        {8, 2005005, " 36-shotCalculation done"},
        {4, 1, " 16-shotCalibration process cancelled, please wait... "},
        {3, 7, " <unknown>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wParam);
        dialog->OnAppMessage(WM_SCANCALIB_START, c.kind, 0);
        dialog->OnAppMessage(WM_SCANCALIB_STEP, c.wParam, 0);
        EXPECT_EQ(view().status, c.status);
    }
}

TEST_F(ScanCalibDialogTest, CycleReportsGoIntoTheLineAndTheCycleBox)
{
    dialog->OnAppMessage(WM_SCANCALIB_START, 1, 0);
    const double deviations[2] = {0.25, 0.125};
    dialog->OnAppMessage(WM_SCANCALIB_STEP, 5000002, reinterpret_cast<intptr_t>(deviations));
    EXPECT_EQ(view().cycleGroup, "last Cycle 2 (5)");
    EXPECT_EQ(view().cycleX, "last dev_x = 0.250000");
    EXPECT_EQ(view().cycleY, "last dev_y = 0.125000");
    EXPECT_EQ(view().cycleThreshold, "(thrsh = 0.050000)");
    dialog->OnAppMessage(WM_SCANCALIB_STEP, 1000201, 0);
    EXPECT_EQ(view().status, " 4-shot - Cycle 3 (5):\n -- Capture images... ( 1 Steps done, 1 Steps left ) --");
    dialog->OnAppMessage(WM_SCANCALIB_STEP, 5000000, 0);
    EXPECT_EQ(view().cycleX, "last dev_x = <empty>");
}

TEST_F(ScanCalibDialogTest, TheCycleBoxShowsOnlyWithTheCalibrationStepsOption)
{
    presenter().OnInitDialog();
    EXPECT_FALSE(view().cycleShown);
    cmdProc->GetPreferences().internalOption = true;
    presenter().OnInitDialog();
    EXPECT_TRUE(view().cycleShown);
    EXPECT_EQ(view().cycleGroup, " (last Cycles) ");
    EXPECT_EQ(view().cycleY, "last dev_y = <empty>");
    EXPECT_EQ(view().cycleThreshold, "(thrsh = 0.050000)");
}

TEST_F(ScanCalibDialogTest, RowsFollowTheCameraType)
{
    struct Case {
        int type;
        std::array<bool, 4> shown;
    };
    for (const Case& c : {Case{5, {true, true, true, true}}, Case{6, {true, true, false, false}},
                          Case{9, {false, true, false, false}}, Case{12, {true, true, false, false}}}) {
        SCOPED_TRACE(c.type);
        scanCtrl->camType = c.type;
        presenter().UpdateDisplay();
        EXPECT_EQ(view().rowShown, c.shown);
    }
}

TEST_F(ScanCalibDialogTest, ASuccessfulRunIsAppliedByDone)
{
    startRun();
    EXPECT_EQ(cmdProc->calls.back(), "StartScanCalib(1)");
    scanCtrl->calibrated = true;
    finish(1, true);
    EXPECT_EQ(view().status, "Calibration process successfully completed. ");
    EXPECT_EQ(state().flags.load(), ScanCalibState::kReady | ScanCalibState::kSucceeded);
    EXPECT_TRUE(view().done);
    EXPECT_TRUE(view().applyEnabled[0]);
    EXPECT_EQ(view().result[0], "Ok");
    EXPECT_EQ(view().lastUpdated[0], "Ok (20.12.2026, 09:30:00)");

    presenter().OnApply(0);
    EXPECT_EQ(state().flags.load(), ScanCalibState::kReady) << "a changed choice allows another Start";
    EXPECT_EQ(presenter().OnDone(), ScanCalibPresenter::Close::Ok);
    EXPECT_EQ(scanCtrl->calls, (std::vector<std::string>{"UpdateCalibData(1)"}));
    EXPECT_EQ(state().flags.load(), 0u);
}

TEST_F(ScanCalibDialogTest, DoneAfterASuccessWritesTheScanPositions)
{
    startRun();
    finish(1, true);
    EXPECT_EQ(presenter().OnDone(), ScanCalibPresenter::Close::Ok);
    EXPECT_EQ(scanCtrl->calls, (std::vector<std::string>{"UpdateCalibData(0)", "WriteScanPos"}));
}

TEST_F(ScanCalibDialogTest, CancelAfterASuccessDiscardsTheNewCalibration)
{
    startRun();
    finish(1, true);
    EXPECT_EQ(presenter().OnCancel(), ScanCalibPresenter::Close::Cancel);
    EXPECT_EQ(scanCtrl->calls, (std::vector<std::string>{"InvalidateUserCalibData(1)"}));
    EXPECT_EQ(state().flags.load(), 0u);
    // The next opening shows the placeholder.
    state().flags = ScanCalibState::kPreview;
    presenter().OnInitDialog();
    EXPECT_EQ(view().result[0], "--");
    EXPECT_EQ(view().lastUpdated[0], "--");
}

TEST_F(ScanCalibDialogTest, AFailedStepEndsTheRunCancelledWithTheRowFailed)
{
    state().flags = ScanCalibState::kReady;
    presenter().OnInitDialog();
    presenter().OnCalibrate(0, true);
    presenter().OnCalibrate(2, true);
    presenter().OnStart();
    ASSERT_EQ(state().flags.load(), 0x6005u);
    finish(1, false);
    EXPECT_EQ(view().result[0], "Failed");
    EXPECT_EQ(view().status, "Calibration process cancelled, please wait... ");
    finish(4, false);
    EXPECT_EQ(view().status, "Calibration process cancelled. ");
    EXPECT_EQ(state().flags.load(), ScanCalibState::kReady);
}

TEST_F(ScanCalibDialogTest, StartNeedsATickedRowAndAWorker)
{
    state().flags = ScanCalibState::kReady;
    presenter().OnInitDialog();
    presenter().OnStart();
    EXPECT_EQ(view().status, "Failed to start calibration process. ");
    static_cast<ScanCalibCmdProc&>(*cmdProc).startWorks = false;
    presenter().OnCalibrate(1, true);
    presenter().OnStart();
    EXPECT_EQ(view().status, "Failed to start calibration process. ");
    EXPECT_EQ(state().flags.load(), ScanCalibState::kReady);
}

TEST_F(ScanCalibDialogTest, ResetOnARowWithoutResultKeepsApplyDisabled)
{
    state().calib.modes[1] = {1, 1, 0, 0, 1}; // a user calibration in use
    state().results[1] = ScanCalibState::kValid;
    state().calib.anyDataAvailable = 1;
    state().flags = ScanCalibState::kPreview;
    presenter().OnInitDialog();
    EXPECT_EQ(view().currentlyUsed[1], "User calibration");
    EXPECT_NE(view().status.find("or apply/reset valid calibration data"), std::string::npos);
    presenter().OnReset(1);
    EXPECT_TRUE(view().applyEnabled[1]) << "a valid calibration can be applied again";
    EXPECT_EQ(view().currentlyUsed[1], "Factory calibration");
    state().calib.modes[0] = {0, 0, 0, 0, 0};
    presenter().OnReset(0);
    EXPECT_FALSE(view().applyEnabled[0]);
    EXPECT_TRUE(view().reset[0]);
    EXPECT_TRUE(view().done);
}

TEST_F(ScanCalibDialogTest, ThePreviewTellsItsOwner)
{
    state().flags = ScanCalibState::kPreview;
    presenter().OnInitDialog();
    presenter().OnStart();
    EXPECT_EQ(presenter().OnCancel(), ScanCalibPresenter::Close::Stay);
    EXPECT_EQ(presenter().OnDone(), ScanCalibPresenter::Close::Stay);
    EXPECT_EQ(posted, (std::vector<unsigned>{WM_SCANCALIB_START, WM_SCANCALIB_CANCEL, WM_SCANCALIB_DONE}));
}

TEST_F(ScanCalibDialogTest, CancelDuringARunIsSeenByTheCameraCallbacksThread)
{
    startRun();
    std::atomic<bool> seen{false};
    // The camera callback's reading: abort while 0x300 is set.
    std::thread callback([&] {
        while (!(state().flags.load() & ScanCalibState::kStopBits))
            std::this_thread::yield();
        seen = true;
    });
    EXPECT_EQ(presenter().OnCancel(), ScanCalibPresenter::Close::Stay) << "the run ends its steps first";
    callback.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(state().flags.load() & ScanCalibState::kCancelled);
    finish(1, true);
    EXPECT_EQ(view().result[0], "Failed");
    EXPECT_EQ(view().status, "Calibration process cancelled. ");
}

TEST_F(ScanCalibDialogTest, ThePreviewWindowShowsTheRowsAndIsATarget)
{
    auto parent = std::make_unique<QWidget>();
    state().flags = ScanCalibState::kPreview;
    scanCtrl->camType = 9;
    ASSERT_TRUE(dialog->Create(parent.get()));
    EXPECT_TRUE(dialog->IsMsgWindow());
    QDialog* window = dialog->Window();
    EXPECT_FALSE(window->findChild<QLabel*>("2287")->isVisibleTo(window)) << "type 9 has no 4-scan row";
    EXPECT_TRUE(window->findChild<QLabel*>("2286")->isVisibleTo(window));
    EXPECT_FALSE(window->findChild<QCheckBox*>("1061")->isEnabled()) << "nothing is calibrated in the preview";
    EXPECT_FALSE(window->findChild<QPushButton*>("1")->isEnabled());
    EXPECT_TRUE(window->findChild<QLabel*>("2132")->text().startsWith("Please adjust live image"));
    window->findChild<QPushButton*>("121")->click();
    EXPECT_EQ(posted, (std::vector<unsigned>{WM_SCANCALIB_START}));
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->IsMsgWindow());
    EXPECT_EQ(dialog->Window(), nullptr);
}

} // namespace

namespace {

// The Tools page hosting the dialog: the preview from "Scanner...", the run form from its Start.
class ToolsScannerTest : public ScanCalibDialogTest {
protected:
    void SetUp() override
    {
        ScanCalibDialogTest::SetUp();
        sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        sheet->Create(host.get());
        sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(4));
        ASSERT_NE(tools().Window(), nullptr);
        ASSERT_NE(tools().scanCalibDialog, nullptr);
    }
    void TearDown() override
    {
        sheet.reset();
        ScanCalibDialogTest::TearDown();
    }
    CPropertyExtras& tools() { return sheet->toolsPage; }
    CDlgScanCalib& scanner() { return *tools().scanCalibDialog; }
    std::string logText() const
    {
        std::ifstream in(temp / "vyk.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::unique_ptr<CPropertyFunc> sheet;
};

TEST_F(ToolsScannerTest, ScannerOpensThePreviewOnlyFromIdle)
{
    scanner().state.flags = ScanCalibState::kReady;
    tools().Item<QPushButton>(2121)->click();
    EXPECT_EQ(scanner().Window(), nullptr);
    EXPECT_NE(logText().find("OnBnClickedScanCalib():       ## internal error: should be 'virgin' in this situation ##"),
              std::string::npos);

    scanner().state.flags = 0;
    tools().Item<QPushButton>(2121)->click();
    ASSERT_NE(scanner().Window(), nullptr);
    EXPECT_EQ(scanner().state.flags.load(), ScanCalibState::kPreview);
    // Cancel in the preview: the page takes the window down.
    scanner().Window()->findChild<QPushButton*>("2")->click();
    processEventsUntil([&] { return scanner().Window() == nullptr; });
    EXPECT_EQ(scanner().Window(), nullptr);
    EXPECT_EQ(scanner().state.flags.load(), 0u);
}

TEST_F(ToolsScannerTest, StartRunsTheModalFormInsideTheHandler)
{
    tools().Item<QPushButton>(2121)->click();
    ASSERT_NE(scanner().Window(), nullptr);
    QPointer<QDialog> preview = scanner().Window();
    unsigned modalState = 0;
    bool previewGone = false;
    // Inside the run form's own event loop, once it is there: its state, then its Cancel.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog* window = scanner().Window();
        if (!window || window == preview.data() || !window->isVisible())
            return;
        watch.stop();
        modalState = scanner().state.flags.load();
        previewGone = preview.isNull() || !preview->isVisible();
        window->findChild<QPushButton*>("2")->click();
    });
    watch.start(0);
    scanner().Window()->findChild<QPushButton*>("121")->click();
    processEventsUntil([&] { return modalState != 0; });
    EXPECT_EQ(modalState, ScanCalibState::kReady);
    EXPECT_TRUE(previewGone);
    processEventsUntil([&] { return scanner().Window() == nullptr; });
    EXPECT_EQ(scanner().state.flags.load(), 0u);
}

} // namespace
