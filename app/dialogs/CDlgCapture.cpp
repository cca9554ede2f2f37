#include "app/dialogs/CDlgCapture.h"

#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStepMs = 250;
constexpr int IDS_PLEASE_WAIT = 527;
constexpr int IDS_SAVING = 529;
constexpr int IDS_PROCESSING = 575;
constexpr int IDS_CAPTURE_TIMEOUT = 865;

} // namespace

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
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

void CDlgCapture::reject()
{
    SetItemText(4049, QString::fromStdString(LoadAppString(IDS_PLEASE_WAIT)));
    cancelled_ = true;
    if (cmdProc_)
        cmdProc_->AbortCapture();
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
    timer_->start(kStepMs);
}

void CDlgCapture::OnTimer()
{
    if (progress_->value() >= progress_->maximum()) {
        timer_->stop();
        return;
    }
    progress_->setValue(progress_->maximum() - progress_->value() > kStepMs ? progress_->value() + kStepMs
                                                                             : progress_->maximum());
}

bool CDlgCapture::IsProgressRunning() const
{
    return timer_->isActive();
}

intptr_t CDlgCapture::OnAppMessage(unsigned msg, intptr_t, intptr_t)
{
    int text = 0;
    if (msg == WM_CAPTURE_INFO1 || msg == WM_CAPTURE_INFO2)
        text = IDS_PROCESSING;
    else if (msg == WM_COLOR_CHANGED) // the capture's saving, in this window
        text = IDS_SAVING;
    else if (msg == WM_CAPTURE_TICK)
        text = IDS_CAPTURE_TIMEOUT;
    if (text)
        SetItemText(4049, QString::fromStdString(LoadAppString(text)));
    return 0;
}
