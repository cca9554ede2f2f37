#pragma once

#include "app/shell/VykFrameCore.h"
#include "app/shell/VykFrameIF.h"
#include "app/shell/VykFrameUiIF.h"
#include "app/shell/VykMsgHub.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

class CDlgCapture;
class CDlgTimeLapse;
class CFixedSplitterWnd;
class QAction;
class QTimer;
class VykCmdProcIF;
class VykCtrlFrame;
class VykCtrlWnd;
class VykImgFrame;
class VykImgWnd;
class VykStatusBarView;
class VykTabWnd;

// The main frame (target 0): a main window without menu bar holding the control column and
// the image frame in a fixed splitter, with the status bar below. Its decisions are the
// frame core's; this class gives them windows, dialogs, timers and keys.
class VykFrame : public VykMsgReceiver<QMainWindow>, public VykFrameIF, private VykFrameUiIF {
public:
    static constexpr int kControlColumnWidth = 275;

    VykFrame();
    ~VykFrame() override;

    void SetFrameMode(int mode) { core_.SetFrameMode(mode); }
    void SetCmdProc(VykCmdProcIF* cmdProc);
    // Creates the window from resource `resourceId`: size, icon, splitter, views, status bar.
    bool LoadFrame(int resourceId);

    int ShowPage(int page) { return core_.ShowPage(page); }
    int StartLiveView() override { return core_.StartLiveView(); }
    void SetGalleryRow(bool show) override;
    void OnStartLive() { core_.OnStartLive(); }
    void OnStopLive() override { core_.OnStopLive(); }
    void UpdateStatusPanes() { core_.UpdateStatusPanes(); }
    void StartCaptureTimer(int timeoutMs) override { core_.StartCaptureTimer(timeoutMs); }
    void KillCaptureTimer() override { core_.KillCaptureTimer(); }
    void StartTimeLapseTimer() override { core_.StartTimeLapseTimer(); }
    void KillTimeLapseTimer() override { core_.KillTimeLapseTimer(); }
    void AfterCapture() override { core_.AfterCapture(); }
    void EndTimeLapse(bool showGallery) override { core_.EndTimeLapse(showGallery); }
    int MakeCaptureFileName() override { return core_.MakeCaptureFileName(); }
    void ClearOverwriteConfirmed() override { core_.ClearOverwriteConfirmed(); }
    bool IsDialogRunning() const override;
    void StartCaptureProgress(int milliseconds) override;
    int CloseCaptureDialog() override;
    void CreateTimeLapseDialog() override;
    VykMsgTarget TimeLapseDialog() const override;
    int RunSaveImageDialog(const std::string& fileName, int preset) override;
    void ReloadGallery() override;
    void ShowHelpDialog() override { core_.ShowHelpDialog(); }
    void UpdateLiveState() override;
    bool IsBusy() const { return core_.IsBusy(); }
    void PostNewDataToExposurePage() { core_.PostNewDataToPage(1); }
    void PostNewDataToCapturePage() { core_.PostNewDataToPage(0); }
    void PostNewDataToToolsPage() { core_.PostNewDataToPage(4); }
    // Runs the offer of an older installation's data; IDOK (1) with the two chosen values, else 0.
    int ShowReuseOldDataDialog(int mask, const std::string& text, int values[2]);
    QWidget* GetGalleryView() const;

    VykFrameCore& Core() { return core_; }
    VykStatusBarView* StatusBar() const { return statusBar_; }
    CDlgCapture* CaptureDialog() const;
    VykTabWnd* TabPane() const { return tabPane_; }
    VykCtrlWnd* CtrlWnd() const { return controlView_; }
    int ControlColumnWidth() const;
    // The command of a key as the accelerator tables have it, 0 for none.
    QAction* Accelerator(int command) const;

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    // VykFrameIF
    VykMsgTarget FrameTarget() const override;
    int GetFrameMode() const override { return core_.GetFrameMode(); }
    VykMsgTarget ImageWindow() const override;
    VykMsgTarget ControlView() const override;
    VykMsgTarget SplitterPane() const override { return {}; }
    VykMsgTarget GalleryPane() const override;
    VykMsgTarget DetailWindow() const override;
    VykMsgTarget NaviWindow() const override;
    CPropertyFunc* PropertySheet() const override;
    bool IsGalleryShown() const override;
    bool IsMinimized() const override { return isMinimized(); }
    QRect WindowRect() const override { return geometry(); }
    void ResetFrameTiming() override { core_.ResetFrameTiming(); }
    const FrameTimingRecord* FrameTiming(int index) const override
    {
        return index >= 0 && index < 3 ? &core_.TimingRecord(index) : nullptr;
    }
    void SetControlPanelNormal() override;
    std::string BuildFileNames(bool open, int mode) override { return core_.BuildFileNames(open, mode); }
    int ImageWindowImageWidth() const override { return 0; }
    void ShowFirmwareUpdate() override { core_.ShowFirmwareUpdate(); }
    void HideFirmwareUpdate() override { core_.HideFirmwareUpdate(); }
    VykStatusBar* GetStatusBar() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // VykFrameUiIF
    void CreateCaptureDialog() override;
    bool HasCaptureDialog() const override;
    void DestroyCaptureDialog() override;
    void SetCaptureDialogTitle(const std::string& text) override;
    void SetCaptureDialogText(int control, const std::string& text) override;
    void ShowCaptureDialogItem(int control, bool show) override;
    intptr_t SendToCaptureDialog(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    void DestroyTimeLapseDialog() override;
    void StartTimer(int id, int periodMs) override;
    void KillTimer(int id) override;
    void UpdateLiveButton() override;
    void SetControlColumn(int width, int minimum) override;
    void SetStatusInfoText(const std::string& text) override;
    void SetStatusFpsText(int value) override;
    void RefreshControlView() override;
    void RecalcImageView() override;
    void UpdateNaviState() override;
    void ShowGallery() override;
    bool IsGalleryRenaming() const override;
    void EndGalleryRename() override;
    int RunCaptureDoneDialog(const std::string& fileName, int preset) override;
    std::string RunFileDialog(bool open, const std::string& initialName, const std::string& defaultExtension,
                              const std::string& filter) override;
    bool RunInternalSettings(InternalSettingsValues& values) override;
    void RunHelpBox() override;

    // The buttons and panes that follow the command processor's state, brought up to date on a
    // timer as idle-time command updates were, so that no path through a capture or a camera
    // change leaves them stale.
    void UpdatePass();
    void CreateAccelerators();
    QAction* AddAccelerator(int command, const QKeySequence& key, bool zoomTable = false);

    VykFrameCore core_;
    VykCmdProcIF* cmdProc_ = nullptr;
    CFixedSplitterWnd* splitter_ = nullptr;
    VykStatusBarView* statusBar_ = nullptr;
    VykCtrlFrame* controlFrame_ = nullptr;
    VykTabWnd* tabPane_ = nullptr;
    VykCtrlWnd* controlView_ = nullptr;
    VykImgFrame* imageFrame_ = nullptr;
    VykImgWnd* imageWindow_ = nullptr;
    // The capture dialog lives with the frame; its window only during a capture.
    std::unique_ptr<CDlgCapture> captureDialog_;
    QPointer<CDlgTimeLapse> timeLapseDialog_;
    std::map<int, QTimer*> timers_;
    QTimer* updatePass_ = nullptr;
    std::map<int, QAction*> accelerators_;
};
