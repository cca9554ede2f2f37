#pragma once

#include "app/pages/ColorPresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <memory>

class QSlider;

// The Color page (template 105): colour balance, gamma, contrast, brightness and saturation
// sliders with their resets and "Apply" boxes, and the colour-temperature preset of cameras
// on the driver route. The rules are the presenter's; the page forwards its controls'
// notifications and shows the presenter's view.
class CPropertyColor : public VykPropertyPage {
public:
    CPropertyColor();
    ~CPropertyColor() override;

    void OnSetActive() override;
    intptr_t OnNewData() override;

    // The page's rules, over the sheet's command processor.
    ColorPresenter& Presenter();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

    void Refresh() override;

private:
    void OnSliderAction(ColorPresenter::Slider slider, QSlider* control, int action);

    std::unique_ptr<ColorPresenter> presenter_;
};
