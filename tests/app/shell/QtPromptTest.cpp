#include "app/shell/QtPrompt.h"
#include "app/util/UserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

// Presses `button` (or the only one) on every message box that comes up and notes the thread it lives on.
class BoxPresser {
public:
    explicit BoxPresser(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownOn = box->thread();
            texts.push_back(box->text().toStdString());
            QAbstractButton* press = box->button(button);
            (press ? press : box->buttons().first())->click();
        });
        timer_.start(10);
    }

    QThread* shownOn = nullptr;
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

bool runUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(QtPromptTest, ABoxAskedForOnAWorkerIsShownOnTheGuiThread)
{
    int argc = 1;
    char name[] = "appwidgets_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InstallQtPrompt(false);
    BoxPresser presser(QMessageBox::Yes);

    auto answer = std::async(std::launch::async, [] {
        return ShowPrompt({"Continue?", PromptButtons::YesNo, PromptIcon::Question});
    });
    ASSERT_TRUE(runUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), kPromptYes);
    EXPECT_EQ(presser.shownOn, app.thread());

    // A worker that does not need the answer goes on at once; the box follows on the GUI thread.
    auto noWait = std::async(std::launch::async, [] {
        return ShowPrompt({"Noted", PromptButtons::Ok, PromptIcon::Information, false});
    });
    EXPECT_EQ(noWait.get(), kPromptOk);
    ASSERT_TRUE(runUntil([&] { return presser.texts.size() == 2; }));
    EXPECT_EQ(presser.texts[1], "Noted");
    SetPromptHandler({});
}

} // namespace
