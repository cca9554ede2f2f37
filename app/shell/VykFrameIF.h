#pragma once

#include "app/shell/VykMsgTarget.h"

#include <QRect>

#include <string>

class CPropertyFunc;
struct FrameTimingRecord;
class VykStatusBar;

// What the command processor reads of the main frame and of the windows it holds. The main
// frame implements it on the GUI thread; the links it returns are set once there, so other
// threads may read them to post.
class VykFrameIF {
public:
    virtual ~VykFrameIF() = default;

    // The frame itself (target 0).
    virtual VykMsgTarget FrameTarget() const = 0;
    // 0 not yet opened, 1 normal, 2..4 opened by a TWAIN client.
    virtual int GetFrameMode() const = 0;
    virtual VykMsgTarget ImageWindow() const = 0;
    virtual VykMsgTarget ControlView() const = 0;
    virtual VykMsgTarget SplitterPane() const = 0;
    // The image window's gallery pane.
    virtual VykMsgTarget GalleryPane() const = 0;
    virtual VykMsgTarget DetailWindow() const = 0;
    // The navigation window inside the control view.
    virtual VykMsgTarget NaviWindow() const = 0;
    // The control panel's property sheet, or null before it is created.
    virtual CPropertyFunc* PropertySheet() const = 0;
    virtual bool IsGalleryShown() const = 0;
    virtual bool IsMinimized() const = 0;
    // Left, top, width and height of the frame window.
    virtual QRect WindowRect() const = 0;
    // Starts the frame-timing records afresh (25 entries, the statistics block, the counters).
    virtual void ResetFrameTiming() = 0;
    // Puts the control panel into its normal mode.
    virtual void SetControlPanelNormal() = 0;
    // The path the frame's file dialog returns; empty when cancelled.
    virtual std::string BuildFileNames(bool open, int mode) = 0;
    // Width of the image the image window shows; 0 without one.
    virtual int ImageWindowImageWidth() const = 0;
    // The firmware download's progress display, shown while a camera's firmware is written.
    virtual void ShowFirmwareUpdate() = 0;
    virtual void HideFirmwareUpdate() = 0;

    // Around a capture and a recording (GUI thread).
    virtual void OnStopLive() = 0;
    virtual void StartCaptureTimer(int timeoutMs) = 0;
    virtual void KillCaptureTimer() = 0;
    virtual void StartTimeLapseTimer() = 0;
    virtual void KillTimeLapseTimer() = 0;
    virtual void AfterCapture() = 0;
    virtual void EndTimeLapse(bool showGallery) = 0;
    // 1 name set, 2 no name, 0 file dialog cancelled.
    virtual int MakeCaptureFileName() = 0;
    // A series starts: the overwrite answer of the last one no longer holds.
    virtual void ClearOverwriteConfirmed() = 0;
    // A modal dialog of the frame runs (capture progress or confirmation).
    virtual bool IsDialogRunning() const = 0;

    // The capture dialog: its progress over a time-out, text 4049, 4050 and progress bar 2117.
    virtual bool HasCaptureDialog() const = 0;
    virtual void StartCaptureProgress(int milliseconds) = 0;
    virtual void SetCaptureDialogText(int control, const std::string& text) = 0;
    virtual void ShowCaptureDialogItem(int control, bool show) = 0;
    // Asks the capture dialog to close; 1 when there was one.
    virtual int CloseCaptureDialog() = 0;

    // The modeless time-lapse count-down dialog, centred and shown.
    virtual void CreateTimeLapseDialog() = 0;
    virtual VykMsgTarget TimeLapseDialog() const = 0;

    // The "Save image" question for an existing video file: 0 cancel, 1 new name, 2 overwrite.
    virtual int RunSaveImageDialog(const std::string& fileName, int preset) = 0;
    // A file dialog; `filter` in the resource form "Text|pattern|...||". Empty when cancelled.
    virtual std::string RunFileDialog(bool open, const std::string& initialName, const std::string& defaultExtension,
                                      const std::string& filter) = 0;
    // The gallery row rebuilds its thumbnails from the folder.
    virtual void ReloadGallery() = 0;
    // Starts live with the frame's own updates; 1 when live runs.
    virtual int StartLiveView() = 0;

    // The status panes and the control panel's live button follow the live state (any thread).
    // A frame without them has nothing to follow.
    virtual void UpdateLiveState() {}
    // The image frame's gallery row is shown or removed; a frame without one has none.
    virtual void SetGalleryRow(bool /*show*/) {}
    // The help dialog; a frame without one shows nothing.
    virtual void ShowHelpDialog() {}

    // The frame's status bar; null before it is created.
    virtual VykStatusBar* GetStatusBar() const { return nullptr; }
    // One of the frame's three timing records (0..2); null when the frame keeps none.
    virtual const FrameTimingRecord* FrameTiming(int /*index*/) const { return nullptr; }
};
