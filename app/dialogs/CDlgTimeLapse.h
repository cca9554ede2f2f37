#pragma once

#include <QDialog>

// The modeless time-lapse count-down dialog (template 317). Stand-in until the real dialog
// code is built: an empty dialog.
class CDlgTimeLapse : public QDialog {
public:
    using QDialog::QDialog;
};
