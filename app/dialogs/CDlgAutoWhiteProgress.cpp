#include "app/dialogs/CDlgAutoWhiteProgress.h"

#include "app/shell/InstalledHook.h"

#include <QEventLoop>

namespace {

InstalledHook<CDlgAutoWhiteProgress::ModalRun>& ModalRunHook()
{
    static InstalledHook<CDlgAutoWhiteProgress::ModalRun> hook;
    return hook;
}

} // namespace

void CDlgAutoWhiteProgress::SetModalRun(ModalRun run)
{
    ModalRunHook().Set(std::move(run));
}

int CDlgAutoWhiteProgress::DoModal()
{
    timerRunning_ = !closed_;
    if (const ModalRun run = ModalRunHook().Get())
        return run(*this);
    if (!closed_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    return result_;
}

void CDlgAutoWhiteProgress::KillTimer(int id)
{
    if (id == kTimerId)
        timerRunning_ = false;
}

void CDlgAutoWhiteProgress::EndDialog(int result)
{
    result_ = result;
    closed_ = true;
    if (loop_)
        loop_->exit(result);
}
