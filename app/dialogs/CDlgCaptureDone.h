#pragma once

#include <QDialog>

class QRadioButton;

// The question what to do with an existing capture file: Cancel (2118), New name (2119) or
// Overwrite (2120). Stand-in until the real dialog code is built.
class CDlgCaptureDone : public QDialog {
public:
    CDlgCaptureDone(const QString& fileName, int preset, QWidget* parent);

    // 0 cancel, 1 new name, 2 overwrite.
    int Answer() const;

private:
    QRadioButton* choices_[3];
};
