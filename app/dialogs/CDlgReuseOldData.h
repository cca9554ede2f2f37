#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The offer of an older installation's data (template 380). Stand-in until the real dialog
// code is built: the found kinds as check boxes, the choice later / reuse / ignore / check
// manually and keep or remove.
class CDlgReuseOldData : public QDialog {
public:
    CDlgReuseOldData(int foundMask, const QString& oldVersion, QWidget* parent);

    // -1 decide later, the checked mask for reuse, 0 ignore, -2 check manually; then 15 when
    // the first is 0 or more and "remove" is chosen, else 0.
    int FirstValue() const;
    int SecondValue() const;

private:
    QCheckBox* kinds_[4];
    QRadioButton* choices_[4];
    QRadioButton* remove_;
};
