#pragma once

#include "app/shell/VykStatusBar.h"

#include <QStatusBar>

class CSmallComboBox;
class QLabel;

// The status bar's window: pane 0 is the bar's own message area, panes 1..6 labels as wide as
// their texts in the bar's font; pane 1 holds the three lists.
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
    void changeEvent(QEvent* event) override;

private:
    // Each pane as wide as its widest text in the bar's font.
    int TextWidth(int pane) const;
    void ResizePanes();

    QLabel* labels_[kPaneCount];
    CSmallComboBox* combos_[3];
};
