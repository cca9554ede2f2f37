#include "app/dialogs/CDlgCaptureDone.h"

#include "app/shell/VykCmdProcIF.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgCaptureDone::CDlgCaptureDone(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Save image");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("The image", this));
    name_ = new QLabel(this);
    name_->setObjectName("2123");
    layout->addWidget(name_);
    layout->addWidget(new QLabel("already exists. Please select:", this));
    const char* const texts[] = {"Cancel:\nimage will not be saved.", "New name:\nOpen dialog to specify image file name",
                                 "Overwrite:\nExisting image will be overwritten."};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(texts[i], this);
        choices_[i]->setObjectName(QString::number(2118 + i));
        layout->addWidget(choices_[i]);
        connect(choices_[i], &QRadioButton::clicked, this, [this, i] { Select(i); });
    }
    remember_ = new QCheckBox("Use selection without confirmation\n(dialog can be re-activated via 'Settings')", this);
    remember_->setObjectName("4023");
    layout->addWidget(remember_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgCaptureDone::SetFileName(const std::string& name)
{
    fileName_ = name;
}

void CDlgCaptureDone::OnInitDialog()
{
    name_->setText(QString::fromStdString(fileName_));
    if (choice < 0 || choice > 2)
        choice = 0;
    choices_[choice]->setChecked(true);
    remember_->setEnabled(choice != 0);
    adjustSize();
    if (QWidget* centre = centreWindow ? centreWindow : parentWidget())
        move(centre->geometry().center() - rect().center());
}

int CDlgCaptureDone::DoModal()
{
    OnInitDialog();
    return exec();
}

// Cancel cannot be remembered: it would drop every later capture without a word.
void CDlgCaptureDone::Select(int index)
{
    choice = index;
    remember_->setEnabled(index != 0);
}

void CDlgCaptureDone::accept()
{
    if (cmdProc_)
        cmdProc_->SetCaptureDoneChoice(remember_->isChecked() ? choice : 0);
    QDialog::accept();
}
