#pragma once

#include "app/shell/VykMsgTarget.h"

#include <QRect>

#include <string>

class CPropertyFunc;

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
};
