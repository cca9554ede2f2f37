#pragma once

#include "app/util/DashedLine.h"
#include "app/util/WinRect.h"

// The cursor shapes a region asks for over its zones.
enum class RoiCursor { Arrow, SizeAll, SizeVer, SizeHor, SizeFDiag, SizeBDiag };

// What a region needs of the window it lies on. Implemented by the window on the GUI thread.
class C42RoiOwner {
public:
    virtual ~C42RoiOwner() = default;
    virtual bool HasWindow() const = 0;
    virtual WinRect ClientRect() const = 0;
    // WM_ROI_MOVED with wParam `result`, posted.
    virtual void PostRoiMoved(int result) = 0;
    virtual void SetRoiCursor(RoiCursor cursor) = 0;
    // Moves the mouse cursor to a point of the client area.
    virtual void MoveCursorTo(WinPoint point) = 0;
    // Repaints the part of the window that holds `rect` (an outline to appear or vanish).
    virtual void UpdateOutline(const WinRect& rect) = 0;
};

// A rectangle in owner-window coordinates that the user moves, resizes or draws anew with the
// mouse. The owner's paint handler draws it from its state (Draw); a drag step repaints the old
// and the new outline. GUI thread only.
class C42Roi {
public:
    // Hit codes of HitTest.
    enum Hit : int {
        kHidden = 0, kOutside, kInside, kTopLeft, kTopRight, kBottomLeft, kBottomRight,
        kTop, kLeft, kRight, kBottom,
    };
    // Allowed operations (flags) and drag modes.
    enum : int { kMove = 2, kResize = 4, kNew = 8 };
    // Track result bits: the size was cut; the position was pushed back inside.
    enum : int { kSizeCut = 1, kPushedBack = 2 };

    C42Roi();
    virtual ~C42Roi() = default;

    virtual void Draw(DashCanvas& dc);
    virtual void SetRect(const WinRect& r);
    virtual int Track(WinPoint p);
    virtual void EndTrack();

    void BeginTrack(WinPoint p);
    void TrackMouse(WinPoint p);
    int HitTest(WinPoint p) const;
    void UpdateHitZones();
    WinPoint ClampPoint(WinPoint p);
    void UpdateCursor(WinPoint p);
    bool CenterRect();

    WinRect rect{1, 1, 50, 50};
    WinRect limit;
    C42RoiOwner* owner = nullptr;
    bool visible = false;
    bool useLimit = false;
    int flags = kMove | kResize;
    WinRect drawn;
    int margin = 3;
    WinRect outer;
    WinRect inner;
    int lastHit = 0;
    int mode = 0;
    WinPoint start;
    WinPoint grab;
    bool eraseFirst = false;
    bool started = false;
    bool drawEnabled = true;
    bool posted = false;

protected:
    // The limit rectangle or the owner's client rectangle.
    WinRect Area() const;
    bool HasOwnerWindow() const { return owner && owner->HasWindow(); }
    // The drag step without drawing: the new rectangle of the mode, confined to the area, and
    // the grab offset taken again. Returns the result bits.
    int StepRect(WinPoint p);
    void LogRect(const char* prefix) const;
};
