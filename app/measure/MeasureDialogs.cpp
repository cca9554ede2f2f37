/*
 * Builds the property and calibration dialogs and wraps each in a MeasureDialogHandle that the
 * caller owns. A dialog reaches a handle only after its Create succeeded, so a returned handle
 * starts out with a live dialog, while each failure ends as a null handle. The calls on a handle
 * are forwarded while the dialog exists and do nothing once its widget is gone.
 */
#include "app/measure/MeasureDialogs.h"

#include "app/measure/AddCalibrationDlg.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormDialogKinds.h"
#include "app/measure/FormDlg.h"
#include "app/measure/FormPropertiesIF.h"
#include "app/measure/MarkupFormDlgs.h"
#include "app/measure/RulerDlg.h"

namespace {

std::unique_ptr<MeasureDialogHandle> Created(std::unique_ptr<ExtraMeasureDlg> dialog)
{
    // On failure the unique_ptr still owns the dialog and destroys it here.
    if (!dialog || !dialog->Create())
        return nullptr;
    return std::make_unique<MeasureDialogHandle>(dialog.release());
}

} // namespace

// Reads the dialog's id at once, so `dialog` must not be null; the stored id can still be asked
// for after the dialog is gone.
MeasureDialogHandle::MeasureDialogHandle(ExtraMeasureDlg* dialog) : dialog_(dialog), templateId_(dialog->TemplateId()) {}

MeasureDialogHandle::~MeasureDialogHandle()
{
    // QPointer yields null once the widget was destroyed elsewhere, which makes this delete a
    // no-op.
    delete dialog_.data();
}

void MeasureDialogHandle::SetForm(FormPropertiesIF* form)
{
    if (dialog_)
        dialog_->SetForm(form);
}

void MeasureDialogHandle::ApplyEnter()
{
    if (dialog_)
        dialog_->ApplyEnter();
}

OverlayObjectIF* MeasureDialogHandle::CalibLineOverlay()
{
    return dialog_ ? dialog_->CalibLineOverlay() : nullptr;
}

std::unique_ptr<MeasureDialogHandle> CreateFormDialog(FormPropertiesIF* form, CPropertyMeasure& page)
{
    // A page without its window (no widgets at all, as in the shell's tests) shows no dialogs.
    if (!form || !page.Window())
        return nullptr;
    const int id = form->GetDialogId();
    switch (FormDialogs::KindOf(id)) {
    case FormDialogKind::kForm: return Created(std::make_unique<FormDlg>(page, form, id));
    case FormDialogKind::kRuler: return Created(std::make_unique<RulerDlg>(page, form));
    case FormDialogKind::kMultiple: return Created(std::make_unique<MultiFormDlg>(page, form));
    case FormDialogKind::kText: return Created(std::make_unique<MarkupTextFormDlg>(page, form));
    case FormDialogKind::kPointer: return Created(std::make_unique<MarkupPointerFormDlg>(page, form));
    case FormDialogKind::kNone: break;
    }
    return nullptr;
}

std::unique_ptr<MeasureDialogHandle> CreateCalibrationDialog(CPropertyMeasure& page)
{
    if (!page.Window())
        return nullptr;
    return Created(std::make_unique<AddCalibrationDlg>(page));
}
