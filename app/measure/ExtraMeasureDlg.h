#pragma once

#include "app/measure/MeasurePageModel.h"
#include "app/shell/CtrlPanelRules.h"
#include "app/shell/VykMsgHub.h"

#include <QRect>
#include <QWidget>

class CPropertyMeasure;

// The base of the measurement dialogs: a child of the Measure page, laid over its calibration
// and unit groups, built in dialog units of the page's template font and then given the page's
// font. Enter runs OnOK and Esc OnCancel; both close the dialog by default, which the page does
// once the key's handling is over. The page owns the one open dialog through its handle.
class ExtraMeasureDlg : public VykMsgReceiver<QWidget> {
public:
    // A template of 170 dialog units wide and `height` high.
    ExtraMeasureDlg(CPropertyMeasure& page, int templateId, int height);

    // Builds the controls in the page's window at the page's dialog top; false when the page
    // has no window or the dialog's own creation fails.
    virtual bool Create();

    // What the page asks of its dialog (FormDialogIF, through the page's handle).
    int TemplateId() const { return templateId_; }
    virtual void SetForm(FormPropertiesIF*) {}
    // The Enter key of the main window while the page is current: the scale bar's and the text
    // annotation's dialogs apply their field; the others do nothing.
    virtual void ApplyEnter() {}
    // The calibration dialog's line.
    virtual OverlayObjectIF* CalibLineOverlay() { return nullptr; }

    intptr_t OnAppMessage(unsigned, intptr_t, intptr_t) override { return 0; }

    QWidget* DlgItem(int id) const;
    template <class Control> Control* Item(int id) const { return dynamic_cast<Control*>(DlgItem(id)); }
    // Places `window` in dialog units of the template font.
    QRect Units(const QRect& units) const;

protected:
    virtual void BuildControls() = 0;
    // After the controls exist and the page's font was applied.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { Close(); }
    virtual void OnCancel() { Close(); }
    // Asks the page to destroy this dialog, after the current event.
    void Close();

    template <class Control> Control* AddItem(int id, const QRect& units)
    {
        auto* control = new Control(this);
        control->setObjectName(QString::number(id));
        control->setGeometry(Units(units));
        return control;
    }
    void keyPressEvent(QKeyEvent* event) override;

    CPropertyMeasure& page_;

private:
    int templateId_;
    DialogUnits units_;
};
