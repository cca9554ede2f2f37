#pragma once

#include <functional>

class QEventLoop;

// The modal progress of the automatic white balance. Stand-in until the dialog itself is built:
// it has the dialog's timer id and its OK close, and runs modally as a nested event loop (which
// needs no display). How it runs is an installable hook, so that tests drive it themselves.
class CDlgAutoWhiteProgress {
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    static constexpr int kTimerId = 1;

    // Runs the dialog modally and answers how it was closed; null: the nested event loop.
    using ModalRun = std::function<int(CDlgAutoWhiteProgress&)>;
    static void SetModalRun(ModalRun run);

    CDlgAutoWhiteProgress() = default;
    CDlgAutoWhiteProgress(const CDlgAutoWhiteProgress&) = delete;
    CDlgAutoWhiteProgress& operator=(const CDlgAutoWhiteProgress&) = delete;

    // Starts the progress timer and returns once the dialog is closed.
    int DoModal();
    void KillTimer(int id);
    // Closes the dialog with `result`; a later DoModal returns at once.
    void EndDialog(int result);

    bool IsTimerRunning() const { return timerRunning_; }
    bool IsClosed() const { return closed_; }
    int Result() const { return result_; }

private:
    QEventLoop* loop_ = nullptr;
    bool timerRunning_ = false;
    bool closed_ = false;
    int result_ = IDCANCEL;
};
