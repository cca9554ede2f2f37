#pragma once

#include "app/pages/ExposurePresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <memory>

class QSlider;

// The Exposure page (template 103): exposure slider on a linear or logarithmic scale, typed
// milliseconds, gain, auto exposure once and continuously, overexposure marking, binning
// normalisation and the capture-time line. The rules are the presenter's; the page forwards
// its controls' notifications and shows the presenter's view.
class CPropertyExposure : public VykPropertyPage {
public:
    CPropertyExposure();
    ~CPropertyExposure() override;

    // The page's own operation after EnableAll: gain at least 1, applied.
    virtual void SetGainValue(int gain);

    void OnSetActive() override;
    // Reloads the page from the command processor.
    intptr_t OnNewData() override;
    // A reload after a continuous auto-exposure step waits while the exposure field or slider
    // is active, so a time being typed or dragged is not overwritten.
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    // Reads the exposure field, limited to the page's range, and applies it.
    void OnKillFocusExposureEdit();
    void OnLinear();
    void OnLogarithmic();

    // The exposure field or slider is the focus widget: continuous auto exposure does not
    // refresh the page under the user's hands.
    bool IsDlgItemActive(int id) const;

    // The page's rules, over the sheet's command processor.
    ExposurePresenter& Presenter();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

    void Refresh() override;

private:
    void Connect();
    void OnSliderAction(QSlider* slider, int action);

    std::unique_ptr<ExposurePresenter> presenter_;
};
