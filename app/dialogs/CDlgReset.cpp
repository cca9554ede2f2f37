#include "app/dialogs/CDlgReset.h"

#include "app/shell/VykCmdProcIF.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CDlgReset::CDlgReset(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Reset settings");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Reset all settings?", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgReset::accept()
{
    if (cmdProc_) {
        const bool live = cmdProc_->IsLive();
        cmdProc_->StopLive(true);
        cmdProc_->ResetSettings(255);
        if (live)
            cmdProc_->StartLive(false);
    }
    QDialog::accept();
}
