#include "app/image/ImgWndTools.h"

#include <algorithm>
#include <cstdlib>

void ImgWndTools::AtPress()
{
    if (tool < 1 || tool > kZoomRect)
        Select(kZoomRect);
}

void ImgWndTools::Select(int next)
{
    prevTool = tool;
    tool = next;
}

void ImgWndTools::Restore()
{
    tool = prevTool;
    prevTool = 0;
}

PickToggle TogglePick(ImgWndTools& tools, BalancePick& pick, int pickTool)
{
    const int other = pickTool == ImgWndTools::kWhitePick ? ImgWndTools::kBlackPick : ImgWndTools::kWhitePick;
    if (tools.tool == pickTool) {
        tools.Restore();
        pick.state = 0;
        return PickToggle::Ended;
    }
    if (tools.tool == other)
        return PickToggle::Blocked;
    tools.Select(pickTool);
    return PickToggle::Started;
}

bool StorePick(BalancePick& pick, WinPoint imagePoint)
{
    if (pick.state != 0)
        return false;
    pick.x = imagePoint.x;
    pick.y = imagePoint.y;
    pick.state = 1;
    return true;
}

bool ToggleHand(ImgWndTools& tools, bool on)
{
    if (on) {
        tools.Restore();
        return false;
    }
    if (tools.tool != ImgWndTools::kHand)
        tools.prevTool = tools.tool;
    tools.tool = ImgWndTools::kHand;
    return true;
}

bool ZoomInStep(ZoomRatio& zoom)
{
    if (zoom.Nom > 9)
        return false;
    if (zoom.Denom < 2) {
        ++zoom.Nom;
    } else {
        --zoom.Denom;
        zoom.Nom = 1;
    }
    return true;
}

bool ZoomOutStep(ZoomRatio& zoom)
{
    if (zoom.Denom > 9)
        return false;
    if (zoom.Nom < 2) {
        ++zoom.Denom;
    } else {
        --zoom.Nom;
        zoom.Denom = 1;
    }
    return true;
}

bool ZoomRectFactor(WinPoint press, WinPoint release, const WinRect& imageRect, float z, int srcW, int srcH,
                    float& factor)
{
    if (std::abs(release.x - press.x) < 5 || std::abs(release.y - press.y) < 5)
        return false;
    const int h = imageRect.bottom - imageRect.top;
    const int w = imageRect.right - imageRect.left;
    // At a strong zoom-out a drag can cover less than one image pixel.
    if (h == 0 || w == 0)
        return false;
    factor = z * std::min(static_cast<float>(srcH) / static_cast<float>(h), static_cast<float>(srcW) / static_cast<float>(w));
    return true;
}

int MapToViewOne(const SplitViews& v, bool split, WinPoint& p)
{
    const auto inside = [&p](int x, int y, int w, int h) { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; };
    if (inside(v.v1x, v.v1y, v.v1w, v.v1h))
        return 1;
    if (split && inside(v.v2x, v.v2y, v.v2w, v.v2h)) {
        p.x = p.x - v.v2x + v.v1x;
        return 2;
    }
    return 0;
}

std::string CropRefusedText(bool liveDoesNotFit, bool captureDoesNotFit, const std::string (&texts)[5])
{
    std::string text = "-- " + texts[0] + " (";
    if (liveDoesNotFit)
        text += texts[1];
    if (liveDoesNotFit && captureDoesNotFit)
        text += " & ";
    if (captureDoesNotFit)
        text += texts[2];
    text += " " + (liveDoesNotFit && captureDoesNotFit ? texts[3] : texts[4]) + ") --";
    return text;
}

std::vector<std::pair<int, std::string>> CameraListItems(int count, const std::string& names, bool& mismatch)
{
    mismatch = false;
    std::vector<std::pair<int, std::string>> items;
    if (count < 1) {
        items.emplace_back(35018, "<no camera>");
        return items;
    }
    size_t start = 0;
    while (start <= names.size()) {
        const size_t end = std::min(names.find('*', start), names.size());
        if (end > start)
            items.emplace_back(40 + static_cast<int>(items.size()), names.substr(start, end - start));
        start = end + 1;
    }
    mismatch = static_cast<int>(items.size()) != count;
    return items;
}
