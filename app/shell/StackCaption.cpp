/*
 * Maps view states to caption string ids and colour indexes to colours; neither function keeps
 * state.
 */
#include "app/shell/StackCaption.h"

namespace {

enum CaptionText : int { kLive = 5515, kFreeze = 5516, kCaptured = 5517, kResult = 5518 };

} // namespace

int StackCaptionTextId(int kind, bool live, int stackImages)
{
    if (kind == 2 && stackImages == 1)
        return kCaptured;
    if (kind == 2 && stackImages > 1)
        return kResult;
    // Reached by kind 2 only without images: kind 2, live, 0 images gives 5515, while 3 images
    // have already given 5518 above.
    if (kind == 1 || kind == 2)
        return live ? kLive : kFreeze;
    return 0;
}

QColor StatusTextColour(int index)
{
    switch (index) {
    case 1:
        return {0, 0, 255};
    case 2:
        return {0, 255, 0};
    case 3:
        return {255, 0, 0};
    case 4:
        return {0, 255, 255};
    case 5:
        return {255, 0, 255};
    case 6:
        return {255, 255, 0};
    case 7:
        return {255, 255, 255};
    default:
        return {0, 0, 0};
    }
}
