#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

// "Auto white balance" (template 4105): a modal bar (2379, 0 to 19) that moves every 100 ms and
// starts again every 2 s while the balance runs. It has no buttons: the command processor
// closes it through its OK handling when the balance ends.
class CDlgAutoWhiteProgress : public QDialog {
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    static constexpr int kTimerId = 1;

    explicit CDlgAutoWhiteProgress(QWidget* parent = nullptr);

    // Starts the bar and returns once the dialog is closed; at once when it was closed before.
    int DoModal();
    void KillTimer(int id);
    // Kills the timer and closes with IDOK.
    void OnOK();

    bool IsTimerRunning() const;
    bool IsClosed() const { return closed_; }
    int Position() const;

private:
    void OnTimer();

    QProgressBar* bar_;
    QTimer* timer_;
    int counter_ = 0;
    bool closed_ = false;
};
