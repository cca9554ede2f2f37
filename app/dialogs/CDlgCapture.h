#pragma once

#include "app/shell/VykMsgHub.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class VykCmdProcIF;

// The modeless capture dialog (template 1244): text 4049, second text 4050, progress bar 2117
// and Cancel, which aborts the capture. Stand-in until the real dialog code is built: the
// messages it receives are recorded.
class CDlgCapture : public VykMsgReceiver<QDialog> {
public:
    CDlgCapture(VykCmdProcIF* cmdProc, QWidget* parent);

    void SetItemText(int id, const QString& text);
    void ShowItem(int id, bool show);
    QString ItemText(int id) const;
    bool IsItemShown(int id) const;
    // Shows the progress bar running over `milliseconds`.
    void StartProgress(int milliseconds);

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    QWidget* Item(int id) const;

    VykCmdProcIF* cmdProc_;
    QLabel* text_;
    QLabel* text2_;
    QProgressBar* progress_;
};
