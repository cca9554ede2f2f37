#pragma once

#include "app/measure/FormDlg.h"
#include "app/measure/RulerIF.h"

// The scale bar's dialog: its length (edit 12, applied with Enter), unit, subdivisions, frame,
// whether its length is shown, and what a calibration change keeps.
class RulerDlg : public FormDlg, public RulerOutIF {
public:
    static constexpr int kLength = 12, kUnit = 13, kTicks = 14, kFrame = 15, kShowLength = 500;
    static constexpr int kKeepValue = 2295, kKeepLength = 2296, kHint = 2297;

    RulerDlg(CPropertyMeasure& page, FormPropertiesIF* bar);
    ~RulerDlg() override;

    void SetForm(FormPropertiesIF* form) override;
    // The length edit's text parsed as "%G" and given to the bar (which ignores lengths not
    // above 0); the edit shows the bar's length again.
    void ApplyLength();
    void ApplyEnter() override { ApplyLength(); }

    // "%G" of a length.
    static QString LengthText(float length);

    // RulerOutIF
    void OnUnitChanged() override;
    void OnLengthChanged() override;

protected:
    int BuildOwnControls(int top) override;
    void ShowFields() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();

    RulerIF* ruler_ = nullptr;
};
