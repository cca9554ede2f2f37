// The image window's zoom operations and their toolbar bits.
#include "app/image/ImgWndView.h"

using namespace ImgWndBits;

std::uint32_t ImgWndBits::ForCommand(int id)
{
    switch (id) {
    case 34065: return kStretch;
    case 35004: return kAnnotation;
    case 35003: return kSelect;
    case 34058: return kPrint;
    case 34064: return kTrueSize;
    case 34063: return kZoomIn;
    case 34066: return kZoomOut;
    case 35022: return kHand;
    case 34072: return kWhiteBalance;
    case 34082: return kBlackBalance;
    case 34079: return kCrop;
    case 34086:
    case 34087: return kColorMode;
    case 35008: return kGallery;
    case 35006: return kScale;
    case 35005: return kMeasure;
    case 35007: return kFocusWindow;
    case 35016: return kResetWhite;
    case 35017: return kResetBlack;
    case 35014: return kAutoExposure;
    case 35015: return kAutoExposureRegion;
    case 57601: return kLoadImage;
    case 35018: return kSelectCamera;
    default: return 0;
    }
}

void ImgWndView::SetTruePixelSize()
{
    stretch = 0;
    zoom = {};
    RecalcView(0, 0, true);
    Set(enabled, kStretch | kZoomIn | kZoomOut, true);
    Set(checked, kStretch, false);
    Set(checked, kTrueSize, true);
}

void ImgWndView::DoStretch(bool on)
{
    if (stretch && !on) {
        stretch = 0;
        RecalcView(0, 0, true);
        Set(checked, kStretch, false);
        Set(checked, kTrueSize, zoom == ZoomRatio{});
        Set(enabled, kStretch | kZoomIn | kZoomOut, true);
    } else if (!stretch && on) {
        zoomSaved = zoom;
        zoomSaved.Normalize();
        stretch = 1;
        zoom = {};
        ScrollTo(0, 0);
        Set(enabled, kZoomIn | kZoomOut, false);
        Set(checked, kTrueSize, false);
        Set(checked, kStretch, true);
    }
}

void ImgWndView::RestoreZoom(bool restore)
{
    if (!(checked & kStretch)) {
        DoStretch(true);
        return;
    }
    if (restore) {
        zoom = zoomSaved;
        zoom.Normalize();
    }
    DoStretch(false);
}

void ImgWndView::ZoomIn(int n)
{
    stretch = 0;
    zoom = {n, 1, 1.0f};
    zoom.Normalize();
    RecalcView(0, 0, true);
    Set(enabled, kStretch | kZoomIn | kZoomOut, true);
    Set(checked, kStretch | kTrueSize | kZoomIn | kZoomOut, false);
    if (zoom.Nom > 9)
        Set(enabled, kZoomIn, false);
    host_.InvalidateImageArea();
    host_.UpdateToolBar();
}

void ImgWndView::ZoomOut(int d)
{
    stretch = 0;
    zoom = {1, d, 1.0f};
    zoom.Normalize();
    RecalcView(0, 0, true);
    Set(enabled, kStretch | kZoomIn | kZoomOut, true);
    Set(checked, kStretch | kTrueSize | kZoomIn | kZoomOut, false);
    if (zoom.Denom > 9)
        Set(enabled, kZoomOut, false);
    host_.InvalidateImageArea();
    host_.UpdateToolBar();
}

int ImgWndView::GetZoomCode()
{
    if (stretch)
        zoomCode = -1;
    else if (zoom.Nom > 1)
        zoomCode = zoom.Nom;
    else if (zoom.Denom >= 2)
        zoomCode = 100 + zoom.Denom;
    else
        zoomCode = 1;
    return zoomCode;
}

void ImgWndView::ApplyZoomCode(int code, bool stretchFlag)
{
    if (code == -100)
        code = stretchFlag ? -1 : 1;
    else if (code == 0)
        code = -1;
    if (code == -1)
        DoStretch(true);
    else if (code == 1)
        SetTruePixelSize();
    else if (code > 100)
        ZoomOut(code - 100);
    else if (code > 1 && code <= 100)
        ZoomIn(code);
    zoomCode = 0;
}
