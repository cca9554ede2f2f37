#pragma once

#include "app/shell/VykStatusBar.h"

#include <QStatusBar>

class QLabel;

// The status bar's window: one plain label per pane.
class VykStatusBarView : public QStatusBar, public VykStatusBar {
public:
    explicit VykStatusBarView(QWidget* parent = nullptr);

    QString LabelText(int pane) const;

protected:
    void PaneChanged(int pane) override;

private:
    QLabel* labels_[kPaneCount];
};
