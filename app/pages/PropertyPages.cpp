#include "app/pages/PropertyPages.h"

#include "app/dialogs/CDlgCamInfo.h"
#include "app/dialogs/CDlgOptions.h"
#include "app/dialogs/CDlgProgInfo.h"
#include "app/dialogs/CDlgTrigger.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kReset = 2114;
constexpr int kScanner = 2121;
constexpr int kScannerLabel = 2131;
constexpr int kTrigger = 2122;
constexpr int kTriggerLabel = 2926;
constexpr int kCooling = 2100;
constexpr int kIntensity = 2102;
constexpr int kOptions = 2260;
constexpr int kCamInfo = 1053;
constexpr int kProgInfo = 1055;

void logLine(const char* text, int level = LOG_INFO)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

} // namespace

CPropertyExtras::CPropertyExtras() : StandInPage(4) {}

CPropertyExtras::~CPropertyExtras() = default;

bool CPropertyExtras::OnInitDialog()
{
    StandInPage::OnInitDialog();
    if (!scanCalib_ && cmdProc_) {
        scanCalib_ = std::make_unique<CDlgScanCalib>(cmdProc_);
        scanCalibDialog = scanCalib_.get();
    }
    Refresh();
    return true;
}

ToolsPresenter& CPropertyExtras::Presenter()
{
    if (!presenter_)
        presenter_ = std::make_unique<ToolsPresenter>(cmdProc_);
    return *presenter_;
}

void CPropertyExtras::BuildControls(QWidget*)
{
    AddItem<QLabel>(0, QRect(7, 7, 100, 8))->setText("Initialize camera");
    AddItem<QPushButton>(kReset, QRect(110, 4, 58, 14))->setText("Reset");
    AddItem<QLabel>(kScannerLabel, QRect(7, 25, 100, 8))->setText("Calibrate piezo scanner");
    AddItem<QPushButton>(kScanner, QRect(110, 22, 58, 14))->setText("Scanner...");
    AddItem<QLabel>(kTriggerLabel, QRect(7, 43, 100, 8))->setText("Config. Trigger...");
    AddItem<QPushButton>(kTrigger, QRect(110, 40, 58, 14))->setText("Trigger...");
    AddItem<QCheckBox>(kCooling, QRect(7, 60, 160, 10))->setText("Activate cooling");
    AddItem<QCheckBox>(kIntensity, QRect(7, 73, 160, 10))->setText("Correct intensity during scanning");
    AddItem<QPushButton>(kOptions, QRect(7, 92, 78, 14))->setText("Options...");
    AddItem<QPushButton>(kCamInfo, QRect(90, 92, 78, 14))->setText("Camera information...");
    AddItem<QPushButton>(kProgInfo, QRect(90, 110, 78, 14))->setText("Program information...");

    OnClicked(kReset, [this](bool) { cmdProc_->ResetCamera(); });
    OnClicked(kScanner, [this](bool) { OnScanCalib(); });
    OnClicked(kTrigger, [this](bool) {
        if (trigger_)
            return;
        trigger_ = new CDlgTrigger(cmdProc_, Window());
        trigger_->show();
    });
    OnClicked(kCooling, [this](bool) { Presenter().OnCooling(); });
    OnClicked(kIntensity, [this](bool) { Presenter().OnIntensityCorrection(); });
    OnClicked(kOptions, [this](bool) {
        CDlgOptions dialog(cmdProc_, Window());
        dialog.DoModal();
    });
    OnClicked(kCamInfo, [this](bool) {
        CDlgCamInfo dialog(cmdProc_, Window());
        dialog.DoModal();
    });
    OnClicked(kProgInfo, [this](bool) {
        CDlgProgInfo dialog(cmdProc_, Window());
        dialog.DoModal();
    });
}

intptr_t CPropertyExtras::OnNewData()
{
    Refresh();
    return 0;
}

void CPropertyExtras::Refresh()
{
    if (!cmdProc_ || !Window())
        return;
    ToolsPresenter& presenter = Presenter();
    presenter.Refresh();
    Item<QCheckBox>(kCooling)->setEnabled(presenter.coolingEnabled);
    Item<QCheckBox>(kCooling)->setChecked(presenter.coolingOn);
    for (int id : {kTrigger, kTriggerLabel})
        DlgItem(id)->setEnabled(presenter.triggerEnabled);
    for (int id : {kScanner, kScannerLabel, kIntensity})
        DlgItem(id)->setEnabled(presenter.scannerEnabled);
    Item<QCheckBox>(kIntensity)->setChecked(presenter.intensityOn);
}

void CPropertyExtras::OnScanCalib()
{
    CDlgScanCalib* dialog = scanCalibDialog;
    if (!dialog || dialog->state.flags.load() != 0) {
        logLine("OnBnClickedScanCalib():       ## internal error: should be 'virgin' in this situation ##", LOG_ERROR);
        return;
    }
    cmdProc_->UpdateCalibData(&dialog->state.calib);
    dialog->SetOwner(this);
    dialog->state.flags = ScanCalibState::kPreview;
    if (!dialog->Create(Window())) {
        dialog->state.flags = 0;
        return;
    }
    if (QWidget* frame = qobject_cast<QWidget*>(cmdProc_->GetWnd(0, false)))
        dialog->Window()->move(frame->geometry().center() - dialog->Window()->rect().center());
}

intptr_t CPropertyExtras::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_SCANCALIB_START:
        OnScanCalibStart();
        break;
    case WM_SCANCALIB_CANCEL:
        OnScanCalibCancel();
        break;
    case WM_SCANCALIB_DONE:
        OnScanCalibDone(static_cast<int>(wParam));
        break;
    case WM_TRIGGER_CHANGED:
        if (trigger_)
            trigger_->deleteLater();
        break;
    default:
        break;
    }
    // Kept as the page's other groups still stand in.
    return StandInPage::OnAppMessage(msg, wParam, lParam);
}

// The preview's Start: the modal form runs inside this handler, with its own event loop, so
// the worker's messages keep arriving while it is open.
void CPropertyExtras::OnScanCalibStart()
{
    CDlgScanCalib* dialog = scanCalibDialog;
    if (!dialog)
        return;
    if (dialog->state.flags.load() & ScanCalibState::kPreview)
        dialog->DestroyWindow();
    logLine("OnScanCalibStart():           DlgScanCalib destroyed => start 'DoModal()'");
    dialog->state.flags = ScanCalibState::kReady;
    dialog->DoModal(Window());
    dialog->state.flags = 0;
}

void CPropertyExtras::OnScanCalibCancel()
{
    CDlgScanCalib* dialog = scanCalibDialog;
    if (!dialog)
        return;
    if (dialog->state.flags.load() & ScanCalibState::kPreview)
        dialog->DestroyWindow();
    dialog->state.flags = 0;
    logLine("OnScanCalibCancel():          DlgScanCalib destroyed (<CANCEL> was clicked)");
}

void CPropertyExtras::OnScanCalibDone(int kind)
{
    CDlgScanCalib* dialog = scanCalibDialog;
    if (!dialog)
        return;
    const unsigned flags = dialog->state.flags.load();
    if (flags & ScanCalibState::kPreview) {
        dialog->DestroyWindow();
        dialog->state.flags = 0;
        return;
    }
    if (flags & ScanCalibState::kRunning)
        dialog->CalibDone((flags & ScanCalibState::kStopBits) == 0, kind);
    if (dialog->state.flags.load() & ScanCalibState::kKindBits) {
        logLine("OnScanCalibDone():            ...ScanCalib done, performing next step...");
    } else {
        dialog->state.flags &= ~ScanCalibState::kRunning;
        logLine("OnScanCalibDone():            ...DlgScanCalib done");
    }
}
