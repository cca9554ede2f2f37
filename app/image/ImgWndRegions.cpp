// The image window's coordinate maps and region operations.
#include "app/image/ImgWndView.h"

#include "app/image/VykImg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ImgPoint ImgWndView::WindowToImage(WinPoint p, bool relative) const
{
    if (!area.Contains(p) || zoom.Nom <= 0 || zoom.factor <= 0)
        return {};
    const double s = zoom.Denom / (zoom.Nom * static_cast<double>(zoom.factor));
    if (!relative) {
        p.x -= g_.v1x;
        p.y -= g_.v1y;
    }
    return {static_cast<int>(s * p.x) + static_cast<double>(g_.originX),
            static_cast<int>(s * p.y) + static_cast<double>(g_.originY)};
}

WinPoint ImgWndView::WindowToImageInt(WinPoint p, bool relative) const
{
    const ImgPoint q = WindowToImage(p, relative);
    return {static_cast<int>(std::lround(q.x)), static_cast<int>(std::lround(q.y))};
}

WinPoint ImgWndView::OrientPoint(int x, int y)
{
    VykImg* image = host_.ShownImage();
    if (!image || !image->IsValid())
        return {x, y};
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    switch (host_.GetColorMode()) {
    case 1: return {w - 1 - x, y};
    case 2: return {w - 1 - x, h - 1 - y};
    case 3: return {x, h - 1 - y};
    case 4: return {y, x};
    case 5: return {y, w - 1 - x};
    case 6: return {h - 1 - y, w - 1 - x};
    case 7: return {h - 1 - y, x};
    default: return {x, y};
    }
}

void ImgWndView::CenterRoi(int kind)
{
    VykRoi& region = Roi(kind);
    if (!region.visible)
        return;
    const WinRect r = region.GetImageRect();
    const int dx = std::max(0, (g_.srcW + r.left - r.right) / 2);
    const int dy = std::max(0, (g_.srcH + r.top - r.bottom) / 2);
    region.SetImageRect({g_.originX + dx, g_.originY + dy, g_.originX + dx + r.Width(), g_.originY + dy + r.Height()});
}

std::array<double, 4> ImgWndView::GetRelativeCropRect() const
{
    if (announcedWidth * announcedHeight <= 0)
        return {0, 0, 0, 0};
    const WinRect r = regions_[1].GetImageRect();
    return {static_cast<double>(r.left) / announcedWidth, static_cast<double>(r.right) / announcedWidth,
            static_cast<double>(r.top) / announcedHeight, static_cast<double>(r.bottom) / announcedHeight};
}

void ImgWndView::SetRoiFromRelative(std::array<double, 4>& rect)
{
    auto pixel = [](double fraction, int size) { return static_cast<int>(fraction * size + 0.5); };
    WinRect r{pixel(rect[0], announcedWidth), pixel(rect[2], announcedHeight), pixel(rect[1], announcedWidth),
              pixel(rect[3], announcedHeight)};
    if (host_.IsAlignedCropMode()) {
        if (r.Width() % 2 != 0)
            r.right -= 1;
        if (r.left % 2 != 0)
            r.Offset(-1, 0);
        r.bottom = r.top + r.Height() / 10 * 10;
        r.Offset(0, -(r.top % 10));
    }
    Roi(2).SetImageRect(r);
    rect = GetRelativeCropRect();
}

bool ImgWndView::CopyFocusBlock(VykImg* image, std::span<std::uint8_t> out, int columns, int rows)
{
    const WinRect focus = regions_[0].GetImageRect();
    if (!image || columns != focus.Width() || rows != focus.Height() || columns <= 0 || rows <= 0)
        return false;
    if (!image->GetDibBits() || image->GetDibBytesPerPixel() < 3 || !image->DibFitsImage())
        return false;
    // A detail rectangle may be stored partly outside the image: copy only a block that lies
    // wholly inside it.
    if (focus.left < 0 || focus.top < 0 || focus.right > image->GetWidth() || focus.bottom > image->GetHeight())
        return false;
    if (out.size() < static_cast<size_t>(columns) * rows * 4)
        return false;
    const std::uint32_t step = image->GetDibBytesPerPixel();
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = image->GetDibPixel(focus.left, focus.top + y);
        if (!from)
            return false;
        std::uint8_t* to = out.data() + static_cast<size_t>(y) * columns * 4;
        for (int x = 0; x < columns; ++x, from += step, to += 4)
            std::memcpy(to, from, 3);
    }
    return true;
}

bool ImgWndView::GetPixelBlock(std::span<std::uint8_t> out, int columns, int rows)
{
    return CopyFocusBlock(host_.ShownImage(), out, columns, rows);
}

bool ImgWndView::GetPixelBlock2(std::span<std::uint8_t> out, int columns, int rows)
{
    return CopyFocusBlock(host_.SecondImage(), out, columns, rows);
}
