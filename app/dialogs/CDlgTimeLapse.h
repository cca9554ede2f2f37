#pragma once

#include "app/shell/VykMsgHub.h"

#include <QDialog>

class QLabel;

// The modeless time-lapse count-down dialog (template 317). Stand-in until the real dialog
// code is built: WM_NEW_DATA shows the image count (wParam 0), the seconds until the start (1)
// or the count while waiting for a trigger (2).
class CDlgTimeLapse : public VykMsgReceiver<QDialog> {
public:
    explicit CDlgTimeLapse(QWidget* parent);

    QString Text() const;
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    QLabel* text_;
};
