#include "app/shell/ImgWndRoiAccess.h"

#include "app/image/ImgWndView.h"
#include "app/shell/VykRoi.h"

namespace {

constexpr int kRegionCount = 5;

int ReadKind(int kind)
{
    return kind >= 1 && kind <= kRegionCount ? kind : 1;
}

const VykRoi* RegionAt(ImgWndView& window, int index)
{
    return index >= 0 && index < kRegionCount ? &window.Roi(index + 1) : nullptr;
}

int Rounded(double v)
{
    return static_cast<int>(v + 0.5);
}

} // namespace

VykRoi& GetRoiCopy(ImgWndView& window, VykRoi& out, int kind)
{
    out = window.Roi(ReadKind(kind));
    return out;
}

void GetRoiRect(WinRect& out, int kind, ImgWndView& window)
{
    out = window.Roi(ReadKind(kind)).GetImageRect();
}

void SetRoiImageRect(ImgWndView& window, int kind, const WinRect& rect)
{
    if (kind >= 1 && kind <= kRegionCount)
        window.Roi(kind).SetImageRect(rect);
}

void SetAeRoiFromFractions(double f0, double f1, double f2, double f3, ImgWndView& window)
{
    const RoiViewGeometry g = window.RoiGeometry();
    if (g.imageWidth <= 0 || g.imageHeight <= 0)
        return;
    const WinRect rect{Rounded(g.imageWidth * f0), Rounded(g.imageHeight * f2), Rounded(g.imageWidth * f1),
                       Rounded(g.imageHeight * f3)};
    window.Roi(4).SetImageRect(rect.Normalized());
}

bool IsRoiActive(ImgWndView& window, int index)
{
    const VykRoi* region = RegionAt(window, index);
    return region && region->visible;
}

double GetRoiValueA(ImgWndView& window, int index)
{
    const VykRoi* region = RegionAt(window, index);
    return region ? region->relCentreX : 0.0;
}

double GetRoiValueB(ImgWndView& window, int index)
{
    const VykRoi* region = RegionAt(window, index);
    return region ? region->relCentreY : 0.0;
}

void InvalidateRectMember(ImgWndView& window)
{
    window.InvalidateImageArea();
}

bool HasActiveOverlayFlags(const unsigned* overlayFlags)
{
    return overlayFlags && (*overlayFlags & 0xC) == 0xC;
}

bool IsWindowOrNamed(bool windowExists, const std::string& name)
{
    return windowExists || !name.empty();
}
