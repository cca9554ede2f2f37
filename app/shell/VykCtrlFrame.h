#pragma once

#include <QWidget>

class CFixedSplitterWnd;
class VykCtrlWnd;
class VykTabWnd;

// The control column: the control-panel view (243 pixels) above the tab pane with the
// property sheet, in a splitter the user cannot resize. Stand-in until the real control-panel
// code is built: it has no toolbar yet.
class VykCtrlFrame : public QWidget {
public:
    explicit VykCtrlFrame(VykTabWnd* tabPane, QWidget* parent = nullptr);

    VykCtrlWnd* ControlView() const { return controlView_; }
    VykTabWnd* TabPane() const { return tabPane_; }

private:
    CFixedSplitterWnd* splitter_;
    VykCtrlWnd* controlView_;
    VykTabWnd* tabPane_;
};
