#pragma once

#include <QDialog>

class QRadioButton;

// "Switch to 'myLast'": load the latest version of the last-used profile (choice 0) or keep
// the current settings (choice 1). The caller presets the choice and reads it after OK.
class CDlgUseLast : public QDialog {
public:
    explicit CDlgUseLast(QWidget* parent = nullptr);

    int choice = 0;

    int exec() override;

private:
    QRadioButton* latest_;
    QRadioButton* current_;
};
