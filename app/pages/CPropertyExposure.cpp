#include "app/pages/CPropertyExposure.h"

#include "app/pages/DialogFont.h"
#include "app/shell/AppMessages.h"
#include "app/util/C42EditDbl.h"
#include "app/util/StringLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int kExposureSlider = 2004;
constexpr int kGainSlider = 2005;
constexpr int kLevelSlider = 2314;
constexpr int kExposureEdit = 2071;
constexpr int kShowOverexposure = 2051;
constexpr int kSnapOnly = 2059;
constexpr int kOverexposureColour = 2060;
constexpr int kLinear = 2057;
constexpr int kLogarithmic = 2058;
constexpr int kFirstScaleLabel = 2052;
constexpr int kGainText = 2072;
constexpr int kGainKind = 2183;
constexpr int kGainMiddle = 2184;
constexpr int kGainMaximum = 2185;
constexpr int kAutoOnce = 2042;
constexpr int kContinuously = 4029;
constexpr int kUseRoi = 4036;
constexpr int kShowRoi = 2197;
constexpr int kNormalize = 2313;
constexpr int kLevelZero = 2262;
constexpr int kCaptureLine = 2312;
constexpr int IDS_FIRST_COLOUR = 801;

template <class Control> void SetChecked(Control* control, bool checked)
{
    const QSignalBlocker block(control);
    control->setChecked(checked);
}

void SetPosition(QSlider* slider, int position)
{
    const QSignalBlocker block(slider);
    slider->setValue(position);
}

} // namespace

CPropertyExposure::CPropertyExposure() : VykPropertyPage(1) {}

CPropertyExposure::~CPropertyExposure() = default;

void CPropertyExposure::BuildControls(QWidget*)
{
    AddItem<C42EditDbl>(kExposureEdit, QRect(7, 20, 55, 12));
    AddItem<QLabel>(0, QRect(64, 22, 12, 8))->setText("ms");
    AddItem<QRadioButton>(kLinear, QRect(82, 14, 80, 10))->setText("Linear");
    AddItem<QRadioButton>(kLogarithmic, QRect(82, 25, 80, 10))->setText("Logarithmic");
    AddItem<QSlider>(kExposureSlider, QRect(7, 40, 160, 15));
    for (int i = 0; i < 5; ++i) {
        auto* label = AddItem<QLabel>(kFirstScaleLabel + i, QRect(4 + i * 33, 56, 32, 8));
        label->setAlignment(i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    AddItem<QPushButton>(kAutoOnce, QRect(7, 70, 78, 14))->setText("Auto exposure");
    AddItem<QCheckBox>(kContinuously, QRect(92, 72, 75, 10))->setText("Continuously");
    AddItem<QCheckBox>(kUseRoi, QRect(7, 88, 75, 10))->setText("Use ROI");
    AddItem<QCheckBox>(kShowRoi, QRect(92, 88, 75, 10))->setText("Show ROI");
    AddItem<QSlider>(kLevelSlider, QRect(7, 102, 135, 15));
    AddItem<QPushButton>(kLevelZero, QRect(147, 102, 20, 14))->setText("0");
    AddItem<QLabel>(kGainText, QRect(7, 124, 40, 8));
    AddItem<QLabel>(kGainKind, QRect(50, 124, 117, 8));
    AddItem<QSlider>(kGainSlider, QRect(7, 135, 160, 15));
    AddItem<QLabel>(kGainMiddle, QRect(75, 151, 20, 8))->setAlignment(Qt::AlignCenter);
    AddItem<QLabel>(kGainMaximum, QRect(147, 151, 20, 8))->setAlignment(Qt::AlignRight);
    AddItem<QCheckBox>(kShowOverexposure, QRect(7, 168, 90, 10))->setText("Show overexposure");
    auto* colours = AddItem<QComboBox>(kOverexposureColour, QRect(100, 166, 67, 12));
    // The template's list height of the colour box.
    SetDroppedHeight(colours, colours->height() * 8);
    AddItem<QCheckBox>(kSnapOnly, QRect(7, 184, 160, 10))->setText("Minimize gain during capture");
    AddItem<QCheckBox>(kNormalize, QRect(7, 199, 160, 10))->setText("Normalize exposure time for binning");
    AddItem<QLabel>(kCaptureLine, QRect(7, 214, 160, 10));
    for (int id : {kExposureSlider, kGainSlider, kLevelSlider})
        Item<QSlider>(id)->setOrientation(Qt::Horizontal);
    Connect();
}

void CPropertyExposure::Connect()
{
    for (int id : {kExposureSlider, kGainSlider, kLevelSlider}) {
        QSlider* slider = Item<QSlider>(id);
        QObject::connect(slider, &QSlider::actionTriggered, this, [this, slider](int action) { OnSliderAction(slider, action); });
        QObject::connect(slider, &QSlider::sliderReleased, this,
                         [this, slider] { OnSliderAction(slider, QSlider::SliderNoAction); });
    }
    auto* edit = Item<C42EditDbl>(kExposureEdit);
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { OnKillFocusExposureEdit(); });
    QObject::connect(Item<QRadioButton>(kLinear), &QRadioButton::clicked, this, [this] { OnLinear(); });
    QObject::connect(Item<QRadioButton>(kLogarithmic), &QRadioButton::clicked, this, [this] { OnLogarithmic(); });
    OnClicked(kAutoOnce, [this](bool) { Presenter().OnAutoExposureOnce(); });
    OnClicked(kContinuously, [this](bool checked) { Presenter().OnContinuously(checked); });
    OnClicked(kUseRoi, [this](bool) { Presenter().OnUseRoi(); });
    OnClicked(kShowRoi, [this](bool) { Presenter().OnShowRoi(); });
    OnClicked(kLevelZero, [this](bool) { Presenter().OnLevelZero(); });
    OnClicked(kShowOverexposure, [this](bool) { Presenter().OnToggleOverexposure(); });
    OnClicked(kSnapOnly, [this](bool) { Presenter().OnToggleSnapOnly(); });
    OnClicked(kNormalize, [this](bool checked) { Presenter().OnNormalize(checked); });
    QObject::connect(Item<QComboBox>(kOverexposureColour), &QComboBox::activated, this,
                     [this](int index) { Presenter().OnOverexposureColour(index); });
}

// A drag shows, the end of a drag or a step applies.
void CPropertyExposure::OnSliderAction(QSlider* slider, int action)
{
    const int id = slider->objectName().toInt();
    const int position = slider->sliderPosition();
    const bool end = action != QSlider::SliderMove || !slider->isSliderDown();
    if (id == kExposureSlider) {
        if (end)
            Presenter().OnExposureEnd(position);
        else
            Presenter().OnExposureTrack(position);
    } else if (id == kGainSlider) {
        if (end)
            Presenter().OnGainEnd(position);
        else
            Presenter().OnGainTrack(position);
    } else if (end) {
        Presenter().OnLevelEnd(position);
    } else {
        Presenter().OnLevelTrack();
    }
    // Refreshing inside the notification also sets where the action leaves the slider.
    Refresh();
}

bool CPropertyExposure::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    if (!Window())
        return true;
    QSlider* exposure = Item<QSlider>(kExposureSlider);
    exposure->setRange(0, ExposureScale::kPositions);
    exposure->setPageStep(5);
    exposure->setSingleStep(1);
    exposure->setTickInterval(5);
    exposure->setTickPosition(QSlider::TicksBelow);
    QSlider* gain = Item<QSlider>(kGainSlider);
    gain->setPageStep(1);
    gain->setSingleStep(1);
    gain->setTickInterval(1);
    gain->setTickPosition(QSlider::TicksBelow);
    QSlider* level = Item<QSlider>(kLevelSlider);
    level->setRange(0, 20);
    level->setPageStep(1);
    level->setSingleStep(1);
    level->setTickInterval(2);
    level->setTickPosition(QSlider::TicksBelow);
    auto* colours = Item<QComboBox>(kOverexposureColour);
    for (int i = 0; i < 8; ++i)
        colours->addItem(QString::fromStdString(LoadAppString(IDS_FIRST_COLOUR + i)));
    OnNewData();
    return true;
}

void CPropertyExposure::OnSetActive()
{
    OnNewData();
}

intptr_t CPropertyExposure::OnNewData()
{
    Presenter().OnNewData();
    Refresh();
    return 0;
}

intptr_t CPropertyExposure::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg == WM_NEW_DATA && wParam == kNewDataAutoExposureStep &&
        (IsDlgItemActive(kExposureEdit) || IsDlgItemActive(kExposureSlider)))
        return 0;
    return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
}

void CPropertyExposure::OnKillFocusExposureEdit()
{
    if (!Window())
        return;
    Presenter().OnTypedExposure(Item<C42EditDbl>(kExposureEdit)->GetValue());
    Refresh();
}

void CPropertyExposure::OnLinear()
{
    Presenter().OnLinear();
    Refresh();
}

void CPropertyExposure::OnLogarithmic()
{
    Presenter().OnLogarithmic();
    Refresh();
}

void CPropertyExposure::SetGainValue(int gain)
{
    Presenter().SetGainValue(gain);
    Refresh();
}

ExposurePresenter& CPropertyExposure::Presenter()
{
    if (!presenter_)
        presenter_ = std::make_unique<ExposurePresenter>(cmdProc_);
    return *presenter_;
}

bool CPropertyExposure::IsDlgItemActive(int id) const
{
    const QWidget* item = DlgItem(id);
    return item && QApplication::focusWidget() == item;
}

void CPropertyExposure::Refresh()
{
    if (!Window())
        return;
    const ExposureView& view = Presenter().View();
    SetChecked(Item<QRadioButton>(kLinear), !view.logarithmic);
    SetChecked(Item<QRadioButton>(kLogarithmic), view.logarithmic);
    for (int i = 0; i < 5; ++i)
        Item<QLabel>(kFirstScaleLabel + i)->setText(QString::fromStdString(view.scaleLabels[static_cast<size_t>(i)]));
    SetPosition(Item<QSlider>(kExposureSlider), view.exposurePosition);
    Item<C42EditDbl>(kExposureEdit)->SetValue(view.exposure);
    QSlider* gain = Item<QSlider>(kGainSlider);
    {
        const QSignalBlocker block(gain);
        gain->setRange(1, std::max(1, view.maximumGain));
        gain->setValue(view.gain);
    }
    Item<QLabel>(kGainText)->setText(QString::fromStdString(view.gainText));
    Item<QLabel>(kGainKind)->setText(QString::fromStdString(view.gainKindText));
    Item<QLabel>(kGainMiddle)->setNum(view.gainMiddleLabel);
    Item<QLabel>(kGainMaximum)->setNum(view.gainMaximumLabel);
    SetChecked(Item<QCheckBox>(kShowOverexposure), view.overexposureShown);
    SetChecked(Item<QCheckBox>(kSnapOnly), view.snapOnly);
    {
        auto* colours = Item<QComboBox>(kOverexposureColour);
        const QSignalBlocker block(colours);
        colours->setCurrentIndex(view.overexposureColour);
    }
    const struct {
        int id;
        bool checked;
        bool enabled;
    } boxes[] = {{kContinuously, view.continuous, view.continuousEnabled},
                 {kUseRoi, view.useRoi, view.useRoiEnabled},
                 {kShowRoi, view.showRoi, view.showRoiEnabled},
                 {kNormalize, view.normalizeChecked, view.normalizeEnabled}};
    for (const auto& box : boxes) {
        auto* check = Item<QCheckBox>(box.id);
        SetChecked(check, box.checked);
        check->setEnabled(box.enabled);
    }
    Item<QCheckBox>(kNormalize)->setVisible(view.normalizeShown);
    SetPosition(Item<QSlider>(kLevelSlider), view.levelPosition);
    auto* line = Item<QLabel>(kCaptureLine);
    line->setText(QString::fromStdString(view.captureLine));
    line->setVisible(view.captureLineShown);
}
