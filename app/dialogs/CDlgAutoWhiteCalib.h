#pragma once

#include "app/dialogs/AwbCalibSteps.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class VykCmdProcIF;

// "Auto white balance calibration" (template 4102): the instruction in 2377 (bold, a quarter
// larger), OK runs the steps, Cancel stores nothing. While it exists `sInstance` is the dialog
// the image window hands the measurement results to. Live is stopped while it is open and
// started again when it goes, if it ran before.
class CDlgAutoWhiteCalib : public QDialog {
public:
    explicit CDlgAutoWhiteCalib(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);
    ~CDlgAutoWhiteCalib() override;

    int DoModal();
    void accept() override;
    // A WM_AWB_DONE result: `success` is its wParam, `result` its lParam.
    void ShowStep(intptr_t result, intptr_t success);
    const AwbCalibSteps& Steps() const { return steps_; }

    static inline CDlgAutoWhiteCalib* sInstance = nullptr;

private:
    void Refresh();

    VykCmdProcIF* cmdProc_;
    AwbCalibSteps steps_;
    QLabel* text_;
    QPushButton* ok_;
};
