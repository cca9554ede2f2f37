#include "app/dialogs/CDlgUpdateFirmware.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgUpdateFirmware::CDlgUpdateFirmware(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Update firmware");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("The camera firmware is not up to date.", this));
    layout->addWidget(new QLabel("Do you want to update firmware now?", this));
    dontAsk_ = new QCheckBox("Don't ask in future.", this);
    dontAsk_->setObjectName("2381");
    layout->addWidget(dontAsk_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* yes = buttons->addButton("Yes, update", QDialogButtonBox::AcceptRole);
    yes->setObjectName("1");
    QPushButton* later = buttons->addButton("No, later", QDialogButtonBox::RejectRole);
    later->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgUpdateFirmware::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgUpdateFirmware::reject);
    layout->addWidget(buttons);
}

int CDlgUpdateFirmware::DoModal()
{
    dontAsk_->setChecked(dontAskAgain != 0);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgUpdateFirmware::accept()
{
    dontAskAgain = dontAsk_->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CDlgUpdateFirmware::reject()
{
    dontAskAgain = dontAsk_->isChecked() ? 1 : 0;
    QDialog::reject();
}

FirmwareChoice CDlgUpdateFirmware::Ask()
{
    CDlgUpdateFirmware dialog;
    const bool update = dialog.DoModal() == IDOK;
    return {update, dialog.dontAskAgain != 0};
}
