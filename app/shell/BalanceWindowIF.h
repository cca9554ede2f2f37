#pragma once

#include "app/util/WinRect.h"

// A point the user picked in the image window for a balance: 0 off, 1 stored, 2 used by the
// command processor (the window then ends the pick), 3 an automatic white balance runs (the white
// pick only). The point is in image pixels as the window shows them.
struct BalancePick {
    int state = 0;
    int x = 0;
    int y = 0;
};

// What the white and black balance and the colour preset ask of the image window. The image
// window implements it; the command processor finds it behind the window's message target.
class BalanceWindowIF {
public:
    virtual ~BalanceWindowIF() = default;
    virtual BalancePick& WhiteBalancePick() = 0;
    virtual BalancePick& BlackBalancePick() = 0;
    // A shown point as a point of the image, through the window's mirror or turn.
    virtual WinPoint OrientImagePoint(int x, int y) = 0;
    // The colour-mode button and the commands that follow the colour preset.
    virtual void UpdateColorModeButton() = 0;
    // Brings the toolbar up to date and repaints the picture.
    virtual void RefreshToolBarAndImage() = 0;
};
