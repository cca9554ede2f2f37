#include "app/dialogs/CDlgReuseOldData.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgReuseOldData::CDlgReuseOldData(int foundMask, const QString& oldVersion, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Older installation");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(oldVersion, this));
    const char* const kinds[] = {"User profiles", "Scanner calibration data", "Measurement calibration data",
                                 "White-shading correction files"};
    for (int i = 0; i < 4; ++i) {
        kinds_[i] = new QCheckBox(kinds[i], this);
        kinds_[i]->setEnabled((foundMask & (1 << i)) != 0);
        kinds_[i]->setChecked((foundMask & (1 << i)) != 0);
        layout->addWidget(kinds_[i]);
    }
    const char* const choices[] = {"Decide later", "Reuse", "Ignore", "Check manually"};
    for (int i = 0; i < 4; ++i) {
        choices_[i] = new QRadioButton(choices[i], this);
        layout->addWidget(choices_[i]);
    }
    choices_[1]->setChecked(true);
    remove_ = new QRadioButton("Remove old files", this);
    remove_->setAutoExclusive(false);
    layout->addWidget(remove_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDlgReuseOldData::FirstValue() const
{
    if (choices_[0]->isChecked())
        return -1;
    if (choices_[2]->isChecked())
        return 0;
    if (choices_[3]->isChecked())
        return -2;
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (kinds_[i]->isChecked())
            mask |= 1 << i;
    return mask;
}

int CDlgReuseOldData::SecondValue() const
{
    const bool removable = choices_[1]->isChecked() || choices_[2]->isChecked();
    return FirstValue() >= 0 && removable && remove_->isChecked() ? 15 : 0;
}
