#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A request to close the program (SIGTERM, SIGINT) acted on as the user would act: a modal
// dialog that waits for an answer is cancelled, and the main window closes only once the
// program's own event loop runs it, never from inside a dialog's loop, whose caller still runs
// below it, nor while the program is still starting.
class ProgramClose {
public:
    // From here on the event loop entered next is the program's, and it runs `window`.
    void MarkRunning(QWidget* window);
    void Request();

private:
    QObject retries_;
    QPointer<QWidget> window_;
    int programLoopLevel_ = 0;
};
