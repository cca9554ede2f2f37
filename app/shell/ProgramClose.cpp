#include "app/shell/ProgramClose.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kRetryMs = 10;

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace

void ProgramClose::MarkRunning(QWidget* window)
{
    window_ = window;
    programLoopLevel_ = LoopLevel() + 1;
}

void ProgramClose::Request()
{
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
    if (window_ && LoopLevel() <= programLoopLevel_) {
        window_->close();
        return;
    }
    QTimer::singleShot(kRetryMs, &retries_, [this] { Request(); });
}
