#pragma once

#include "app/util/WinRect.h"

#include <QPoint>
#include <QSize>

#include <array>

class VykImg;
class VykRoi;

// What the command processor asks of the image window beyond the balance and auto-exposure
// sides. The image window implements it; the command processor finds it behind the window's
// message target. GUI thread only.
class ImageWindowIF {
public:
    virtual ~ImageWindowIF() = default;
    // Runs one of the window's toolbar or menu commands (34063 zoom in, 34066 zoom out, ...).
    virtual void OnCommand(int id) = 0;
    // The toolbar's buttons follow the command state.
    virtual void UpdateToolBar() = 0;
    // The image to lay out is `width` x `height`; the view is recomputed for it.
    virtual void SetImageSize(int width, int height) = 0;
    // Stretch on, or off with (restore) or without the zoom saved when it went on.
    virtual void RestoreZoom(bool restore) = 0;
    // Stretch to the window on, the zoom kept for its end; or off.
    virtual void SetStretch(bool on) = 0;
    // The view is laid out again for the shown image and repainted.
    virtual void RecalcView() = 0;
    // The shown image is taken again from the command processor and painted.
    virtual void UpdateImage() = 0;
    // A stored zoom request (the zoom code read back from the preferences) is applied and
    // cleared; then the view is laid out for a `width` x `height` image.
    virtual void ApplyZoomRequest(int width, int height) = 0;
    // The zoom code of the current zoom (stored as the window's request too).
    virtual int ComputeZoomCode() = 0;
    virtual int ZoomCode() const = 0;
    // The image pixel at the view's top-left, and the visible size in image pixels.
    virtual QPoint ViewOrigin() const = 0;
    virtual QSize ViewSize() const = 0;
    virtual void SetViewOrigin(int x, int y) = 0;
    // The size of the image the window lays out (as last given to SetImageSize).
    virtual QSize ImageSize() const = 0;
    // Stretch mode 1: the image fills the window.
    virtual bool IsStretched() const = 0;
    // The area the image is shown in, in window pixels.
    virtual QSize DisplayedSize() const = 0;
    virtual void SwapImageSize() = 0;
    // The crop region from fractions (left, right, top, bottom) of the image; `rect` takes the
    // fractions it came to.
    virtual void SetRoiFromRelative(std::array<double, 4>& rect) = 0;
    // The image the window shows; may be null.
    virtual VykImg* ShownImage() = 0;
    // The second image of the split view (focus stacking); may be null.
    virtual VykImg* SecondImage() { return nullptr; }
    // Region 1 the focus window, 2 the crop window: shown with the operations `flags` allows
    // (C42Roi's move, resize, new rectangle) or hidden.
    virtual void ShowRegion(int kind, int flags, bool on) = 0;
    virtual VykRoi& Region(int kind) = 0;
    // Detail mode: the camera reads out the focus window only.
    virtual void SetDetailMode(bool on) = 0;
    virtual bool IsDetailMode() const = 0;
    // Region `kind` is centred in the view.
    virtual void CenterRoi(int kind) = 0;
    // The annotation, measure and scale buttons that are on are switched off by their commands.
    virtual void SwitchOffToolButtons() = 0;
    // A measurement shape being drawn with the mouse is ended as at the button's release, and
    // the tool goes back to none (the current one kept as the previous); else nothing happens.
    virtual void EndShapeDrawing() = 0;
    // The gallery shows the pictures folder; with `report` an empty folder is said (string 685).
    // A window without a gallery has none to show.
    virtual bool ShowGallery(bool /*report*/) { return true; }
};
