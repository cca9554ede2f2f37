#pragma once

#include <QDialog>

class QRadioButton;

// "Switch to 'myLast'": load the latest version of the last-used profile (choice 0) or keep
// the current settings (choice 1), radios 2324 and 2325 (template 379). The caller presets the
// choice and reads it after OK; each click sets it.
class CDlgUseLast : public QDialog {
public:
    explicit CDlgUseLast(QWidget* parent = nullptr);

    int choice = 0;

    int exec() override;
    int DoModal() { return exec(); }

private:
    QRadioButton* latest_;
    QRadioButton* current_;
};
