#pragma once

#include "app/shell/VykStatusBar.h"

#include <QStatusBar>

class CSmallComboBox;
class QLabel;

// The status bar's window: pane 0 is the bar's own message area, panes 1..6 fixed-width
// labels; pane 1 holds the three lists.
class VykStatusBarView : public QStatusBar, public VykStatusBar {
public:
    explicit VykStatusBarView(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);
    // The lists go before the entries they show.
    ~VykStatusBarView() override;

    QString LabelText(int pane) const;
    QLabel* PaneLabel(int pane) const { return labels_[pane]; }
    CSmallComboBox* Combo(int id) const { return combos_[id - 1]; }

protected:
    void PaneChanged(int pane) override;
    bool AskUseLast(int& choice) override;

private:
    QLabel* labels_[kPaneCount];
    CSmallComboBox* combos_[3];
};
