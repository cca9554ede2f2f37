// The command processor's view operations: the image window's view and crop rectangle, the
// navigation window's frame and the colour mode word.
#include "app/shell/VykCmdProc.h"

#include "app/image/Orientation.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/NaviWindowIF.h"

#include <algorithm>

namespace {

// The smallest crop in image pixels each way.
constexpr double kMinimumCropPixels = 100;

NaviWindowIF* NaviWindow(const VykMsgTarget& target)
{
    return dynamic_cast<NaviWindowIF*>(target.Object());
}

} // namespace

bool VykCmdProc::ClampViewRect(const QRectF* rect)
{
    ImageWindowIF* window = ImageWindow();
    const QSize size = window ? window->ImageSize() : QSize();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    std::array<double, 4> r = rect ? std::array<double, 4>{rect->left(), rect->right(), rect->top(), rect->bottom()}
                                   : std::array<double, 4>{cropRect_.left, cropRect_.right, cropRect_.top, cropRect_.bottom};
    const auto clamp = [](double& low, double& high, double c) {
        low = std::min(low, 1 - c);
        high = std::max(high, low + c);
    };
    clamp(r[0], r[1], kMinimumCropPixels / size.width());
    clamp(r[2], r[3], kMinimumCropPixels / size.height());
    window->SetRoiFromRelative(r);
    cropRect_ = {r[0], r[1], r[2], r[3]};
    if (NaviWindowIF* navi = NaviWindow(naviWnd_))
        navi->UpdateRoi(cropRect_.left, cropRect_.right, cropRect_.top, cropRect_.bottom);
    return true;
}

QRect VykCmdProc::SetViewRect(const QRectF* rect, bool updateNavigation)
{
    StopLive(true);
    QRect visible;
    if (ImageWindowIF* window = ImageWindow(); window && rect) {
        window->SetViewOrigin(static_cast<int>(rect->left()), static_cast<int>(rect->top()));
        visible = QRect(window->ViewOrigin(), window->ViewSize());
    }
    if (NaviWindowIF* navi = NaviWindow(naviWnd_)) {
        if (updateNavigation)
            navi->UpdateRoiInt({visible.left(), visible.top(), visible.left() + visible.width(),
                                visible.top() + visible.height()});
        navi->Redraw();
    }
    if (liveAtLastStop_)
        StartLive(false);
    return visible;
}

void VykCmdProc::ClearNaviFlag()
{
    if (NaviWindowIF* navi = NaviWindow(naviWnd_))
        navi->ClearImageFlag();
}

QSize VykCmdProc::GetImageSize()
{
    ImageWindowIF* window = ImageWindow();
    return window ? window->ImageSize() : QSize();
}

QPoint VykCmdProc::GetViewOrigin()
{
    ImageWindowIF* window = ImageWindow();
    return window ? window->ViewOrigin() : QPoint();
}

QSize VykCmdProc::GetViewSize()
{
    ImageWindowIF* window = ImageWindow();
    return window ? window->ViewSize() : QSize();
}

void VykCmdProc::RedrawNavi()
{
    if (NaviWindowIF* navi = NaviWindow(naviWnd_); navi && navi->Mode() != 0)
        navi->Redraw();
}

void VykCmdProc::ScrollView(const QPoint& origin)
{
    NaviWindowIF* navi = NaviWindow(naviWnd_);
    if (ImageWindowIF* window = ImageWindow(); window && navi && navi->Mode() != 0)
        window->SetViewOrigin(origin.x(), origin.y());
}

unsigned VykCmdProc::GetColorMode()
{
    return colorMode_.load();
}

unsigned VykCmdProcIF::GetColorMode(int& index)
{
    const unsigned mode = GetColorMode();
    index = OrientationCode(static_cast<int>(mode));
    return mode;
}

void VykCmdProc::SetColorMode(unsigned mode)
{
    const unsigned old = colorMode_.load();
    if (mode != old && HasActiveOverlay()) {
        if (IsOverlayFlagSet())
            return;
        if (CPropertyMeasure* page = GetMeasurePage())
            page->DetachFromImage(false);
    }
    colorMode_.store(mode);
    constexpr unsigned kTurned = 0xA0;
    if (((old & kTurned) != 0) != ((mode & kTurned) != 0))
        if (ImageWindowIF* window = ImageWindow())
            window->SwapImageSize();
}
