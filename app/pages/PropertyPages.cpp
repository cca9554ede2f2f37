#include "app/pages/PropertyPages.h"

#include "app/dialogs/CDlgCamInfo.h"
#include "app/dialogs/CDlgInfoText.h"
#include "app/dialogs/CDlgOptions.h"
#include "app/dialogs/CDlgPrefDelete.h"
#include "app/dialogs/CDlgPrefName.h"
#include "app/dialogs/CDlgProgInfo.h"
#include "app/dialogs/CDlgTrigger.h"
#include "app/dialogs/CDlgUseLast.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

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
constexpr int kRefList[2] = {2299, 2209};
constexpr int kRefActive[2] = {2083, 2085};
constexpr int kRefInfo[2] = {2082, 2086};
constexpr int kCalibrateShading = 2084;
constexpr int kProfileList = 2297;
constexpr int kProfileLabel = 2927;
constexpr int kSaveProfile = 2211;
constexpr int kDeleteProfile = 2213;

void FillCombo(QComboBox* combo, const std::vector<std::string>& items, int selected)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
}

void logLine(const char* text, int level = LOG_INFO)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

} // namespace

CPropertyExtras::CPropertyExtras() : StandInPage(4), shadingDialog_(this) {}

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

ToolsShadingPresenter& CPropertyExtras::Shading()
{
    if (!shading_)
        shading_ = std::make_unique<ToolsShadingPresenter>(cmdProc_);
    return *shading_;
}

ToolsProfilePresenter& CPropertyExtras::Profiles()
{
    if (!profiles_) {
        profiles_ = std::make_unique<ToolsProfilePresenter>(cmdProc_);
        profiles_->SetDialogs(
            [this]() -> std::optional<int> {
                CDlgUseLast dialog(Window());
                if (dialog.DoModal() != QDialog::Accepted)
                    return std::nullopt;
                return dialog.choice;
            },
            [this](const std::string& proposal, const std::vector<std::string>& existing) -> std::optional<std::string> {
                CDlgPrefName dialog(Window());
                dialog.name = proposal;
                dialog.existingNames = &existing;
                if (dialog.DoModal() != QDialog::Accepted)
                    return std::nullopt;
                return dialog.name;
            },
            [this](const std::string& folder) {
                CDlgPrefDelete dialog(folder, Window());
                dialog.DoModal();
            });
    }
    return *profiles_;
}

const std::vector<std::string>& CPropertyExtras::RefNames(int kind) const
{
    static const std::vector<std::string> kNone;
    return shading_ && (kind == 0 || kind == 1) ? shading_->names[kind] : kNone;
}

VykMsgTarget CPropertyExtras::ShadingOwnerWindow() const
{
    return VykMsgTarget(const_cast<CPropertyExtras*>(this));
}

void CPropertyExtras::BuildControls(QWidget*)
{
    BuildShadingGroup();
    BuildCameraGroup();
    BuildProfileGroup();
    BuildProgramGroup();
}

void CPropertyExtras::BuildShadingGroup()
{
    const char* titles[2] = {"Black shading", "White shading"};
    for (int kind = 0; kind < 2; ++kind) {
        const int top = 3 + 25 * kind;
        AddItem<QLabel>(0, QRect(7, top, 100, 8))->setText(titles[kind]);
        auto* list = AddItem<QComboBox>(kRefList[kind], QRect(7, top + 9, 98, 12));
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        AddItem<QCheckBox>(kRefActive[kind], QRect(110, top + 10, 30, 10))->setText("Active");
        AddItem<QPushButton>(kRefInfo[kind], QRect(142, top + 8, 28, 13))->setText("Info");
        QObject::connect(list, &QComboBox::activated, this, [this, kind](int item) {
            Shading().Select(kind, item);
            Refresh();
        });
        OnClicked(kRefActive[kind], [this, kind](bool) { Shading().ToggleActive(kind); });
        OnClicked(kRefInfo[kind], [this, kind](bool) { ShowShadingInfo(kind); });
    }
    AddItem<QPushButton>(kCalibrateShading, QRect(7, 53, 163, 13))->setText("Calibrate / Delete ...");
    OnClicked(kCalibrateShading, [this](bool) { shadingDialog_.Create(cmdProc_, Window()); });
}

void CPropertyExtras::BuildCameraGroup()
{
    AddItem<QLabel>(0, QRect(7, 77, 100, 8))->setText("Initialize camera");
    AddItem<QPushButton>(kReset, QRect(110, 74, 58, 14))->setText("Reset");
    AddItem<QLabel>(kScannerLabel, QRect(7, 95, 100, 8))->setText("Calibrate piezo scanner");
    AddItem<QPushButton>(kScanner, QRect(110, 92, 58, 14))->setText("Scanner...");
    AddItem<QLabel>(kTriggerLabel, QRect(7, 113, 100, 8))->setText("Config. Trigger...");
    AddItem<QPushButton>(kTrigger, QRect(110, 110, 58, 14))->setText("Trigger...");
    AddItem<QCheckBox>(kCooling, QRect(7, 128, 160, 10))->setText("Activate cooling");
    AddItem<QCheckBox>(kIntensity, QRect(7, 141, 160, 10))->setText("Correct intensity during scanning");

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
}

void CPropertyExtras::BuildProfileGroup()
{
    AddItem<QLabel>(0, QRect(7, 158, 100, 8))->setText("User profile");
    AddItem<QLabel>(kProfileLabel, QRect(7, 171, 27, 8))->setText("Active");
    auto* list = AddItem<QComboBox>(kProfileList, QRect(36, 169, 134, 12));
    AddItem<QPushButton>(kSaveProfile, QRect(7, 185, 78, 13))->setText("Save as ...");
    AddItem<QPushButton>(kDeleteProfile, QRect(90, 185, 80, 13))->setText("Delete ...");
    QObject::connect(list, &QComboBox::activated, this, [this](int item) {
        Profiles().Select(item);
        Refresh();
    });
    OnClicked(kSaveProfile, [this](bool) { Profiles().SaveAs(); });
    OnClicked(kDeleteProfile, [this](bool) { Profiles().Delete(); });
}

void CPropertyExtras::BuildProgramGroup()
{
    AddItem<QPushButton>(kOptions, QRect(7, 207, 78, 13))->setText("Options...");
    AddItem<QPushButton>(kCamInfo, QRect(90, 207, 80, 13))->setText("Camera information...");
    AddItem<QPushButton>(kProgInfo, QRect(90, 223, 80, 13))->setText("Program information...");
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

void CPropertyExtras::ShowShadingInfo(int kind)
{
    CDlgInfoShading dialog(cmdProc_, kind == 1, Window());
    dialog.lastUpdate = Shading().InfoText(kind);
    dialog.DoModal();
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

    ToolsShadingPresenter& shading = Shading();
    shading.Refresh();
    for (int kind = 0; kind < 2; ++kind) {
        FillCombo(Item<QComboBox>(kRefList[kind]), shading.items[kind], std::max(shading.selection[kind], 0));
        auto* active = Item<QCheckBox>(kRefActive[kind]);
        active->setChecked(shading.active[kind]);
        active->setEnabled(shading.activeEnabled[kind]);
    }
    ToolsProfilePresenter& profiles = Profiles();
    profiles.Fill();
    FillCombo(Item<QComboBox>(kProfileList), profiles.items, profiles.selection);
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
    case WM_SHADING_REF1_DONE:
    case WM_SHADING_REF2_DONE:
        shadingDialog_.DestroyWindow();
        break;
    case WM_REFIMG_CAPTURED:
        // The reference worker's result belongs to the shading dialog while it is open.
        if (shadingDialog_.Window())
            shadingDialog_.Presenter().OnRefImageCaptured(static_cast<int>(wParam));
        break;
    default:
        break;
    }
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
