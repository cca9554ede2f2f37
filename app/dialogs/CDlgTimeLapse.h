#pragma once

#include "app/shell/VykMsgHub.h"

#include <QDialog>

#include <string>

class QLabel;
class VykCmdProcIF;

// The modeless time-lapse window (template 317, "Timelapse") shown while an image series runs:
// text 2182 counts down a start delay (WM_NEW_DATA wParam 1, lParam the seconds left), tells
// the images captured (0) or the image waiting for its trigger (2), and Cancel ends the series.
// Cancel does not close the window: the main frame destroys it when the recording ends.
class CDlgTimeLapse : public VykMsgReceiver<QDialog> {
public:
    CDlgTimeLapse(VykCmdProcIF* cmdProc, QWidget* parent);

    // The two countdown lines for `seconds` left, with the unit of the largest part.
    static std::string CountdownText(long long seconds);

    QString Text() const;
    bool IsInCancel() const { return inCancel_; }
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    // Cancel and Esc: the abort, which stops the capture and the recording.
    void reject() override;

private:
    VykCmdProcIF* cmdProc_;
    QLabel* text_;
    bool inCancel_ = false;
};
