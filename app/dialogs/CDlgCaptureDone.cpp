#include "app/dialogs/CDlgCaptureDone.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgCaptureDone::CDlgCaptureDone(const QString& fileName, int preset, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Image file exists");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(fileName, this));
    const char* const texts[] = {"Cancel", "New name", "Overwrite"};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(texts[i], this);
        choices_[i]->setObjectName(QString("radio%1").arg(2118 + i));
        layout->addWidget(choices_[i]);
    }
    choices_[preset >= 0 && preset <= 2 ? preset : 0]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

int CDlgCaptureDone::Answer() const
{
    for (int i = 0; i < 3; ++i)
        if (choices_[i]->isChecked())
            return i;
    return 0;
}
