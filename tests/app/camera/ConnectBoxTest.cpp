// The connect callback's message box with the program's own prompt: asked for on a library
// thread, which goes on at once, and shown on the GUI thread.
#include "app/camera/VykCamCB.h"
#include "app/shell/QtPrompt.h"
#include "app/util/UserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs the connect callback on an async thread while the test's own thread, which owns the
// QApplication, plays the GUI side. The callback has to return 0 before a single event is
// processed, so it cannot be waiting for the box. Then events are pumped until the timer finds the
// modal box, notes its thread and text and clicks its first button.
TEST(ConnectBox, ShownOnTheGuiThreadWhileTheLibraryGoesOn)
{
    int argc = 1;
    char name[] = "appcamera_widgets_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InstallQtPrompt(false);

    QThread* shownOn = nullptr;
    std::string text;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownOn = box->thread();
            text = box->text().toStdString();
            box->buttons().first()->click();
        }
    });
    presser.start(10);

    auto library = std::async(std::launch::async, [] { return VykCamCB::callback_open(5, 0x1234, 0); });
    EXPECT_EQ(library.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(library.get(), 0);
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Ends once the timer has seen the box or after ten seconds, so a missing box fails the
    // expectations below instead of hanging.
    while (!shownOn && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(shownOn, app.thread());
    EXPECT_EQ(text, "5\t0x1234");
    SetPromptHandler({});
}

}  // namespace
