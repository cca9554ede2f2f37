#include "app/dialogs/CDlgCapture.h"

#include "app/shell/CmdProcText.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/VykCmdProcIF.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CDlgCapture::CDlgCapture(VykCmdProcIF* cmdProc, QWidget* parent) : VykMsgReceiver<QDialog>(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Capture");
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text2_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->hide();
    auto* cancel = new QPushButton("Cancel", this);
    layout->addWidget(text_);
    layout->addWidget(text2_);
    layout->addWidget(progress_);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (cmdProc_)
            cmdProc_->AbortCapture();
    });
}

QWidget* CDlgCapture::Item(int id) const
{
    switch (id) {
    case 4049:
        return text_;
    case 4050:
        return text2_;
    case 2117:
        return progress_;
    default:
        return nullptr;
    }
}

void CDlgCapture::SetItemText(int id, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(Item(id)))
        label->setText(text);
}

void CDlgCapture::ShowItem(int id, bool show)
{
    if (QWidget* item = Item(id))
        item->setVisible(show);
}

QString CDlgCapture::ItemText(int id) const
{
    const auto* label = qobject_cast<QLabel*>(Item(id));
    return label ? label->text() : QString();
}

bool CDlgCapture::IsItemShown(int id) const
{
    const QWidget* item = Item(id);
    return item && !item->isHidden();
}

void CDlgCapture::StartProgress(int milliseconds)
{
    progress_->setRange(0, std::max(milliseconds, 1));
    progress_->setValue(0);
    progress_->show();
}

intptr_t CDlgCapture::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    RecordStandIn(
        FormatText("CDlgCapture message 0x%04x (%ld, %ld)", msg, static_cast<long>(wParam), static_cast<long>(lParam)));
    return 0;
}
