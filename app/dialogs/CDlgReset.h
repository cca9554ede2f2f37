#pragma once

#include <QDialog>

class VykCmdProcIF;

// The settings-reset dialog (template 326). Stand-in until the real dialog code is built: OK
// resets everything (flag word 255) with live stopped around it.
class CDlgReset : public QDialog {
public:
    CDlgReset(VykCmdProcIF* cmdProc, QWidget* parent);

    void accept() override;

private:
    VykCmdProcIF* cmdProc_;
};
