#include "app/shell/QtPrompt.h"

#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons boxButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    default:
        return QMessageBox::Ok;
    }
}

int answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return kPromptOk;
    case QMessageBox::Cancel:
        return kPromptCancel;
    case QMessageBox::Yes:
        return kPromptYes;
    case QMessageBox::No:
        return kPromptNo;
    case QMessageBox::Retry:
        return kPromptRetry;
    case QMessageBox::Abort:
        return kPromptAbort;
    case QMessageBox::Ignore:
        return kPromptIgnore;
    default:
        return kPromptCancel;
    }
}

int showBox(const PromptRequest& request)
{
    QMessageBox box(boxIcon(request.icon), QApplication::applicationName(), QString::fromStdString(request.text),
                    boxButtons(request.buttons));
    return answerOf(box.exec());
}

} // namespace

void InstallQtPrompt(bool traceOnly)
{
    SetPromptHandler([traceOnly](const PromptRequest& request) {
        vyk::platform::debugOutput("message box: " + request.text + "\n");
        QCoreApplication* app = QCoreApplication::instance();
        if (traceOnly || !app)
            return int(kPromptOk);
        if (QThread::currentThread() == app->thread())
            return showBox(request);
        if (!request.wait) {
            QMetaObject::invokeMethod(
                app, [request] { showBox(request); }, Qt::QueuedConnection);
            return int(kPromptOk);
        }
        // Written on the GUI thread; the blocking call's own hand-over is inside Qt.
        std::atomic<int> answer{kPromptNone};
        QMetaObject::invokeMethod(
            app, [&] { answer.store(showBox(request)); }, Qt::BlockingQueuedConnection);
        return answer.load();
    });
}
