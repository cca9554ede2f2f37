#pragma once

#include "app/util/WinRect.h"

class VykImg;

// What the command processor asks of the overview (navigation) window. The window implements
// it; the command processor finds it behind the window's message target. GUI thread only.
class NaviWindowIF {
public:
    virtual ~NaviWindowIF() = default;
    // 0 off, 1 crop mode, 2 navigation mode.
    virtual int Mode() const = 0;
    virtual void SetMode(int mode) = 0;
    // The copy to show, unless it holds one already; false when it has none.
    virtual bool SetImage(VykImg& image) = 0;
    // The frame from fractions of the copy (left, right, top, bottom) or in picture pixels.
    virtual void UpdateRoi(double left, double right, double top, double bottom) = 0;
    virtual void UpdateRoiInt(const WinRect& rect) = 0;
    // The copy is to be taken again from the next image.
    virtual void ClearImageFlag() = 0;
    virtual void Redraw() = 0;
};
