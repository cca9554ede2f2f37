#include "app/measure/CPropertyMeasure.h"

#include "app/image/VykImg.h"
#include "app/measure/MeasureDialogs.h"
#include "app/measure/FormManager.h"
#include "app/measure/FormMenuIF.h"
#include "app/measure/OverlayWindow.h"
#include "app/pages/CMySheet.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcRecords.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/RcImages.h"
#include "app/shell/RcModule.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/C42Log.h"
#include "app/util/FileChecks.h"
#include "app/util/FilePath.h"
#include "app/util/StringLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kMeasurePage = 6;

// "text|pattern|text|pattern||" as a file dialog's filter.
QString DialogFilter(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
    }
    return filters.join(";;");
}

void Fill(QComboBox* box, const ComboList& list)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const ComboList::Entry& entry : list.Entries())
        box->addItem(QString::fromStdString(entry.text));
    box->setCurrentIndex(list.Selected());
}

const RcModule* SharedModule(VykCmdProcIF* cmdProc)
{
    return cmdProc ? static_cast<const RcModule*>(cmdProc->GetSharedResourceModule()) : nullptr;
}

} // namespace

CPropertyMeasure::CPropertyMeasure() : VykPropertyPage(kMeasurePage), model_(this, &measureWindow.list)
{
    model_.SetDialogFactory([this](FormPropertiesIF* form) -> std::unique_ptr<FormDialogIF> {
        return form ? CreateFormDialog(form, *this) : CreateCalibrationDialog(*this);
    });
}

CPropertyMeasure::~CPropertyMeasure() = default;

void CPropertyMeasure::BuildControls(QWidget*)
{
    AddItem<QLabel>(0, QRect(7, 7, 160, 8))->setText("Calibration:");
    AddItem<QComboBox>(MeasurePageModel::kCalibrationCombo, QRect(7, 17, 160, 12));
    AddItem<QPushButton>(MeasurePageModel::kAddButton, QRect(7, 33, 50, 14))->setText("Add");
    AddItem<QPushButton>(MeasurePageModel::kDeleteButton, QRect(62, 33, 50, 14))->setText("Delete");
    AddItem<QLabel>(0, QRect(7, 52, 75, 8))->setText("Unit:");
    AddItem<QComboBox>(MeasurePageModel::kUnitCombo, QRect(7, 62, 75, 12));
    AddItem<QLabel>(0, QRect(92, 52, 75, 8))->setText("Angle:");
    AddItem<QComboBox>(MeasurePageModel::kAngleCombo, QRect(92, 62, 75, 12));
    AddItem<QGroupBox>(MeasurePageModel::kCalibrationGroup, QRect(7, 80, 160, 70))->setTitle("Current calibration");
    AddItem<QLabel>(284, QRect(12, 92, 35, 8))->setText("Name:");
    AddItem<QLabel>(MeasurePageModel::kCalibrationName, QRect(50, 92, 112, 8));
    AddItem<QLabel>(285, QRect(12, 104, 35, 8))->setText("Line:");
    AddItem<QLabel>(MeasurePageModel::kPixelText, QRect(50, 104, 55, 8));
    AddItem<QLabel>(MeasurePageModel::kLengthText, QRect(107, 104, 55, 8));
    AddItem<QLabel>(286, QRect(12, 116, 35, 8))->setText("Image:");
    AddItem<QLabel>(287, QRect(12, 128, 35, 8))->setText("Width:");
    AddItem<QLabel>(MeasurePageModel::kWidthPixelText, QRect(50, 116, 112, 8));
    AddItem<QLabel>(MeasurePageModel::kWidthText, QRect(50, 128, 112, 8));
    AddItem<QGroupBox>(MeasurePageModel::kUnitGroup, QRect(7, 154, 160, 26))->setTitle("Current unit");
    AddItem<QLabel>(MeasurePageModel::kUnitText, QRect(12, 166, 150, 8));
    AddItem<QPushButton>(MeasurePageModel::kPresetButton, QRect(7, 188, 160, 14))->setText("Save as preset configuration");
    AddItem<QPushButton>(MeasurePageModel::kMergeButton, QRect(7, 208, 160, 14))->setText("Save overlay with image");
    AddItem<QCheckBox>(MeasurePageModel::kMergeCheck, QRect(7, 210, 160, 10))->setText("Merge overlay with image");
    // The group boxes lie behind their texts.
    for (int id : {MeasurePageModel::kCalibrationGroup, MeasurePageModel::kUnitGroup})
        DlgItem(id)->lower();
    Connect();
}

void CPropertyMeasure::Connect()
{
    const auto onCombo = [this](int id, void (MeasurePageModel::*select)(int)) {
        QObject::connect(Item<QComboBox>(id), &QComboBox::activated, this,
                         [this, select](int index) { Run([&] { (model_.*select)(index); }); });
    };
    onCombo(MeasurePageModel::kCalibrationCombo, &MeasurePageModel::SelectCalibration);
    onCombo(MeasurePageModel::kUnitCombo, &MeasurePageModel::SelectUnit);
    onCombo(MeasurePageModel::kAngleCombo, &MeasurePageModel::SelectAngle);
    OnClicked(MeasurePageModel::kAddButton, [this](bool) { model_.OnAddCalibration(); });
    OnClicked(MeasurePageModel::kDeleteButton, [this](bool) { model_.OnDeleteCalibration(); });
    OnClicked(MeasurePageModel::kPresetButton, [this](bool) { model_.OnSavePresetConfig(); });
    OnClicked(MeasurePageModel::kMergeButton, [this](bool) { model_.MergeImageAndSave(); });
    OnClicked(MeasurePageModel::kMergeCheck, [this](bool) { model_.OnMergeCheck(); });
}

bool CPropertyMeasure::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    model_.OnInitDialog();
    Refresh();
    return true;
}

void CPropertyMeasure::Refresh()
{
    if (!Window())
        return;
    Fill(Item<QComboBox>(MeasurePageModel::kCalibrationCombo), model_.Calibrations());
    Fill(Item<QComboBox>(MeasurePageModel::kUnitCombo), model_.Units());
    Fill(Item<QComboBox>(MeasurePageModel::kAngleCombo), model_.Angles());
    for (QObject* object : Window()->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        bool isId = false;
        const int id = control ? control->objectName().toInt(&isId) : 0;
        if (!isId || id == 0)
            continue;
        const MeasureControl& state = model_.Control(id);
        control->setEnabled(state.enabled);
        control->setVisible(state.shown);
        if (auto* label = qobject_cast<QLabel*>(control); label && !state.text.empty())
            label->setText(QString::fromStdString(state.text));
        if (auto* button = qobject_cast<QPushButton*>(control); button && !state.text.empty())
            button->setText(QString::fromStdString(state.text));
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            const QSignalBlocker block(check);
            check->setChecked(state.checked);
        }
    }
}

intptr_t CPropertyMeasure::OnNewData()
{
    Run([this] { model_.OnNewData(); });
    return 0;
}

intptr_t CPropertyMeasure::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg == WM_APPLY_EDIT) {
        Run([this] { model_.OnRefreshFormDialog(); });
        return 0;
    }
    return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
}

bool CPropertyMeasure::OnCommand(int id)
{
    bool handled = true;
    if (id >= 219 && id <= 225)
        model_.BeginShape();
    else if (id == 226)
        measureWindow.ToggleVisible(Window());
    else if (id == 35044 || id == 35045)
        model_.InsertMarkup();
    else
        handled = model_.OnCommand(id);
    Refresh();
    return handled;
}

void CPropertyMeasure::DetachFromImage(bool askSave)
{
    Run([&] { model_.DetachFromImage(askSave); });
}

void CPropertyMeasure::CloseCalibLine()
{
    Run([this] { model_.CloseCalibLine(); });
}

void CPropertyMeasure::RemoveAllForms()
{
    if (FormManager* manager = model_.GetFormManager())
        manager->RemoveAllForms();
}

void CPropertyMeasure::UpdateControls(int mode, int oldMode)
{
    Run([&] { model_.UpdateControls(mode, oldMode); });
}

void CPropertyMeasure::SwitchScaleMode(bool on)
{
    Run([&] { model_.SwitchScaleMode(on); });
}

void CPropertyMeasure::SwitchShapeMode(bool on)
{
    Run([&] { model_.SwitchShapeMode(on); });
}

void CPropertyMeasure::SwitchAnnotationMode(bool on)
{
    Run([&] { model_.SwitchAnnotationMode(on); });
}

void CPropertyMeasure::OnDone()
{
    Run([&] { model_.OnDone(); });
}

int CPropertyMeasure::DialogTop() const
{
    const QWidget* group = DlgItem(MeasurePageModel::kCalibrationGroup);
    return group ? group->y() : 0;
}

void CPropertyMeasure::StopLiveForEdit()
{
    if (cmdProc_)
        cmdProc_->StopLive(true);
}

void CPropertyMeasure::RestartLiveAfterEdit()
{
    if (cmdProc_ && cmdProc_->IsLiveStateChanged())
        cmdProc_->StartLive(false);
}

void CPropertyMeasure::SelectUnitFromDialog(int index)
{
    Run([&] { model_.SelectUnit(index); });
}

bool CPropertyMeasure::AcceptCalibration(int unitIndex, const std::string& name, float length, float pixelLength)
{
    bool added = false;
    Run([&] { added = model_.AcceptCalibration(unitIndex, name, length, pixelLength); });
    return added;
}

void CPropertyMeasure::OpenImage(const std::string& path)
{
    Run([&] { model_.OpenImage(path); });
}

void CPropertyMeasure::MergeImageAndSave()
{
    Run([this] { model_.MergeImageAndSave(); });
}

// --- MeasureHostIF -----------------------------------------------------------------------------

OverlayWindowIF* CPropertyMeasure::ImageWindow()
{
    return GetOverlayWindow();
}

bool CPropertyMeasure::IsLive()
{
    return cmdProc_ && cmdProc_->IsLive();
}

bool CPropertyMeasure::IsTwainMode()
{
    return cmdProc_ && cmdProc_->IsTwainMode();
}

bool CPropertyMeasure::HasCameraImage()
{
    return cmdProc_ && cmdProc_->GetImg(2);
}

VykImg* CPropertyMeasure::WindowImage()
{
    // The overlay's window is the image window; what it shows is what gets merged.
    auto* window = dynamic_cast<ImageWindowIF*>(GetOverlayWindow());
    return cmdProc_ && window ? window->ShownImage() : nullptr;
}

std::string CPropertyMeasure::SharedFolder()
{
    std::string folder = cmdProc_ ? cmdProc_->GetSubFolder() : std::string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string CPropertyMeasure::ProgramFolder()
{
    return GetModulePath();
}

std::string CPropertyMeasure::SharedString(int id)
{
    const RcModule* module = SharedModule(cmdProc_);
    return module ? module->String(id) : LoadAppString(id);
}

std::optional<std::string> CPropertyMeasure::OverlayHeaderFormat()
{
    const RcModule* module = SharedModule(cmdProc_);
    const void* data = nullptr;
    uint32_t size = 0;
    if (!module || !module->Data(IDD_OVERLAY_HEADER, data, size) || !data)
        return std::nullopt;
    return std::string(static_cast<const char*>(data), size);
}

int CPropertyMeasure::CalibUnitIndex()
{
    return cmdProc_ ? cmdProc_->GetPreferences().measureCalibration : 0;
}

void CPropertyMeasure::SetCalibUnitIndex(int index)
{
    if (cmdProc_)
        cmdProc_->GetPreferences().measureCalibration = index;
}

// The preferences keep the fixing in the word the scale bar sets.
int CPropertyMeasure::ScaleBarFixing()
{
    return cmdProc_ ? cmdProc_->GetPreferences().scaleBarHeight : 0;
}

void CPropertyMeasure::SetScaleBarFixing(int fixing)
{
    if (cmdProc_)
        cmdProc_->GetPreferences().scaleBarHeight = fixing;
}

void CPropertyMeasure::SetMeasureUnitIndex(int index)
{
    if (cmdProc_)
        cmdProc_->GetPreferences().measureLengthUnit = index;
}

MergeState& CPropertyMeasure::GetMergeState()
{
    return cmdProc_ ? cmdProc_->GetMergeState() : fallbackMergeState_;
}

bool CPropertyMeasure::IsOverlayVisible()
{
    return cmdProc_ && cmdProc_->IsOverlayVisible();
}

void CPropertyMeasure::SetOverlayVisible(bool on)
{
    if (cmdProc_)
        cmdProc_->SetOverlayVisible(on);
}

bool CPropertyMeasure::IsOverlaySaveEnabled()
{
    return cmdProc_ && cmdProc_->IsOverlaySaveEnabled();
}

void CPropertyMeasure::SetOverlaySaveEnabled(bool on)
{
    if (cmdProc_)
        cmdProc_->SetOverlaySaveEnabled(on);
}

void CPropertyMeasure::SetDetachOverlayOnLive(bool on)
{
    if (cmdProc_)
        cmdProc_->SetMeasureDetachPending(on);
}

int CPropertyMeasure::GetSaveFormat()
{
    return cmdProc_ ? cmdProc_->GetSaveFormat() : -1;
}

bool CPropertyMeasure::SaveImage(VykImg* image, int bitsPerChannel, const std::string& path, int format)
{
    return cmdProc_ && cmdProc_->SaveImage(image, bitsPerChannel, true, path, format);
}

void CPropertyMeasure::AddToGallery(const std::string& path)
{
    if (!cmdProc_)
        return;
    cmdProc_->AddGalleryEntry(path, cmdProc_->GetNextImageIndex());
    if (cmdProc_->GetOverlayState() != 0)
        cmdProc_->ShowGallery(true, true);
}

void CPropertyMeasure::ShowSavedImage(const std::string& path)
{
    VykImg* image = WindowImage();
    if (!cmdProc_ || !image || !image->Read(path))
        return;
    FilePath file;
    file.SetPath(path);
    cmdProc_->SetImagePath(file);
    if (VykStatusBar* bar = cmdProc_->GetStatusBar())
        bar->SetMessageText(path);
    if (image->GetDataFlags() == 0 && !image->UpdateBitmap())
        return;
    OverlayWindowIF* overlayWindow = GetOverlayWindow();
    auto* window = dynamic_cast<ImageWindowIF*>(overlayWindow);
    if (window) {
        window->SetImageSize(image->GetWidth(), image->GetHeight());
        if (cmdProc_->IsOverlayMergeEnabled())
            window->RestoreZoom(true);
    }
    cmdProc_->ClearNaviFlag();
    if (window)
        window->RecalcView();
    if (overlayWindow)
        overlayWindow->RepaintOverlay();
}

std::string CPropertyMeasure::CurrentImageFileName()
{
    return cmdProc_ ? cmdProc_->GetImageFileName() : std::string();
}

std::string CPropertyMeasure::NextCaptureFileName()
{
    if (!cmdProc_)
        return {};
    FilePath file;
    cmdProc_->BuildFilePath(false, cmdProc_->GetSaveFormat() == 6 ? 5 : 1, file);
    return file.GetFullPath();
}

void CPropertyMeasure::SetAutoExposureRoiMode(bool on)
{
    if (cmdProc_)
        cmdProc_->SetAutoExposureRoiMode(on);
}

bool CPropertyMeasure::HasTextStamps()
{
    return cmdProc_ && cmdProc_->HasTextStamps();
}

bool CPropertyMeasure::HasTextStampSet()
{
    return cmdProc_ && cmdProc_->GetTextStamps() != 0;
}

void CPropertyMeasure::ActivatePage(bool settings)
{
    auto* sheet = dynamic_cast<CPropertyFunc*>(sheet_);
    if (!sheet)
        return;
    if (!Window() || !Window()->isVisible()) {
        const int previous = sheet->PageOfTab(sheet->ActiveTab());
        sheet->SetActivePage(kMeasurePage);
        if (!settings && previous >= 0 && previous != kMeasurePage)
            sheet->SetActivePage(previous);
    }
    if (settings && sheet->showPage)
        sheet->showPage(kMeasurePage);
}

int CPropertyMeasure::TrackMenu(int menuId, const FormMenuStates& states, QPoint windowPoint)
{
    RcMenu menu;
    if (!LoadRcMenu(menuId, menu))
        return 0;
    QMenu popup;
    for (const RcMenuItem& item : menu.items) {
        if (item.flags & RcMenuItem::kSeparator) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(QString::fromStdString(item.text).section('\t', 0, 0));
        action->setData(item.command);
        action->setEnabled(states.IsEnabled(item.command));
        action->setCheckable(states.IsChecked(item.command));
        action->setChecked(states.IsChecked(item.command));
    }
    QWidget* anchor = dynamic_cast<QWidget*>(GetOverlayWindow());
    const QPoint at = anchor ? anchor->mapToGlobal(windowPoint) : windowPoint;
    QAction* chosen = popup.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

std::optional<std::string> CPropertyMeasure::AskSaveFileName(const std::string& proposal, const std::string& filter,
                                                             const std::string& defaultExtension)
{
    QFileDialog dialog(Window(), QString(), QString::fromStdString(proposal), DialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(defaultExtension).remove(0, 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

void CPropertyMeasure::Log(const std::string& text, int level)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}
