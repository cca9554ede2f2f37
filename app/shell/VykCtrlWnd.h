#pragma once

#include "app/shell/VykMsgHub.h"

#include <QWidget>

class QLabel;
class VykCmdProcIF;
class VykFrame;

// The control-panel view above the tab pane (target 2). Stand-in until the real control-panel
// code is built: a row with the live state, receiving the messages addressed to it.
class VykCtrlWnd : public VykMsgReceiver<QWidget> {
public:
    static constexpr int kHeight = 243;

    explicit VykCtrlWnd(QWidget* parent = nullptr);

    void SetFrame(VykFrame* frame) { frame_ = frame; }
    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    // Shows whether live runs.
    void UpdateLiveButton();
    const QLabel* LiveLabel() const { return live_; }

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    VykFrame* frame_ = nullptr;
    VykCmdProcIF* cmdProc_ = nullptr;
    QLabel* live_;
};
