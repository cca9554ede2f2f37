#include "app/shell/ImgScroll.h"

namespace {

// The new position of one bar; `end` is one past the last image pixel plus one (R).
int NewPosition(int p, int code, int position, int border, int end, int visible, int line)
{
    switch (code) {
    case ImgScroll::kLineUp:
        return p >= line ? p - line : border;
    case ImgScroll::kLineDown:
        return p <= end - line - visible ? p + line : end - visible;
    case ImgScroll::kPageUp:
        return p >= visible ? p - visible : border;
    case ImgScroll::kPageDown:
        return p <= end - 2 * visible ? p + visible : end - visible;
    case ImgScroll::kThumbTrack:
        return position;
    case ImgScroll::kTop:
        return border;
    case ImgScroll::kBottom:
        return end - visible;
    default:
        return p;
    }
}

ScrollBarState BarState(int visible, int size, int border, int pos)
{
    if (visible < size - 2 * border)
        return {true, border, size - border, visible, pos};
    return {};
}

} // namespace

void ImgScroll::OnScroll(int bar, int code, int position)
{
    if (!view || (bar != 0 && bar != 1))
        return;
    const RoiViewGeometry g = view->ScrollGeometry();
    const int b = g.border;
    int x = g.scrollX;
    int y = g.scrollY;
    if (bar == 0)
        x = NewPosition(x, code, position, b, g.imageWidth - b + 1, g.visibleWidth, lineStep);
    else
        y = NewPosition(y, code, position, b, g.imageHeight - b + 1, g.visibleHeight, lineStep);
    view->ScrollTo(x, y);
}

void ImgScroll::UpdateScrollBars()
{
    if (!view)
        return;
    const RoiViewGeometry g = view->ScrollGeometry();
    vertical = BarState(g.visibleHeight, g.imageHeight, g.border, g.scrollY);
    horizontal = BarState(g.visibleWidth, g.imageWidth, g.border, g.scrollX);
}
