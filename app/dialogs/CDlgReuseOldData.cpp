#include "app/dialogs/CDlgReuseOldData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace {

struct Control {
    int id;
    const char* text;
};

constexpr Control kKinds[] = {
    {4032, "User profile(s) (*.vkp)"},
    {4062, "Scanner calibration data (*.scp)"},
    {4040, "Measurement calibration data ('MeasureDef.xml')"},
    {4057, "White shading correction file(s) (*.shr)"},
};
constexpr Control kActions[] = {
    {1085, "Decide later (show this dialog again)"},
    {1086, "Reuse data in current version"},
    {1087, "Ignore old data"},
    {1088, "Check manually"},
};
constexpr Control kRemoval[] = {
    {1080, "Keep for further use with old version"},
    {1081, "Remove"},
};

template <class Widget> Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A group of radio buttons, one per control, that reports the index of the one clicked.
template <std::size_t N>
QGroupBox* RadioBox(QWidget* parent, const Control (&controls)[N], QRadioButton* (&radios)[N],
                    std::function<void(int)> chosen)
{
    auto* box = new QGroupBox(parent);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        radios[i] = Named(new QRadioButton(controls[i].text, box), controls[i].id);
        group->addButton(radios[i], static_cast<int>(i));
        boxLayout->addWidget(radios[i]);
    }
    QObject::connect(group, &QButtonGroup::idClicked, box, std::move(chosen));
    return box;
}

} // namespace

CDlgReuseOldData::CDlgReuseOldData(int foundMask, const QString& versionText, QWidget* parent)
    : QDialog(parent), selectedMask_(foundMask & 0xF)
{
    setWindowTitle("Reuse old version data");
    auto* layout = new QVBoxLayout(this);
    auto* found = new QHBoxLayout;
    found->addWidget(new QLabel("Data found from preceding version:", this));
    found->addWidget(Named(new QLabel(versionText, this), 2840));
    layout->addLayout(found);

    auto* kindsBox = new QGroupBox(this);
    auto* kindsLayout = new QVBoxLayout(kindsBox);
    for (int bit = 0; bit < 4; ++bit) {
        kinds_[bit] = Named(new QCheckBox(kKinds[bit].text, kindsBox), kKinds[bit].id);
        kinds_[bit]->setEnabled((foundMask & (1 << bit)) != 0);
        connect(kinds_[bit], &QCheckBox::toggled, this, [this, bit] {
            selectedMask_ ^= 1 << bit;
            UpdateControls();
        });
        kindsLayout->addWidget(kinds_[bit]);
    }
    layout->addWidget(kindsBox);

    layout->addWidget(RadioBox(this, kActions, actions_, [this](int action) {
        action_ = action;
        UpdateControls();
    }));
    QGroupBox* removalBox = RadioBox(this, kRemoval, removal_, [this](int remove) {
        remove_ = remove;
        UpdateControls();
    });
    removalBox->layout()->addWidget(new QLabel("(After copy to current version)", removalBox));
    layout->addWidget(removalBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    UpdateControls();
}

void CDlgReuseOldData::UpdateControls()
{
    // "Remove" only goes with reusing or ignoring; any other action falls back to keeping.
    const bool removable = action_ == kReuse || action_ == kIgnore;
    if (!removable)
        remove_ = 0;
    for (int bit = 0; bit < 4; ++bit) {
        const QSignalBlocker quiet(kinds_[bit]);
        kinds_[bit]->setChecked((selectedMask_ & (1 << bit)) != 0);
    }
    removal_[1]->setEnabled(removable);
    removal_[remove_]->setChecked(true);
    actions_[action_]->setChecked(true);
}

void CDlgReuseOldData::accept()
{
    switch (action_) {
    case kDecideLater:
        result_ = -1;
        break;
    case kCheckManually:
        result_ = -2;
        break;
    case kReuse:
        result_ = selectedMask_;
        break;
    default:
        result_ = 0;
        break;
    }
    removalFlags_ = result_ >= 0 && remove_ == 1 ? 15 : 0;
    QDialog::accept();
}
