#pragma once

#include "app/measure/ExtraMeasureDlg.h"

class DrawingStyleDlg;
class FormPropertiesIF;

// The property dialog of a form: its number, the "Live form parameter" radio buttons (control
// 500 + parameter index) and the style panel below. The kinds with settings of their own add
// them between the two.
class FormDlg : public ExtraMeasureDlg {
public:
    static constexpr int kNumber = 10;
    static constexpr int kTitle = 11;

    FormDlg(CPropertyMeasure& page, FormPropertiesIF* form, int templateId);
    ~FormDlg() override;

    // Another form of the same kind: bound, and its number, parameter and style shown.
    void SetForm(FormPropertiesIF* form) override;
    DrawingStyleDlg* Style() const { return style_; }

protected:
    void BuildControls() override;
    // The kind's own controls from `top` (dialog units); their bottom.
    virtual int BuildOwnControls(int top);
    bool OnInitDialog() override;
    // Shows the form's fields (the style panel refreshes itself).
    virtual void ShowFields();

    FormPropertiesIF* form_;

private:
    int ownBottom_ = 0;
    DrawingStyleDlg* style_ = nullptr;
};

// The dialog of several selected forms: their common style, and "Clear live form parameter".
class MultiFormDlg : public FormDlg {
public:
    static constexpr int kClearButton = 511;

    MultiFormDlg(CPropertyMeasure& page, FormPropertiesIF* selection);

protected:
    int BuildOwnControls(int top) override;
    void ShowFields() override;
};
