#pragma once

#include "app/shell/ControlPanelIF.h"
#include "app/shell/CtrlPanelRules.h"
#include "app/shell/VykMsgHub.h"

#include <QWidget>

class QToolButton;
class VykCmdProcIF;
class VykCtrlToolBar;
class VykDtlWnd;
class VykFrame;
class VykNaviWnd;
class VykPgsFocusCtrl;

// The control-panel view above the tab pane (target 2): the Capture and Live/Freeze toolbar,
// and a picture area with either the navigation window or the detail window with the focus
// indicator and the refresh button. It computes the focus value of each detail image the
// image window shows and hands the shown buffer back.
class VykCtrlWnd : public VykMsgReceiver<QWidget>, public ControlPanelIF {
public:
    static constexpr int kHeight = 243;
    // Modes: the navigation placeholder, the detail window, the navigation image.
    enum Mode : int { kNaviPlaceholder = 0, kDetail = 1, kNaviImage = 2 };

    explicit VykCtrlWnd(QWidget* parent = nullptr);

    // Makes the toolbar; false when its bitmap is missing.
    bool Create();
    void SetFrame(VykFrame* frame) { frame_ = frame; }
    // Lays the controls out, takes the command processor's windows and buffers and shows the
    // navigation placeholder.
    void Bind(VykCmdProcIF* cmdProc);
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    // ControlPanelIF
    void SetPanelMode(int mode) override { SetMode(mode); }
    void SetDetailSource(int kind, VykImg* image) override;
    QSize DetailClientSize() const override;
    void UpdateLiveButton();
    // The toolbar's update handlers over the current state.
    void UpdateButtons();

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    VykCtrlToolBar* ToolBar() const { return toolBar_; }
    VykDtlWnd* DetailWindow() const { return detail_; }
    VykNaviWnd* NaviWindow() const { return navi_; }
    VykPgsFocusCtrl* FocusIndicator() const { return indicator_; }
    QToolButton* RefreshButton() const { return refresh_; }
    const LiveButton& LiveButtonState() const { return liveButton_; }
    const CtrlFocusRecord& FocusRecord() const { return focus_; }

    void OnCapture();
    void OnLive();
    void OnFreeze();
    void OnRefresh();
    void OnFocusImage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The toolbar across the view and the picture area centred in it.
    void LayOut();
    void ApplyLiveButton();
    void AfterCommand();
    bool InsideNavi(const QPoint& point) const;

    bool showButtonTexts_ = true;
    VykCtrlToolBar* toolBar_;
    VykFrame* frame_ = nullptr;
    VykCmdProcIF* cmdProc_ = nullptr;
    VykDtlWnd* detail_;
    VykImg* currentImage_ = nullptr;
    QObject* imageWindow_ = nullptr;
    CtrlFocusRecord focus_;
    QToolButton* refresh_;
    VykPgsFocusCtrl* indicator_;
    VykNaviWnd* navi_;
    int mode_ = kNaviPlaceholder;
    LiveButton liveButton_;
    std::optional<LiveButton> applied_;  // what the action shows
    DialogUnits units_;
};
