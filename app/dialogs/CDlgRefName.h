#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class VykCmdProcIF;

// "Save correction file" (template 359): the name of a captured black (kind 0) or white (1)
// shading reference, in edit 2305. OK refuses a name with a character a file name cannot take
// (680) and asks before an existing reference file is overwritten (664; No keeps it open).
class CDlgRefName : public QDialog {
public:
    explicit CDlgRefName(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);

    int DoModal();
    void accept() override;

    std::string name;
    int kind = 0;

private:
    VykCmdProcIF* cmdProc_;
    QLineEdit* edit_;
};
