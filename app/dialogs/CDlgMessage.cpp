#include "app/dialogs/CDlgMessage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CDlgMessage::CDlgMessage(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel("Statical", this);
    text_->setObjectName("2376");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(text_);
    layout->addWidget(buttons);
}

void CDlgMessage::SetText(const std::string& text)
{
    text_->setText(QString::fromStdString(text));
}
