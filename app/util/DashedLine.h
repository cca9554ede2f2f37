#pragma once

#include "app/util/WinRect.h"

// Where a region outline is drawn: one solid one-pixel line from `from` up to (not including)
// `to` in white or black. How white and black mix with the pixels below is the canvas's part.
class DashCanvas {
public:
    virtual ~DashCanvas() = default;
    virtual void DrawLine(WinPoint from, WinPoint to, bool white) = 0;
};

// The dash length of an outline edge of `length` pixels: 0 (nothing drawn) below 2, 1 up to 10,
// 2 up to 25, else 5.
int DashLength(int length);

// A horizontal or vertical edge as dashes of DashLength, alternating pens from `whiteFirst`;
// the last piece up to the end point uses the first pen. Slanted edges are not drawn.
void DrawDashedLine(DashCanvas& canvas, WinPoint from, WinPoint to, bool whiteFirst);
