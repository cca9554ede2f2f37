#pragma once

#include "app/measure/FormDlg.h"
#include "app/measure/FormPropertiesIF.h"
#include "app/measure/MarkupIF.h"

// A form dialog that also works through one extra interface of its form.
template <class Interface, int InterfaceId> class InterfaceFormDlg : public FormDlg {
public:
    InterfaceFormDlg(CPropertyMeasure& page, FormPropertiesIF* form, int dialogId)
        : FormDlg(page, form, dialogId), extra_(Of(form))
    {}
    void SetForm(FormPropertiesIF* form) override
    {
        extra_ = Of(form);
        FormDlg::SetForm(form);
    }

protected:
    static Interface* Of(FormPropertiesIF* form)
    {
        return form ? static_cast<Interface*>(form->QueryInterface(InterfaceId)) : nullptr;
    }

    Interface* extra_;
};

// The text annotation's dialog: its text in edit 2306; Enter applies it and the dialog stays.
class MarkupTextFormDlg : public InterfaceFormDlg<MarkupTextIF, MarkupTextIF::kTextInterface> {
public:
    static constexpr int kText = 2306;

    MarkupTextFormDlg(CPropertyMeasure& page, FormPropertiesIF* annotation);
    void ApplyEnter() override { OnOK(); }

protected:
    int BuildOwnControls(int top) override;
    void ShowFields() override;
    void OnOK() override;
};

// The pointer annotation's dialog: a head at the start (4031 "<==") and at the end (4037 "==>").
class MarkupPointerFormDlg : public InterfaceFormDlg<MarkupPointerIF, MarkupPointerIF::kPointerInterface> {
public:
    static constexpr int kStartHead = 4031;
    static constexpr int kEndHead = 4037;

    MarkupPointerFormDlg(CPropertyMeasure& page, FormPropertiesIF* annotation);

protected:
    int BuildOwnControls(int top) override;
    void ShowFields() override;

private:
    // Sets the check marks from the arrow bits and the bits on the pointer.
    void ShowArrows();

    int arrows_ = 1;
};
