#pragma once

#include <QWidget>

class CFixedSplitterWnd;
class VykCtrlWnd;
class VykTabWnd;

// The control column: the control-panel view (243 pixels) above the tab pane with the
// property sheet, in a splitter the user cannot resize.
class VykCtrlFrame : public QWidget {
public:
    explicit VykCtrlFrame(VykTabWnd* tabPane, QWidget* parent = nullptr);

    // Null when the view could not be created.
    VykCtrlWnd* ControlView() const { return viewMade_ ? controlView_ : nullptr; }
    VykTabWnd* TabPane() const { return tabPane_; }

private:
    CFixedSplitterWnd* splitter_;
    VykCtrlWnd* controlView_;
    VykTabWnd* tabPane_;
    bool viewMade_ = false;
};
