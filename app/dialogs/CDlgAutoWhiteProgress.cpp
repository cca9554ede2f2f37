#include "app/dialogs/CDlgAutoWhiteProgress.h"

#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSteps = 20;
constexpr int kTickMs = 100;

} // namespace

CDlgAutoWhiteProgress::CDlgAutoWhiteProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Auto white balance");
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("2379");
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(240);
    layout->addWidget(bar_);
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &CDlgAutoWhiteProgress::OnTimer);
}

int CDlgAutoWhiteProgress::DoModal()
{
    if (closed_)
        return IDOK;
    bar_->setRange(0, kSteps - 1);
    counter_ = 0;
    bar_->setValue(0);
    timer_->start();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgAutoWhiteProgress::KillTimer(int id)
{
    if (id == kTimerId)
        timer_->stop();
}

void CDlgAutoWhiteProgress::OnOK()
{
    KillTimer(kTimerId);
    closed_ = true;
    accept();
}

bool CDlgAutoWhiteProgress::IsTimerRunning() const
{
    return timer_->isActive();
}

int CDlgAutoWhiteProgress::Position() const
{
    return bar_->value();
}

void CDlgAutoWhiteProgress::OnTimer()
{
    bar_->setValue(counter_);
    counter_ = (counter_ + 1) % kSteps;
}
