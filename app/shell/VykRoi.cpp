#include "app/shell/VykRoi.h"

#include "app/util/C42Log.h"

#include <cstdio>

WinRect NormalizeRect(WinRect rect)
{
    return rect.Normalized();
}

int VykRoi::SetFromImage(bool show, int allowed, int options)
{
    if (!view)
        return 0;
    const RoiViewGeometry g = view->RoiGeometry();
    if (g.displayWidth * g.displayHeight < 100)
        return 0;
    limit = {g.originX, g.originY, g.originX + g.displayWidth, g.originY + g.displayHeight};
    useLimit = true;
    visible = owner && owner->HasWindow() && show;
    flags = allowed;
    if (visible) {
        if (options & 1)
            CenterRect();
        drawEnabled = (options & 2) != 0;
    } else {
        drawEnabled = true;
    }
    return 1;
}

void VykRoi::ApplyRelative()
{
    if (!visible || !view)
        return;
    const RoiViewGeometry g = view->RoiGeometry();
    if (g.imageWidth <= 0 || g.imageHeight <= 0)
        return;
    MoveCenterTo(static_cast<int>(relCentreX * g.imageWidth), static_cast<int>(relCentreY * g.imageHeight));
}

void VykRoi::ClampToImage()
{
    if (!view)
        return;
    const RoiViewGeometry g = view->RoiGeometry();
    if (g.displayWidth * g.displayHeight >= 100) {
        limit = {g.originX, g.originY, g.originX + g.displayWidth, g.originY + g.displayHeight};
        useLimit = true;
    }
    const int w = g.imageWidth;
    const int h = g.imageHeight;
    const int b = g.border;
    if (w <= 0 || h <= 0)
        return;
    WinRect& r = imageRect;
    const int innerW = w - 2 * b;
    const int innerH = h - 2 * b;
    if (r.Width() > innerW)
        r.right = r.left + innerW - 1;
    if (r.Height() > innerH)
        r.bottom = r.top + innerH - 1;
    int dx = 0;
    if (r.right >= innerW + b)
        dx = innerW + b - r.right - 1;
    else if (r.left < b)
        dx = b - r.left;
    int dy = 0;
    if (r.bottom >= innerH + b)
        dy = innerH + b - r.bottom - 1;
    else if (r.top < b)
        dy = b - r.top;
    r.Offset(dx, dy);
    relCentreX = (r.Width() * 0.5 + r.left) / w;
    relCentreY = (r.Height() * 0.5 + r.top) / h;
    ImageToWindow();
}

void VykRoi::ImageToWindow()
{
    if (!view)
        return;
    const RoiViewGeometry g = view->RoiGeometry();
    const float zoom = g.Zoom();
    auto wx = [&](int x) { return g.originX + static_cast<int>((x - g.scrollX) * zoom + 0.5f); };
    auto wy = [&](int y) { return g.originY + static_cast<int>((y - g.scrollY) * zoom + 0.5f); };
    rect = {wx(imageRect.left), wy(imageRect.top), wx(imageRect.right), wy(imageRect.bottom)};
    UpdateHitZones();
}

void VykRoi::Update()
{
    rect = rect.Normalized();
    if (view) {
        const RoiViewGeometry g = view->RoiGeometry();
        const float zoom = g.Zoom();
        auto ix = [&](int x) { return g.scrollX + static_cast<int>((x - g.originX) / zoom + 0.5f); };
        auto iy = [&](int y) { return g.scrollY + static_cast<int>((y - g.originY) / zoom + 0.5f); };
        imageRect = {ix(rect.left), iy(rect.top), ix(rect.right), iy(rect.bottom)};
    }
    needsUpdate = false;
    ClampToImage();
    rect = rect.Normalized();
}

void VykRoi::SetImageRect(const WinRect& r)
{
    imageRect = r;
    needsUpdate = false;
    ClampToImage();
}

void VykRoi::MoveCenterTo(int x, int y)
{
    const int w = imageRect.Width();
    const int h = imageRect.Height();
    imageRect.left = static_cast<int>(x - w / 2.0 + 0.5);
    imageRect.top = static_cast<int>(y - h / 2.0 + 0.5);
    imageRect.right = imageRect.left + w;
    imageRect.bottom = imageRect.top + h;
    needsUpdate = false;
    ClampToImage();
}

int VykRoi::Track(WinPoint p)
{
    if (!visible || mode == 0 || !HasOwnerWindow())
        return 0;
    const int result = StepRect(p);
    if (view)
        view->InvalidateImageArea();
    started = false;
    LogRect("UpdateRoi():");
    return result;
}

void VykRoi::EndTrack()
{
    if (!visible)
        return;
    mode = 0;
    Update();
}

void VykRoi::DrawFrame(DashCanvas& dc, const WinRect& r, int style) const
{
    const bool whiteFirst = style != 1;
    auto edges = [&](const WinRect& e) {
        const WinPoint tl{e.left, e.top}, tr{e.right, e.top}, bl{e.left, e.bottom}, br{e.right, e.bottom};
        DrawDashedLine(dc, tl, tr, whiteFirst);
        DrawDashedLine(dc, tr, br, whiteFirst);
        DrawDashedLine(dc, br, bl, whiteFirst);
        DrawDashedLine(dc, bl, tl, whiteFirst);
    };
    edges(r);
    if (style == 1)
        edges({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

void VykRoi::Draw(DashCanvas& dc, int style)
{
    if (!drawEnabled || !visible)
        return;
    LogRect("Draw():");
    WinRect r = rect;
    if (view) {
        const RoiViewGeometry g = view->RoiGeometry();
        r.Offset(-g.originX, -g.originY);
    }
    DrawFrame(dc, r, style);
    drawn = rect;
    eraseFirst = false;
}
