#include "app/dialogs/CDlgInternalSettings.h"

#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <tuple>

namespace {

constexpr int kFocusIds[6] = {2866, 2861, 2863, 2864, 2865, 2862};
constexpr int kLogLevelTexts[3] = {650, 651, 652};
const char* const kGammaEntries[] = {"current", "SDK", "bisher", "neu A", "neu B", "neu C", "neu D"};
const char* const kMergeEntries[] = {"simple normalization", "ext. normalization", "without normalization "};

int intOf(const QLineEdit* field, int fallback)
{
    bool ok = false;
    const int value = field->text().toInt(&ok);
    return ok ? value : fallback;
}

double doubleOf(const QLineEdit* field, double fallback)
{
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    return ok ? value : fallback;
}

template <class W> W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QButtonGroup* Radios(QWidget* parent, QLayout* layout, std::initializer_list<std::tuple<int, int, const char*>> radios)
{
    auto* group = new QButtonGroup(parent);
    for (const auto& [value, id, text] : radios) {
        auto* radio = Named(new QRadioButton(text, parent), id);
        group->addButton(radio, value);
        layout->addWidget(radio);
    }
    return group;
}

// A range message of the framework's kind.
void RangeMessage(int low, int high)
{
    ShowPrompt({"Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".",
                PromptButtons::Ok, PromptIcon::Warning});
}

} // namespace

CDlgInternalSettings::CDlgInternalSettings(const InternalSettingsValues& values, VykCmdProcIF* cmdProc, QWidget* parent)
    : QDialog(parent), presenter_(cmdProc), shown_(values)
{
    setWindowTitle("Additional settings");
    auto* top = new QVBoxLayout(this);
    auto* columns = new QGridLayout;
    top->addLayout(columns);

    auto* logging = new QGroupBox("Logging", this);
    auto* logLayout = new QVBoxLayout(logging);
    QCheckBox* logInfo = Check(2125, "LogInfo in status line");
    QCheckBox* logFile = Check(2099, "Activate logfile");
    logLevel_ = Named(new QComboBox(this), 2150);
    for (int text : kLogLevelTexts)
        logLevel_->addItem(QString::fromStdString(LoadAppString(text)));
    for (QWidget* w : {static_cast<QWidget*>(logInfo), static_cast<QWidget*>(logFile), static_cast<QWidget*>(logLevel_)})
        logLayout->addWidget(w);
    columns->addWidget(logging, 0, 0);

    auto* live = new QGroupBox("Live and capture", this);
    auto* liveLayout = new QVBoxLayout(live);
    QCheckBox* scanSteps = Check(4021, "Show calibration steps");
    scanSteps->setTristate(true);
    QCheckBox* withoutLive = Check(2103, "Allow Capture without Live");
    QCheckBox* blind = Check(4019, "Acquire 'blind image' before 'capture'");
    QCheckBox* saveAwb = Check(2378, "Save AWB images");
    QCheckBox* skipped = Check(2380, "Show skipped live images");
    QCheckBox* thread = Check(2381, "Use thread for image processing");
    liveLayout->addWidget(new QLabel("Do NOT ... image", this));
    QCheckBox* doNot[3] = {Check(2226, "...process..."), Check(2227, "...update view..."), Check(2196, "...show...")};
    QCheckBox* margin = Check(2217, "Do NOT process margin");
    margin->hide();
    for (QCheckBox* box : {scanSteps, withoutLive, blind, saveAwb, skipped, thread, doNot[0], doNot[1], doNot[2]})
        liveLayout->addWidget(box);
    columns->addWidget(live, 1, 0);

    auto* matrix = new QGroupBox("Color", this);
    auto* matrixLayout = new QVBoxLayout(matrix);
    QCheckBox* matrixOn = Check(2126, "Color matrix ...");
    matrixLayout->addWidget(matrixOn);
    matrixLocation_ = Radios(this, matrixLayout, {{1, 2219, "... in the RAW image"}, {0, 2220, "... In LumbriX"}});
    matrixLayout->addWidget(new QLabel("Select Gamma corr.", this));
    gamma_ = Named(new QComboBox(this), 1040);
    for (const char* entry : kGammaEntries)
        gamma_->addItem(entry);
    matrixLayout->addWidget(gamma_);
    matrixLayout->addWidget(new QLabel("Select puxSDK-idx", this));
    puxSdk_ = Named(new QComboBox(this), 1041);
    for (int index = 0; index < 4; ++index)
        puxSdk_->addItem(QString::asprintf("- %i -", index));
    matrixLayout->addWidget(puxSdk_);
    matrixLayout->addWidget(new QLabel("Merge method for fluorescence images", this));
    merge_ = Named(new QComboBox(this), 2191);
    for (const char* entry : kMergeEntries)
        merge_->addItem(entry);
    merge_->setCurrentIndex(1);
    matrixLayout->addWidget(merge_);
    matrixLayout->addWidget(new QLabel("Threshold for intensity correction", this));
    threshold_ = Named(new QLineEdit(this), 2148);
    matrixLayout->addWidget(threshold_);
    columns->addWidget(matrix, 0, 1);

    auto* callback = new QGroupBox("Callback", this);
    auto* callbackLayout = new QVBoxLayout(callback);
    QCheckBox* inCallback = Check(4053, "Processing in Callback");
    callbackLayout->addWidget(inCallback);
    callbackModes_ = Radios(this, callbackLayout, {{2, 2223, "Sleep"}, {4, 2224, "Copy"}, {8, 2225, "Copy and show"}});
    callbackLayout->addWidget(new QLabel("Time to sleep", this));
    delay_ = Named(new QLineEdit(this), 2149);
    callbackLayout->addWidget(delay_);
    columns->addWidget(callback, 1, 1);

    auto* camera = new QGroupBox("Camera", this);
    auto* cameraLayout = new QVBoxLayout(camera);
    cameraLayout->addWidget(new QLabel("Delay for scanner positioning", this));
    scanDelay_ = Named(new QLineEdit(this), 2151);
    cameraLayout->addWidget(scanDelay_);
    cameraLayout->addWidget(Named(new QLineEdit(this), 2152));
    clock_ = Radios(this, cameraLayout, {{1, 2110, "12 MHz"}, {2, 2111, "18/24 MHz"}});
    packSize_ = Radios(this, cameraLayout, {{1, 2112, "Small"}, {2, 2113, "Large"}});
    auto* firmware = Named(new QPushButton("Update firmware", this), 1050);
    cameraLayout->addWidget(firmware);
    cameraLayout->addWidget(new QLabel("Free-form min. distance (3...100)", this));
    freeForm_ = Named(new QLineEdit(QString::number(presenter_.FreeFormDistance()), this), 951);
    cameraLayout->addWidget(freeForm_);
    columns->addWidget(camera, 0, 2);

    auto* stacking = new QGroupBox("Focus stacking", this);
    auto* form = new QFormLayout(stacking);
    const char* const labels[] = {"Actual idx [0..2]:", "Filter width 'n':", "Align range x:",
                                  "Align range y:",     "Align threshold:",  "Sharpness:"};
    const QString texts[] = {QString::number(values.setIndex),    QString::number(values.filterWidth),
                             QString::number(values.alignRangeX), QString::number(values.alignRangeY),
                             QString::number(values.alignThreshold), QString::number(values.sharpness, 'f', 0)};
    for (int i = 0; i < 6; ++i) {
        fields_[i] = Named(new QLineEdit(texts[i], this), kFocusIds[i]);
        form->addRow(labels[i], fields_[i]);
    }
    columns->addWidget(stacking, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgInternalSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgInternalSettings::reject);
    top->addWidget(buttons);

    // Every control acts at once and the dialog shows the new state.
    const auto act = [this](auto&& what) {
        return [this, what](auto&&...) {
            if (refreshing_)
                return;
            what();
            Refresh();
        };
    };
    connect(logInfo, &QCheckBox::clicked, this, act([this] { presenter_.ToggleLogInfo(); }));
    connect(logFile, &QCheckBox::clicked, this, act([this] { presenter_.ToggleLogFile(); }));
    connect(logLevel_, &QComboBox::activated, this, act([this] { presenter_.SetLogEntry(logLevel_->currentIndex()); }));
    connect(scanSteps, &QCheckBox::clicked, this, act([this] { presenter_.ToggleScanSteps(); }));
    connect(withoutLive, &QCheckBox::clicked, this, act([this] { presenter_.ToggleCaptureWithoutLive(); }));
    connect(blind, &QCheckBox::clicked, this, act([this] { presenter_.ToggleBlindImage(); }));
    connect(saveAwb, &QCheckBox::clicked, this, act([this, saveAwb] { presenter_.SetSaveAwbImages(saveAwb->isChecked()); }));
    connect(skipped, &QCheckBox::clicked, this, act([this, skipped] { presenter_.SetDisplayOption(8, skipped->isChecked()); }));
    connect(thread, &QCheckBox::clicked, this, act([this, thread] { presenter_.SetDisplayOption(9, thread->isChecked()); }));
    for (int option = 0; option < 3; ++option) {
        QCheckBox* box = doNot[option];
        connect(box, &QCheckBox::clicked, this, act([this, box, option] { presenter_.SetDisplayOption(option, box->isChecked()); }));
    }
    connect(margin, &QCheckBox::clicked, this, act([this, margin] { presenter_.SetMarginNotProcessed(margin->isChecked()); }));
    connect(matrixOn, &QCheckBox::clicked, this, act([this, matrixOn] {
                presenter_.SetColorMatrix(matrixOn->isChecked(), matrixLocation_->checkedId() == 1);
            }));
    connect(matrixLocation_, &QButtonGroup::idClicked, this,
            act([this] { presenter_.SetColorMatrix(true, matrixLocation_->checkedId() == 1); }));
    connect(inCallback, &QCheckBox::clicked, this, act([this, inCallback] { presenter_.SetProcessingInCallback(inCallback->isChecked()); }));
    connect(callbackModes_, &QButtonGroup::idClicked, this, act([this] { presenter_.SetCallbackMode(callbackModes_->checkedId()); }));
    connect(gamma_, &QComboBox::activated, this, act([this] { presenter_.SetGammaEntry(gamma_->currentIndex()); }));
    connect(puxSdk_, &QComboBox::activated, this, act([this] { presenter_.SetPuxSdkEntry(puxSdk_->currentIndex()); }));
    connect(merge_, &QComboBox::activated, this, act([this] { presenter_.SetMergeEntry(merge_->currentIndex()); }));
    connect(clock_, &QButtonGroup::idClicked, this, act([this] { presenter_.SetPixClock(clock_->checkedId()); }));
    connect(packSize_, &QButtonGroup::idClicked, this, act([this] { presenter_.SetPackSize(packSize_->checkedId()); }));
    connect(firmware, &QPushButton::clicked, this, act([this] { presenter_.UpdateFirmware(); }));
    connect(threshold_, &QLineEdit::editingFinished, this, act([this] { presenter_.ApplyThreshold(threshold_->text().toStdString()); }));
    connect(delay_, &QLineEdit::editingFinished, this, act([this] { presenter_.ApplyCallbackDelay(delay_->text().toStdString()); }));
    connect(scanDelay_, &QLineEdit::editingFinished, this, act([this] { presenter_.ApplyScanDelay(scanDelay_->text().toStdString()); }));

    presenter_.Open();
    Refresh();
}

QCheckBox* CDlgInternalSettings::Check(int id, const char* text)
{
    return Named(new QCheckBox(text, this), id);
}

void CDlgInternalSettings::Refresh()
{
    refreshing_ = true;
    const InternalSettingsState s = presenter_.Read();
    const auto tick = [this](int id, bool on) { findChild<QCheckBox*>(QString::number(id))->setChecked(on); };
    const auto radio = [](QButtonGroup* group, int value) {
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(group->id(button) == value);
        group->setExclusive(true);
    };
    tick(2125, s.logInfo);
    tick(2099, s.logFile);
    logLevel_->setCurrentIndex(s.logEntry);
    findChild<QCheckBox*>("4021")->setCheckState(s.scanSteps < 0    ? Qt::PartiallyChecked
                                                 : s.scanSteps != 0 ? Qt::Checked
                                                                    : Qt::Unchecked);
    tick(2103, s.captureWithoutLive);
    tick(4019, s.blindImage);
    tick(2378, s.saveAwbImages);
    tick(2380, s.showSkipped);
    tick(2381, s.imageThread);
    tick(2226, s.doNot[0]);
    tick(2227, s.doNot[1]);
    tick(2196, s.doNot[2]);
    tick(2217, s.marginNotProcessed);
    tick(2126, s.matrixOn);
    radio(matrixLocation_, s.matrixInRaw ? 1 : 0);
    for (QAbstractButton* button : matrixLocation_->buttons())
        button->setEnabled(s.matrixLocationEnabled);
    tick(4053, s.processingInCallback);
    radio(callbackModes_, s.callbackMode);
    for (QAbstractButton* button : callbackModes_->buttons())
        button->setEnabled(s.callbackModesEnabled);
    delay_->setText(QString::fromStdString(s.delay));
    delay_->setEnabled(s.delayEnabled);
    threshold_->setText(QString::fromStdString(s.threshold));
    threshold_->setEnabled(s.thresholdEnabled);
    scanDelay_->setText(QString::fromStdString(s.scanDelay));
    scanDelay_->setEnabled(s.scanDelayEnabled);
    gamma_->setCurrentIndex(s.gammaEntry);
    puxSdk_->setCurrentIndex(s.puxSdkEntry);
    radio(clock_, s.pixClock);
    clock_->button(2)->setEnabled(s.fastClockEnabled);
    radio(packSize_, s.packSize);
    refreshing_ = false;
}

void CDlgInternalSettings::ApplyEdits()
{
    presenter_.ApplyThreshold(threshold_->text().toStdString());
    presenter_.ApplyCallbackDelay(delay_->text().toStdString());
    presenter_.ApplyScanDelay(scanDelay_->text().toStdString());
}

void CDlgInternalSettings::accept()
{
    ApplyEdits();
    bool distanceRead = false;
    const int distance = freeForm_->text().toInt(&distanceRead);
    const bool distanceValid = distanceRead && distance >= 3 && distance <= 100;
    bool presetRead = false;
    const int preset = fields_[0]->text().toInt(&presetRead);
    const bool presetValid = presetRead && preset >= 0 && preset <= 2;
    if (!distanceValid)
        RangeMessage(3, 100);
    else if (!presetValid)
        RangeMessage(0, 2);
    // Stored also when the dialog stays open, limited to its range.
    if (distanceRead)
        presenter_.StoreFreeFormDistance(distance);
    Refresh();
    if (distanceValid && presetValid)
        QDialog::accept();
}

void CDlgInternalSettings::reject()
{
    presenter_.Cancel();
    QDialog::reject();
}

QLineEdit* CDlgInternalSettings::Field(int id) const
{
    for (int i = 0; i < 6; ++i)
        if (kFocusIds[i] == id)
            return fields_[i];
    return nullptr;
}

InternalSettingsValues CDlgInternalSettings::Values() const
{
    InternalSettingsValues values;
    values.setIndex = intOf(fields_[0], shown_.setIndex);
    values.filterWidth = intOf(fields_[1], shown_.filterWidth);
    values.alignRangeX = intOf(fields_[2], shown_.alignRangeX);
    values.alignRangeY = intOf(fields_[3], shown_.alignRangeY);
    values.alignThreshold = doubleOf(fields_[4], shown_.alignThreshold);
    values.sharpness = doubleOf(fields_[5], shown_.sharpness);
    return values;
}
