#include "app/util/DashedLine.h"

#include <cstdlib>

int DashLength(int length)
{
    if (length < 2)
        return 0;
    if (length > 25)
        return 5;
    return length > 10 ? 2 : 1;
}

void DrawDashedLine(DashCanvas& canvas, WinPoint from, WinPoint to, bool whiteFirst)
{
    if (from.x != to.x && from.y != to.y)
        return;
    const bool horizontal = from.y == to.y;
    const int length = horizontal ? std::abs(to.x - from.x) : std::abs(to.y - from.y);
    const int dash = DashLength(length);
    if (dash == 0)
        return;
    const int dx = horizontal ? (to.x > from.x ? dash : -dash) : 0;
    const int dy = horizontal ? 0 : (to.y > from.y ? dash : -dash);
    WinPoint at = from;
    bool white = whiteFirst;
    for (int done = dash; done < length; done += dash) {
        const WinPoint next{at.x + dx, at.y + dy};
        canvas.DrawLine(at, next, white);
        at = next;
        white = !white;
    }
    canvas.DrawLine(at, to, whiteFirst);
}
