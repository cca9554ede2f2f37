#include "app/image/ImgWndView.h"

#include "app/image/VykImg.h"
#include "app/util/C42Log.h"

#include <algorithm>
#include <cstdio>

ImgWndView::ImgWndView(ImgWndHost& host) : host_(host)
{
    scroll.view = this;
    for (VykRoi& region : regions_)
        region.view = this;
}

RoiViewGeometry ImgWndView::RoiGeometry() const
{
    RoiViewGeometry r;
    if (VykImg* image = host_.ShownImage()) {
        host_.WhileNoFrameIsConverted([&] {
            r.imageWidth = image->GetWidth();
            r.imageHeight = image->GetHeight();
            r.border = image->borderWidth;
        });
    }
    r.scrollX = g_.originX;
    r.scrollY = g_.originY;
    r.visibleWidth = g_.srcW;
    r.visibleHeight = g_.srcH;
    r.originX = g_.v1x;
    r.originY = g_.v1y;
    r.displayWidth = g_.v1w + 1;
    r.displayHeight = g_.v1h + 1;
    r.zoomMode = stretch;
    r.nom = zoom.Nom;
    r.denom = zoom.Denom;
    r.factor = zoom.factor;
    r.imageArea = area;
    return r;
}

void ImgWndView::RecalcView(int width, int height, bool keepCentre)
{
    const bool split = host_.IsFocusStackActive();
    VykImg* image = host_.ShownImage();
    int b = 0;
    host_.WhileNoFrameIsConverted([&] {
        b = image ? image->borderWidth : 0;
        if ((width == 0 || height == 0) && image) {
            width = image->GetWidth();
            height = image->GetHeight();
        }
    });
    if (width == 0 || height == 0)
        return;
    const int wp = width - 2 * b + 1;
    const int hp = height - 2 * b + 1;

    int aw = area.Width();
    const int ah = area.Height();
    int vx = area.left;
    int vy = area.top;
    Geometry next = g_;
    int v2w = g_.v2w;
    int v2h = g_.v2h;
    if (split) {
        const int half = aw / 2;
        aw -= half;
        next.v2x = area.left + aw;
        next.v2y = area.top;
        v2w = aw;
        v2h = ah;
    }
    int vw = aw + 1;
    int vh = ah + 1;

    int nom = zoom.Nom;
    int denom = zoom.Denom;
    if (!stretch && (nom == 0 || denom == 0)) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "RecalcView():                 ## invalid zoom value (.Nom=%i, .Denom=%i) => will be set to (1, "
                      "1) ##",
                      nom, denom);
        C42Log::GetInstance().Write(text, LOG_ERROR, 0);
        nom = denom = 1;
    }

    if (!stretch) {
        bool needH = vw < nom * wp / denom;
        bool needV = vh < nom * hp / denom;
        const int cx = scrollCx;
        const int cy = scrollCy;
        if (!split) {
            if (needH) {
                if (!needV && vh - cy < nom * hp / denom)
                    needV = true;
                vh -= cy;
                if (needV)
                    vw -= cx;
            } else if (needV) {
                if (vw - cx < nom * wp / denom)
                    vh -= cy;
                vw -= cx;
            }
        } else {
            if (needH && !needV)
                needV = (2 * ah + 1 - cy) < (2 * nom * hp) / denom;
            else if (needV && !needH)
                needH = (2 * aw + 1 - cx) < (2 * nom * wp) / denom;
            const int hy = cy - (cy + 1) / 2;
            const int hx = cx - (cx + 1) / 2;
            if (needH) {
                vh -= hy;
                v2h -= hy;
            }
            if (needV) {
                vw -= hx;
                v2w -= hx;
            }
        }
    }

    int dw = 0;
    int dh = 0;
    if (!stretch) {
        double fx = 0;
        double fy = 0;
        if (keepCentre) {
            const int sw = g_.v1w;
            const int sh = g_.v1h;
            WinPoint point{(2 * g_.v1x + sw) / 2, (2 * g_.v1y + sh) / 2};
            for (const VykRoi& region : regions_)
                if (region.visible) {
                    point = {(region.rect.left + region.rect.right) / 2, (region.rect.top + region.rect.bottom) / 2};
                    break;
                }
            if (sw > 0 && sh > 0) {
                fx = static_cast<double>(point.x - g_.v1x) / sw;
                fy = static_cast<double>(point.y - g_.v1y) / sh;
            }
        }
        const int anchorX = g_.originX + static_cast<int>(g_.srcW * fx + 0.5);
        const int anchorY = g_.originY + static_cast<int>(g_.srcH * fy + 0.5);
        // One axis: visible source from the origin, display extent and view position.
        auto layout = [](int viewExtent, int centreExtent, int full, int border, int anchor, double f, int n, int d,
                         int areaStart, int& origin, int& src, int& disp, int& pos) {
            const int s = viewExtent * d / n;
            if (s > full) {
                origin = border;
                src = full;
                disp = n * full / d;
                pos = areaStart + (centreExtent - disp + 1) / 2;
            } else {
                origin = anchor - static_cast<int>(s * f + 0.5);
                if (origin + s > full + border)
                    origin = full + border - s;
                if (origin < border)
                    origin = border;
                src = s;
                disp = viewExtent;
                pos = areaStart;
            }
        };
        layout(vw, vw, wp, b, anchorX, fx, nom, denom, area.left, next.originX, next.srcW, dw, vx);
        layout(vh, ah, hp, b, anchorY, fy, nom, denom, area.top, next.originY, next.srcH, dh, vy);
        next.dispW = dw;
        next.dispH = dh;
    } else {
        next.originX = b;
        next.originY = b;
        next.srcW = wp - 1;
        next.srcH = hp - 1;
        const FitResult fit = FitZoom(static_cast<float>(next.srcW), static_cast<float>(next.srcH),
                                      static_cast<float>(vw), static_cast<float>(vh));
        dw = fit.dw;
        dh = fit.dh;
        vx = area.left + fit.ox;
        vy = area.top + fit.oy;
        next.dispW = wp;
        next.dispH = hp;
    }
    if (split) {
        next.v2x = vw + vx - 1;
        next.v2y = vy;
        v2w = dw;
        v2h = dh;
    }
    next.v1x = vx;
    next.v1y = vy;
    next.v1w = dw - 1;
    next.v1h = dh - 1;
    next.v2w = v2w - 1;
    next.v2h = v2h - 1;
    g_ = next;

    for (VykRoi& region : regions_)
        if (region.visible)
            region.ApplyRelative();
    scroll.UpdateScrollBars();
    host_.UpdateZoomStatus();
    UpdateNaviState();
    host_.ViewChanged();
}

FitResult ImgWndView::FitZoom(float a, float b, float c, float d)
{
    if (c == 0 || d == 0)
        return {};
    const float g = (a == 0 || b == 0) ? 1.0f : std::min(c / a, d / b);
    FitResult r;
    r.dw = static_cast<int>(a * g);
    r.dh = static_cast<int>(b * g);
    r.ox = r.dw < c ? static_cast<int>((c - r.dw) / 2) : 0;
    r.oy = r.dh < d ? static_cast<int>((d - r.dh) / 2) : 0;
    zoom = {1, 1, g};
    zoom.Normalize();
    return r;
}

void ImgWndView::SetViewOrigin(int x, int y)
{
    g_.originX = x;
    g_.originY = y;
    RecalcView(0, 0, false);
    host_.InvalidateImageArea();
}

void ImgWndView::ScrollTo(int x, int y)
{
    SetViewOrigin(x, y);
}

void ImgWndView::UpdateNaviState()
{
    const bool anyBar = scroll.vertical.shown || scroll.horizontal.shown;
    const bool off = !anyBar || host_.IsLive() || host_.IsNaviActive() || host_.IsDetailShown();
    bool on = false;
    if (naviOn)
        on = !off;
    else if (!off && !host_.IsNaviBusy())
        on = true;
    else
        return;
    host_.SetNavigation(on);
    naviOn = on;
}
