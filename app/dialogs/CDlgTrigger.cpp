#include "app/dialogs/CDlgTrigger.h"

#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kNoTrigger = 619;

struct Choice {
    int value;
    int id;
    const char* text;
};

constexpr Choice kTriggerIn[] = {
    {0, 2940, "No Trigger In\n(Camera does not wait on capture)"},
    {1, 2942, "Wait for low level when starting image capture"},
    {2, 2941, "Wait for high level when starting image capture"},
    {3, 2944, "Wait for falling edge when starting image capture"},
    {4, 2943, "Wait for rising edge when starting image capture"},
    {5, 2945, "Wait for any edge (falling or rising) when starting image capture"},
};
constexpr Choice kLevel[] = {{0, 2142, "Low"}, {1, 2143, "High"}};
constexpr Choice kTriggerOut[] = {
    {0, 1074, "No output trigger\n (Camera does not provide trigger signal)."},
    {1, 1075, "Signal on during exposure time"},
    {2, 1076, "Signal on during transfer time"},
    {3, 1077, "Signal on during the entire image capture\r(exposure + transfer)"},
};
// What a USB camera cannot do.
constexpr int kNotOnUsb[] = {1076, 1077, 2941, 2942, 2945};

template <std::size_t N> QButtonGroup* Group(QWidget* parent, QLayout* layout, const char* title, const Choice (&choices)[N])
{
    auto* box = new QGroupBox(title, parent);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setExclusive(false);
    for (const Choice& choice : choices) {
        auto* radio = new QRadioButton(QString(choice.text).replace('\r', '\n'), box);
        radio->setObjectName(QString::number(choice.id));
        radio->setAutoExclusive(false);
        group->addButton(radio, choice.value);
        boxLayout->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
}

// Ticks the radio of `value`; a value without a radio leaves the group unticked.
void Tick(QButtonGroup* group, int value)
{
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == value);
}

} // namespace

CDlgTrigger::CDlgTrigger(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), presenter_(cmdProc)
{
    setWindowTitle("Config. Trigger");
    auto* layout = new QVBoxLayout(this);
    auto* events = new QGroupBox("Event control", this);
    auto* eventsLayout = new QVBoxLayout(events);
    in_ = Group(events, eventsLayout, "Trigger In", kTriggerIn);
    level_ = Group(events, eventsLayout, "Basic level", kLevel);
    out_ = Group(events, eventsLayout, "Trigger Out", kTriggerOut);
    layout->addWidget(events);
    layout->addWidget(new QLabel("Trigger In / Out is deactivated during program start !", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
    apply->setObjectName("2155");
    auto* freeze = buttons->addButton("Freeze", QDialogButtonBox::ActionRole);
    freeze->setObjectName("2153");
    freeze->hide();
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] { presenter_.DoApply(); });
    layout->addWidget(buttons);
    connect(in_, &QButtonGroup::idClicked, this, [this](int mode) {
        presenter_.OnTriggerIn(mode);
        Show();
    });
    connect(out_, &QButtonGroup::idClicked, this, [this](int mode) {
        presenter_.OnTriggerOut(mode);
        Show();
    });
    connect(level_, &QButtonGroup::idClicked, this, [this](int value) {
        presenter_.OnLevel(value);
        Show();
    });
    OnInitDialog();
}

void CDlgTrigger::OnInitDialog()
{
    if (!presenter_.HasTrigger()) {
        ShowPrompt({LoadAppString(kNoTrigger), PromptButtons::Ok, PromptIcon::Information});
        findChild<QPushButton*>("1")->setEnabled(false);
        return;
    }
    if (presenter_.IsUsbCam())
        for (int id : kNotOnUsb)
            findChild<QRadioButton*>(QString::number(id))->setEnabled(false);
    presenter_.ReadCamera();
    Show();
}

void CDlgTrigger::Show()
{
    Tick(in_, presenter_.triggerIn);
    Tick(level_, presenter_.level);
    Tick(out_, presenter_.triggerOut);
}

void CDlgTrigger::accept()
{
    presenter_.OnOk();
    QDialog::accept();
}

void CDlgTrigger::reject()
{
    presenter_.OnCancel();
    QDialog::reject();
}
