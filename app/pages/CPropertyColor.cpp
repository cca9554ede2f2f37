/*
 * Builds the sliders, buttons and preset list of a colour page and moves values between them and a
 * ColorPresenter. A user's action goes to the presenter, whose answer decides where the thumb
 * stands; Refresh then copies the presenter's view into the controls. New data takes the same last
 * step, after the presenter has handled it. Controls are found again by their numeric ids, so
 * BuildControls must have run before the ranges are set or the view is shown.
 */
#include "app/pages/CPropertyColor.h"

#include "app/pages/DialogFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

using Slider = ColorPresenter::Slider;

// One slider row: the presenter's index, the ids of the slider and its value label, and the
// slider's top edge. The other two labels are placed from top: for contrast, 20 puts the caption
// at 11 and the value at 23.
struct SliderItem {
    Slider slider;
    int id;
    int textId;
    int top;
};

// Contrast, brightness, saturation, the three balance axes and gamma.
constexpr SliderItem kSliders[] = {
    {ColorPresenter::kContrast, 2012, 2010, 20},     {ColorPresenter::kBrightness, 2013, 2011, 44},
    {ColorPresenter::kSaturation, 2015, 2014, 68},   {ColorPresenter::kCyanRed, 2021, 2018, 116},
    {ColorPresenter::kMagentaGreen, 2022, 2019, 140}, {ColorPresenter::kYellowBlue, 2023, 2020, 164},
    {ColorPresenter::kGamma, 2016, 2017, 212},
};
// Indexed by the Slider value and not by the row in kSliders, so the order here has to follow that
// enum.
constexpr const char* kSliderNames[] = {"Contrast", "Brightness", "Saturation", "Cyan - Red", "Magenta - Green",
                                        "Yellow - Blue", "Gamma"};

constexpr int kResetTone = 2025;
constexpr int kResetBalance = 2026;
constexpr int kResetGamma = 2027;
constexpr int kApplyTone = 2028;
constexpr int kApplyBalance = 2029;
constexpr int kApplyGamma = 2031;
constexpr int kResetWhite = 2034;
constexpr int kResetBlack = 2035;
constexpr int kTemperature = 2371;
constexpr int kTemperatureLabel = 2373;

} // namespace

CPropertyColor::CPropertyColor() : VykPropertyPage(2) {}

CPropertyColor::~CPropertyColor() = default;

// The presenter is made at the first call and then kept; cmdProc_ is handed over once, at that
// moment.
ColorPresenter& CPropertyColor::Presenter()
{
    if (!presenter_)
        presenter_ = std::make_unique<ColorPresenter>(cmdProc_);
    return *presenter_;
}

void CPropertyColor::BuildControls(QWidget*)
{
    for (const SliderItem& item : kSliders) {
        // Captions get id 0 because they are not looked up again.
        AddItem<QLabel>(0, QRect(7, item.top - 9, 80, 8))->setText(kSliderNames[item.slider]);
        auto* slider = AddItem<QSlider>(item.id, QRect(7, item.top, 130, 15));
        slider->setOrientation(Qt::Horizontal);
        AddItem<QLabel>(item.textId, QRect(140, item.top + 3, 27, 8))->setAlignment(Qt::AlignRight);
        QObject::connect(slider, &QSlider::actionTriggered, this,
                         [this, item, slider](int action) { OnSliderAction(item.slider, slider, action); });
        // The end of a drag arrives here with no action of its own, so OnSliderAction takes the
        // default branch and ends the track at the current position.
        QObject::connect(slider, &QSlider::sliderReleased, this,
                         [this, item, slider] { OnSliderAction(item.slider, slider, QSlider::SliderNoAction); });
    }
    const struct {
        int id;
        const char* text;
        QRect units;
    } buttons[] = {{kResetTone, "Reset", QRect(117, 86, 50, 13)},    {kResetBalance, "Reset", QRect(117, 182, 50, 13)},
                   {kResetGamma, "Reset", QRect(117, 230, 50, 13)},  {kResetWhite, "Reset white balance", QRect(7, 246, 80, 13)},
                   {kResetBlack, "Reset black balance", QRect(90, 246, 80, 13)}};
    for (const auto& button : buttons)
        AddItem<QPushButton>(button.id, button.units)->setText(button.text);
    for (int id : {kResetWhite, kResetBlack})
        DlgItem(id)->hide();
    const struct {
        int id;
        QRect units;
    } applies[] = {{kApplyTone, QRect(7, 88, 60, 10)}, {kApplyBalance, QRect(7, 184, 60, 10)}, {kApplyGamma, QRect(7, 232, 60, 10)}};
    // The boxes are hidden, yet Refresh sets their check marks without testing for a missing
    // control, so they still have to be created.
    for (const auto& apply : applies) {
        auto* box = AddItem<QCheckBox>(apply.id, apply.units);
        box->setText("Apply");
        box->hide();
    }
    AddItem<QLabel>(kTemperatureLabel, QRect(7, 3, 70, 8))->setText("Color temperature");
    auto* temperature = AddItem<QComboBox>(kTemperature, QRect(80, 1, 60, 12));
    SetDroppedHeight(temperature, temperature->height() * 4);

    OnClicked(kResetTone, [this](bool) { Presenter().OnResetTone(); });
    OnClicked(kResetBalance, [this](bool) { Presenter().OnResetBalance(); });
    OnClicked(kResetGamma, [this](bool) { Presenter().OnResetGamma(); });
    OnClicked(kApplyTone, [this](bool checked) { Presenter().OnApplyTone(checked); });
    OnClicked(kApplyBalance, [this](bool checked) { Presenter().OnApplyBalance(checked); });
    OnClicked(kApplyGamma, [this](bool checked) { Presenter().OnApplyGamma(checked); });
    OnClicked(kResetWhite, [this](bool) { Presenter().OnResetWhiteBalance(); });
    OnClicked(kResetBlack, [this](bool) { Presenter().OnResetBlackBalance(); });
    // Qt sends activated only for a choice by the user, so setting the index in Refresh does not
    // come back as a new preset.
    QObject::connect(temperature, &QComboBox::activated, this, [this](int index) { Presenter().OnTemperature(index); });
}

// Line and page steps are marked and end at once; a drag shows until the thumb is released.
void CPropertyColor::OnSliderAction(Slider slider, QSlider* control, int action)
{
    // When actionTriggered arrives, Qt has already moved sliderPosition but not yet value. A page
    // step up from 10 is therefore seen here as 20, and a position set in this handler replaces it
    // before the value follows.
    const int position = control->sliderPosition();
    int stands = position;
    switch (action) {
    case QSlider::SliderSingleStepAdd:
    case QSlider::SliderSingleStepSub:
        stands = Presenter().OnLineStep(slider, position);
        break;
    case QSlider::SliderPageStepAdd:
    case QSlider::SliderPageStepSub:
        stands = Presenter().OnPageStep(slider, position);
        break;
    case QSlider::SliderMove:
        // With the thumb held, the step is only tracked, and OnEndTrack waits for sliderReleased.
        // A move with the thumb up, such as from the mouse wheel, has no release to follow and so
        // ends at once below.
        if (control->isSliderDown()) {
            stands = Presenter().OnTrack(slider, position);
            // Refresh leaves a held slider alone, so the presenter's position has to be applied
            // here.
            control->setSliderPosition(stands);
            Refresh();
            return;
        }
        break;
    default:
        break;
    }
    control->setSliderPosition(stands);
    Presenter().OnEndTrack(slider, stands);
    Refresh();
}

bool CPropertyColor::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    if (!Window())
        return true;
    for (const SliderItem& item : kSliders) {
        auto* slider = Item<QSlider>(item.id);
        // Gamma runs from 0 to 100, the others from -100 to 100 around a neutral middle. One page
        // step of 10 is thus a tenth of gamma's travel and a twentieth of the others'.
        if (item.slider == ColorPresenter::kGamma)
            slider->setRange(0, 100);
        else
            slider->setRange(-100, 100);
        slider->setPageStep(10);
    }
    auto* temperature = Item<QComboBox>(kTemperature);
    temperature->addItems({"3200 K", "2800 K", "5000 K"});
    // This comes after the ranges and the list entries, because Qt clamps a value to the range in
    // force and cannot select an entry that is not there. With the default range, starting at 0, a
    // position of -40 would show as 0.
    OnNewData();
    return true;
}

void CPropertyColor::OnSetActive()
{
    OnNewData();
}

intptr_t CPropertyColor::OnNewData()
{
    Presenter().OnNewData();
    Refresh();
    return 0;
}

void CPropertyColor::Refresh()
{
    if (!Window())
        return;
    const ColorView& view = Presenter().View();
    for (const SliderItem& item : kSliders) {
        auto* slider = Item<QSlider>(item.id);
        // A slider being dragged keeps its thumb, which would otherwise jump under the mouse; its
        // value label is still updated.
        if (!slider->isSliderDown()) {
            const QSignalBlocker block(slider);
            slider->setValue(view.positions[item.slider]);
        }
        Item<QLabel>(item.textId)->setText(QString::fromStdString(view.texts[item.slider]));
    }
    const struct {
        int id;
        bool checked;
    } applies[] = {{kApplyTone, view.toneApply}, {kApplyBalance, view.balanceApply}, {kApplyGamma, view.gammaApply}};
    for (const auto& apply : applies) {
        auto* box = Item<QCheckBox>(apply.id);
        const QSignalBlocker block(box);
        box->setChecked(apply.checked);
    }
    // 2012 and 2013 are contrast and brightness. The tone reset follows them, while saturation has
    // its own flag and can be open when they are closed.
    for (int id : {2012, 2013, kResetTone})
        DlgItem(id)->setEnabled(view.toneEnabled);
    DlgItem(2015)->setEnabled(view.saturationEnabled);
    // 2021 to 2023 are the three balance axes, which open and close together with their reset.
    for (int id : {2021, 2022, 2023, kResetBalance})
        DlgItem(id)->setEnabled(view.balanceEnabled);
    for (int id : {2016, kResetGamma})
        DlgItem(id)->setEnabled(view.gammaEnabled);
    auto* temperature = Item<QComboBox>(kTemperature);
    temperature->setEnabled(view.temperatureEnabled);
    DlgItem(kTemperatureLabel)->setEnabled(view.temperatureEnabled);
    // While the preset is disabled, the list keeps its last selection and the view's index is not
    // used.
    if (view.temperatureEnabled) {
        const QSignalBlocker block(temperature);
        temperature->setCurrentIndex(view.temperatureIndex);
    }
}
