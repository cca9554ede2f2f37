#pragma once

#include "app/shell/VykMsgHub.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class VykCmdProcIF;

// The modeless capture dialog (template 1244): what the capture is doing in text 4049, a
// second text 4050, progress bar 2117 running over the expected exposure time in 250 ms steps,
// and Cancel (also Esc), which asks the command processor to abort the capture; the abort
// closes the window.
class CDlgCapture : public VykMsgReceiver<QDialog> {
public:
    CDlgCapture(VykCmdProcIF* cmdProc, QWidget* parent);

    void SetItemText(int id, const QString& text);
    void ShowItem(int id, bool show);
    QString ItemText(int id) const;
    bool IsItemShown(int id) const;
    // Shows the progress bar, from 0, over `milliseconds` (the whole int range), stepping every
    // 250 ms; a second start restarts it.
    void StartProgress(int milliseconds);
    // One step of the progress timer: 250 ms more, until the limit is reached.
    void OnTimer();
    bool IsProgressRunning() const;
    bool IsCancelled() const { return cancelled_; }

    // Processing (0x8056, 0x8057), saving (0x8003) and time-out (0x8054) texts.
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    // Cancel and Esc: "Please wait ...", then the abort, which destroys the window.
    void reject() override;

private:
    QWidget* Item(int id) const;

    VykCmdProcIF* cmdProc_;
    QTimer* timer_;
    bool cancelled_ = false;
    QLabel* text_;
    QLabel* text2_;
    QProgressBar* progress_;
};
