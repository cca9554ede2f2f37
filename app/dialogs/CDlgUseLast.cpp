#include "app/dialogs/CDlgUseLast.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgUseLast::CDlgUseLast(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Switch to 'myLast'");
    auto* layout = new QVBoxLayout(this);
    latest_ = new QRadioButton("Load latest version of 'myLast'", this);
    latest_->setObjectName("2324");
    current_ = new QRadioButton("Use current settings", this);
    current_->setObjectName("2325");
    connect(latest_, &QRadioButton::clicked, this, [this] { choice = 0; });
    connect(current_, &QRadioButton::clicked, this, [this] { choice = 1; });
    layout->addWidget(latest_);
    layout->addWidget(current_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDlgUseLast::exec()
{
    (choice == 1 ? current_ : latest_)->setChecked(true);
    return QDialog::exec();
}
