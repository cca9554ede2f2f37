// The Measure page's overlay kinds, display modes, commands and form dialogs.
#include "app/measure/FormManager.h"
#include "app/measure/FormMenuIF.h"
#include "app/measure/MeasureHostIF.h"
#include "app/measure/MeasurePageModel.h"
#include "app/measure/OverlayWindow.h"
#include "app/util/StringLookup.h"

namespace {

// Switches the kinds of forms drawn over the image, moves the window's active overlay between the
// form manager and the calibration line, and hosts one dialog at a time. Commands and mode
// switches go through ActivateOverlay or IsActiveOverlay to the form manager, whose flags
// IsMeasuring then reads to decide which buttons work. Dialogs open through the factory and
// OnFormDialogOpened and go through CloseDialog, which must free the window from the calibration
// line before the dialog dies. `redraw_` is shared by these paths and mutes Repaint() while
// calibrating or in mode 0.
constexpr int kMergeCaptionString = 697;

} // namespace

OverlayWindowIF* MeasurePageModel::Window() const
{
    return host_->ImageWindow();
}

bool MeasurePageModel::IsActiveOverlay() const
{
    OverlayWindowIF* window = Window();
    return window && manager_ && window->ActiveOverlay() == manager_.get();
}

void MeasurePageModel::Repaint()
{
    if (OverlayWindowIF* window = redraw_ ? Window() : nullptr)
        window->RepaintOverlay();
}

// A kind counts when its forms exist and are also shown. With kShapesExist set but kShapesShown
// clear, and no other kind visible, the result is false.
bool MeasurePageModel::IsMeasuring() const
{
    if (!manager_)
        return false;
    const int flags = manager_->Flags();
    const auto both = [flags](int bits) { return (flags & bits) == bits; };
    return both(FormManager::kShapesExist | FormManager::kShapesShown) ||
           both(FormManager::kAnnotationsExist | FormManager::kAnnotationsShown) ||
           both(FormManager::kScaleExists | FormManager::kScaleShown);
}

bool MeasurePageModel::IsOverlayShown() const
{
    if (!manager_)
        return false;
    // While the mouse is captured, without forms, or with another overlay active, the answer
    // depends on the host's text stamps alone.
    if (!manager_->IsMouseCaptured() && !manager_->Forms().empty() && IsActiveOverlay())
        return true;
    return host_->HasTextStampSet();
}

bool MeasurePageModel::IsAppOverlayReady() const
{
    return host_->HasTextStamps() && host_->HasTextStampSet();
}

bool MeasurePageModel::IsOverlayFlagSet() const
{
    // An overlay whose forms were all deleted gives false here even when kModified is set;
    // AskSaveModifiedOverlay handles that case by itself.
    return manager_ && !manager_->Forms().empty() && (manager_->Flags() & FormManager::kModified) != 0;
}

void MeasurePageModel::ActivateOverlay(bool showPage, bool chooseTool)
{
    // HasWindow() is the test for `manager_`, so the pointer is tested again below: activating the
    // page may or may not have produced it.
    if (!HasWindow() && showPage)
        host_->ActivatePage(false);
    if (OverlayWindowIF* window = Window(); window && manager_)
        window->SetActiveOverlay(manager_.get(), chooseTool);
}

void MeasurePageModel::SwitchKind(int existsBit, int shownBit, unsigned windowBit, bool on)
{
    // Any `existsBit` other than kShapesExist selects the annotation setter, so the scale has its
    // own method and must not come through here.
    void (FormManager::*setMode)(bool) =
        existsBit == FormManager::kShapesExist ? &FormManager::SetShapeMode : &FormManager::SetAnnotationMode;
    OverlayWindowIF* window = nullptr;
    if (on) {
        ActivateOverlay(true, true);
        window = Window();
        if (manager_ && !manager_->IsMouseCaptured()) {
            const int flags = manager_->Flags();
            // A kind that exists but is hidden is shown and repainted; one without forms is only
            // repainted, as there is nothing to show. A kind already visible is left alone, and so
            // is everything while the mouse is captured.
            if ((flags & existsBit) == 0 || (flags & shownBit) == 0) {
                if ((flags & existsBit) != 0)
                    (manager_.get()->*setMode)(true);
                Repaint();
            }
        }
        if (window)
            window->SetModeBits(windowBit, true);
        return;
    }
    window = Window();
    if (window)
        window->SetModeBits(windowBit, false);
    if (manager_)
        (manager_.get()->*setMode)(false);
}

void MeasurePageModel::SwitchShapeMode(bool on)
{
    SwitchKind(FormManager::kShapesExist, FormManager::kShapesShown, OverlayWindowIF::kMeasureMode, on);
}

void MeasurePageModel::SwitchAnnotationMode(bool on)
{
    SwitchKind(FormManager::kAnnotationsExist, FormManager::kAnnotationsShown, OverlayWindowIF::kAnnotationMode, on);
}

void MeasurePageModel::SwitchScaleMode(bool on)
{
    if (on) {
        ActivateOverlay(true, false);
        // Without a scale there would be nothing to switch on, so the default configuration is
        // loaded first.
        if (manager_ && (manager_->Flags() & FormManager::kScaleExists) == 0)
            LoadDefaultConfig(true);
        if (manager_)
            manager_->SetScaleMode(true);
        if (OverlayWindowIF* window = Window())
            window->SetModeBits(OverlayWindowIF::kScaleMode, true);
        return;
    }
    if (OverlayWindowIF* window = Window())
        window->SetModeBits(OverlayWindowIF::kScaleMode, false);
    if (manager_)
        manager_->SetScaleMode(false);
}

void MeasurePageModel::BeginShape()
{
    BeginDrawing(OverlayWindowIF::kMeasureMode, &FormManager::StartShape);
}

void MeasurePageModel::InsertMarkup()
{
    BeginDrawing(OverlayWindowIF::kAnnotationMode, &FormManager::StartAnnotation);
}

// `start` is the manager method that begins the form, StartShape or StartAnnotation, so both kinds
// share one order: mode bit, activation, repaint, start. Activation comes before the start because
// it can bring up the page and with it the manager.
void MeasurePageModel::BeginDrawing(unsigned windowBit, void (FormManager::*start)())
{
    if (OverlayWindowIF* window = Window())
        window->SetModeBits(windowBit, true);
    ActivateOverlay(true, true);
    Repaint();
    if (manager_)
        (manager_.get()->*start)();
}

void MeasurePageModel::DropActiveOverlay()
{
    OverlayWindowIF* window = Window();
    if (!window || !window->ActiveOverlay())
        return;
    // The window deactivates the overlay and leaves the tool, remembering it as previous.
    window->SetActiveOverlay(nullptr, false);
    // Calls the window directly instead of Repaint(), so the old overlay is cleared from view even
    // while `redraw_` is false, as it is when the calibration dialog closes.
    window->RepaintOverlay();
}

void MeasurePageModel::DetachFromImage(bool askSave)
{
    if (OverlayWindowIF* window = Window()) {
        window->SetModeBits(OverlayWindowIF::kAnnotationMode | 0x4 | OverlayWindowIF::kScaleMode |
                                OverlayWindowIF::kMeasureMode,
                            false);
        // Dropping the overlay first means LeaveCalibLineOverlay, reached through CloseCalibLine,
        // finds no active overlay and does not hand the window back to the forms about to be
        // removed.
        DropActiveOverlay();
        if (IsCalibLineActive())
            CloseCalibLine();
    }
    // The question must come before RemoveAllForms: it looks at the forms to choose between saving
    // the side file and deleting it, and a save needs them.
    if (askSave)
        AskSaveModifiedOverlay();
    if (manager_)
        manager_->RemoveAllForms();
}

void MeasurePageModel::UpdateControls(int newMode, int oldMode)
{
    SetMask(kAddButton, kAddNoImage, newMode == 0);
    EnableByMask(kAddButton);
    // Runs before the window test below, so the image is detached even when the page has never
    // been opened.
    if (newMode == 0 || (oldMode == 1 && newMode == 2))
        DetachFromImage(true);
    // Must follow DetachFromImage: closing a calibration dialog there sets `redraw_` to true, and
    // mode 0 has to end with it false.
    redraw_ = newMode != 0;
    if (!HasWindow())
        return;
    const bool twain = host_->IsTwainMode();
    // Mode 2 offers the check box, mode 4 with a camera image the button, and the remaining modes
    // the button. In mode 4 without a camera image both controls keep their previous state.
    if (newMode == 2) {
        if (!twain) {
            Enable(kMergeCheck, true);
            Show(kMergeCheck, true);
            Enable(kMergeButton, false);
            Show(kMergeButton, false);
        }
    } else if (newMode == 4) {
        if (!twain && host_->HasCameraImage()) {
            Show(kMergeCheck, false);
            Enable(kMergeCheck, false);
            Show(kMergeButton, true);
            controls_[kMergeButton].text = LoadAppString(kMergeCaptionString);
            Enable(kMergeButton, IsMeasuring());
        }
    } else {
        Show(kMergeButton, true);
        controls_[kMergeButton].text = LoadAppString(kMergeCaptionString);
        Show(kMergeCheck, false);
    }
    if (newMode == 2 || newMode == 4)
        controls_[kMergeCheck].checked = host_->IsOverlayVisible();
    // Under TWAIN the check box replaces the button whatever the branches above chose, so this
    // step has to stay last.
    if (twain) {
        Show(kMergeButton, false);
        Show(kMergeCheck, true);
    }
}

void MeasurePageModel::UpdateMergeButtons()
{
    const bool twain = host_->IsTwainMode();
    if (host_->IsLive()) {
        Show(kMergeButton, false);
        Show(kMergeCheck, true);
        controls_[kMergeCheck].checked = host_->IsOverlayVisible();
        if (!twain) {
            Enable(kMergeCheck, true);
            Enable(kMergeButton, false);
        }
    } else {
        Show(kMergeButton, true);
        controls_[kMergeButton].text = LoadAppString(kMergeCaptionString);
        Show(kMergeCheck, false);
    }
    // Overrides both branches above: under TWAIN the check box is the visible control, live or
    // not.
    if (twain) {
        Show(kMergeButton, false);
        Show(kMergeCheck, true);
    }
    OnCalibrationChanged();
}

// True means the id belongs to the page, not that something happened: 943 returns true even when
// the form manager is not the active overlay and nothing is forwarded.
bool MeasurePageModel::OnCommand(int id)
{
    switch (id) {
    case FormManager::kDeleteSelected: OnDeleteSelected(); return true;
    case FormManager::kDeleteAll: OnDeleteAll(); return true;
    case FormManager::kToBackground: OnToBackground(); return true;
    case FormManager::kToForeground: OnToForeground(); return true;
    case 943:
    case 944:
        if (IsActiveOverlay())
            manager_->ForwardContextCommand(id);
        return true;
    case 946: OnSaveOverlay(); return true;
    case 35070: OnDone(); return true;
    case FormManager::kSelectCommand:
        if (manager_)
            manager_->StartSelect();
        return true;
    case FormManager::kNewAnnotationCommand:
        if (manager_)
            manager_->StartAnnotation();
        return true;
    case FormManager::kNewShapeCommand:
        if (manager_)
            manager_->StartShape();
        return true;
    case 36014:
        if (manager_)
            manager_->MoveScale();
        return true;
    default: return false;
    }
}

void MeasurePageModel::OnDeleteSelected()
{
    if (!IsActiveOverlay())
        return;
    manager_->DeleteSelected();
    // Selecting ends only when no visible form is left to select; after a partial deletion the
    // user stays in select mode.
    if ((manager_->Flags() & FormManager::kSelectMode) != 0 && !IsMeasuring())
        OnDone();
}

void MeasurePageModel::OnDeleteAll()
{
    if (!IsActiveOverlay())
        return;
    manager_->DeleteAll();
    if ((manager_->Flags() & FormManager::kSelectMode) != 0)
        OnDone();
}

void MeasurePageModel::OnToBackground()
{
    if (IsActiveOverlay())
        manager_->ToBackground();
}

void MeasurePageModel::OnToForeground()
{
    if (IsActiveOverlay())
        manager_->ToForeground();
}

void MeasurePageModel::OnDone()
{
    if (OverlayWindowIF* window = Window())
        window->SetTool(OverlayWindowIF::kNoTool);
    if (manager_)
        manager_->EndSelect();
}

void MeasurePageModel::TrackContextMenu(int menuId, const FormMenuStates& states, QPoint windowPoint)
{
    // A result of 0 from the menu runs no command.
    if (const int command = host_->TrackMenu(menuId, states, windowPoint))
        OnCommand(command);
}

// --- form dialogs ----------------------------------------------------------------------------

void MeasurePageModel::ShowFormDialog(FormPropertiesIF* properties)
{
    // Null means no form is selected any more. It closes a form's dialog but leaves the
    // calibration dialog open, since that one does not belong to a form.
    if (!properties) {
        if (dialog_ && dialog_->TemplateId() != kCalibrationDialog)
            CloseDialog();
        return;
    }
    host_->ActivatePage(true);
    // A dialog with the same template is kept and given the new form, which avoids closing and
    // rebuilding it for each selection of the same kind.
    if (dialog_ && dialog_->TemplateId() == properties->GetDialogId()) {
        dialog_->SetForm(properties);
        return;
    }
    CloseDialog();
    dialog_ = dialogFactory_(properties);
    // The factory may return no dialog; the page then stays without one and the opening steps are
    // skipped.
    if (dialog_)
        OnFormDialogOpened(dialog_->TemplateId());
}

// The template id is read before the reset because OnFormDialogClosed needs it once the dialog is
// gone. That call then finds `dialog_` empty and only restores the page's state.
void MeasurePageModel::CloseDialog()
{
    if (!dialog_)
        return;
    const int templateId = dialog_->TemplateId();
    // The calibration line's holder goes with its dialog: the window lets go of it first.
    if (templateId == kCalibrationDialog)
        LeaveCalibLineOverlay();
    dialog_.reset();
    OnFormDialogClosed(templateId);
}

void MeasurePageModel::LeaveCalibLineOverlay()
{
    OverlayWindowIF* window = Window();
    if (!window || !window->ActiveOverlay())
        return;
    // Visible forms get the window back and the tool is reset; with nothing visible the window is
    // left without an overlay.
    if (IsMeasuring()) {
        window->SetActiveOverlay(manager_.get(), false);
        OnDone();
    } else {
        DropActiveOverlay();
    }
}

// `dialog_` must already be assigned, because the calibration branch takes the line holder from
// it. The window then points at an object the dialog owns, which is why closing has to detach it
// first.
void MeasurePageModel::OnFormDialogOpened(int templateId)
{
    ShowCalibrationInfo(kInfoDialogOpen, true);
    if (templateId != kCalibrationDialog)
        return;
    redraw_ = false;
    if (OverlayWindowIF* window = Window()) {
        window->SetTool(OverlayWindowIF::kShapeTool);
        window->SetActiveOverlay(dialog_->CalibLineOverlay(), false);
    }
    // The Add button has a separate bit for calibrating, so closing the dialog does not clear
    // kAddNoImage, which UpdateControls sets for mode 0.
    SetMask(kAddButton, kAddCalibrating, true);
    EnableByMask(kAddButton);
}

// Comes either from CloseDialog, with the dialog already destroyed, or with `dialog_` still set.
// In the second case the window must leave the calibration line before the reset below destroys
// its holder.
void MeasurePageModel::OnFormDialogClosed(int templateId)
{
    OverlayWindowIF* window = Window();
    if (templateId == kCalibrationDialog) {
        redraw_ = true;
        if (dialog_)
            LeaveCalibLineOverlay();
        SetMask(kAddButton, kAddCalibrating, false);
        EnableByMask(kAddButton);
        host_->SetAutoExposureRoiMode(true);
    } else if (templateId == kUnusedDialog) {
        // No dialog has this template; kept for one that may.
        if (window && window->ActiveOverlay())
            window->SetActiveOverlay(manager_.get(), false);
    }
    dialog_.reset();
    ShowCalibrationInfo(kInfoDialogOpen, false);
}

void MeasurePageModel::OnAddCalibration()
{
    DropActiveOverlay();
    host_->SetAutoExposureRoiMode(false);
    CloseDialog();
    // A null form asks the factory for the calibration dialog.
    dialog_ = dialogFactory_(nullptr);
    if (dialog_)
        OnFormDialogOpened(kCalibrationDialog);
}

void MeasurePageModel::OnRefreshFormDialog()
{
    if (dialog_)
        dialog_->ApplyEnter();
}

// New camera data ends a calibration in progress; a form's dialog stays open, because
// CloseCalibLine checks the template.
void MeasurePageModel::OnNewData()
{
    CloseCalibLine();
}

bool MeasurePageModel::IsCalibLineActive() const
{
    return dialog_ && dialog_->TemplateId() == kCalibrationDialog;
}

void MeasurePageModel::CloseCalibLine()
{
    if (IsCalibLineActive())
        CloseDialog();
}
