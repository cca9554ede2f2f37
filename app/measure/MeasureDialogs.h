#pragma once

#include "app/measure/ExtraMeasureDlg.h"
#include "app/measure/MeasurePageModel.h"

#include <QPointer>

#include <memory>

class CPropertyMeasure;
class FormPropertiesIF;

// The page's hold on its open dialog. The dialog is a child widget of the page's window, so
// the window may take it down first; the handle then holds nothing and deletes nothing.
class MeasureDialogHandle : public FormDialogIF {
public:
    explicit MeasureDialogHandle(ExtraMeasureDlg* dialog);
    ~MeasureDialogHandle() override;
    MeasureDialogHandle(const MeasureDialogHandle&) = delete;
    MeasureDialogHandle& operator=(const MeasureDialogHandle&) = delete;

    int TemplateId() override { return templateId_; }
    void SetForm(FormPropertiesIF* form) override;
    void ApplyEnter() override;
    OverlayObjectIF* CalibLineOverlay() override;
    ExtraMeasureDlg* Dialog() const { return dialog_.data(); }

private:
    QPointer<ExtraMeasureDlg> dialog_;
    int templateId_;
};

// The property dialog of a form or selection by its dialog id, created inside the page; none
// for an id without a dialog (the calibration line's too) or when its creation fails.
std::unique_ptr<MeasureDialogHandle> CreateFormDialog(FormPropertiesIF* form, CPropertyMeasure& page);
// The calibration dialog, created inside the page; none when that fails.
std::unique_ptr<MeasureDialogHandle> CreateCalibrationDialog(CPropertyMeasure& page);
