#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class VykCmdProcIF;

// The settings-reset dialog (template 326, "Reset program settings"): everything to factory
// settings, or a selection of user profile, camera, white shading references, measurement
// calibrations and scanner calibration. OK resets with live stopped around it and closes with
// Accepted; "Reset all" asks first, and No keeps the dialog open.
class CDlgReset : public QDialog {
public:
    CDlgReset(VykCmdProcIF* cmdProc, QWidget* parent);

    // The flag word of ResetSettings: 255 for everything, else the sum of the ticked boxes'.
    static unsigned FlagWord(bool all, const bool (&ticked)[5]);

    int DoModal() { return exec(); }
    void accept() override;

private:
    void SelectAll(bool all);

    VykCmdProcIF* cmdProc_;
    QGroupBox* group_;
    QCheckBox* boxes_[5];
    QRadioButton* selection_;
    QRadioButton* all_;
};
