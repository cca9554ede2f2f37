#include "app/shell/ProgramClose.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A main window that notes from which event loop it was closed and whether a dialog's caller
// still ran then.
class Window : public QWidget {
public:
    int closedAtLevel = -1;
    bool dialogRanOnClose = false;
    bool dialogRuns = false;

    // Runs a modal dialog that asks for a close request while it waits; its answer.
    int RunDialogAndRequest(ProgramClose& close)
    {
        QDialog dialog(this);
        QTimer::singleShot(0, this, [&close] { close.Request(); });
        dialogRuns = true;
        const int answer = dialog.exec();
        dialogRuns = false;
        return answer;
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closedAtLevel = QThread::currentThread()->loopLevel();
        dialogRanOnClose = dialogRuns;
        QWidget::closeEvent(event);
    }
};

// Runs the program's event loop until the window is closed (at most 10 s).
void RunProgramLoop(Window& window, const std::function<void()>& first = {})
{
    QEventLoop program;
    if (first)
        QTimer::singleShot(0, &window, first);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.isVisible())
            program.quit();
    });
    watch.start(5);
    QTimer::singleShot(10000, &program, &QEventLoop::quit);
    program.exec();
}

class ProgramCloseTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[16] = "appwidgets";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    Window window;
    ProgramClose close;
};

TEST_F(ProgramCloseTest, AWaitingDialogIsCancelledAndTheWindowClosesFromTheProgramsLoop)
{
    window.show();
    close.MarkRunning(&window);
    int answer = -1;
    RunProgramLoop(window, [&] { answer = window.RunDialogAndRequest(close); });
    EXPECT_EQ(answer, QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closedAtLevel, 1);
    EXPECT_FALSE(window.dialogRanOnClose) << "the dialog's caller had finished";

    // Outside any dialog the window closes at once.
    window.show();
    close.Request();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgramCloseTest, ARequestDuringTheStartCancelsItsDialogAndClosesOnceTheProgramRuns)
{
    window.show();
    EXPECT_EQ(window.RunDialogAndRequest(close), QDialog::Rejected);
    EXPECT_TRUE(window.isVisible()) << "still starting";
    close.MarkRunning(&window);
    RunProgramLoop(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closedAtLevel, 1);
}

} // namespace
