#include "app/image/VykNaviWnd.h"

#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykCtrlWnd.h"
#include "app/util/C42Log.h"

namespace {

constexpr int kCropMode = 1;
constexpr int kNaviMode = 2;

void LogRect(const char* prefix, const WinRect& r)
{
    C42Log::GetInstance().Write(FormatText("%s rect: t=%i, l=%i, b=%i, r=%i", prefix, r.top, r.left, r.bottom, r.right),
                                LOG_DETAIL, 0x200);
}

} // namespace

void VykNaviWnd::SetMode(int mode)
{
    auto* view = cmdProc_ ? dynamic_cast<VykCtrlWnd*>(cmdProc_->GetWnd(2, false)) : nullptr;
    if (!view)
        return;
    mode_ = mode;
    if (mode == kCropMode || mode == kNaviMode) {
        holdsImage_ = false;
        ShowRoi(true, mode == kCropMode ? C42Roi::kMove | C42Roi::kResize : C42Roi::kMove);
        picture.roi.useLimit = true;
        GetImageRect(picture.roi.limit);
        repaint();
        view->SetMode(2);
    } else {
        picture.roi.visible = false;
        picture.roi.flags = 1;
        repaint();
        view->SetMode(0);
    }
    picture.clearBackground = true;
}

bool VykNaviWnd::SetImage(VykImg& image)
{
    if (holdsImage_)
        return HasCopy();
    const bool copied = copy_.Copy(image) && copy_.UpdateBitmap();
    holdsImage_ = copied;
    picture.clearBackground = true;
    update();
    return copied;
}

bool VykNaviWnd::UpdateBitmap()
{
    if (mode_ == 0 || !HasCopy())
        return false;
    const int border = copy_.borderWidth;
    picture.border = border;
    const int width = copy_.GetWidth() - 2 * border;
    const int height = copy_.GetHeight() - 2 * border;
    if (width <= 0 || height <= 0 || !copy_.DibFitsImage())
        return false;
    const size_t rowBytes = copy_.GetDibRowBytes();
    const size_t start = static_cast<size_t>(border) * rowBytes + static_cast<size_t>(border) * 3;
    const size_t size = static_cast<size_t>(copy_.GetHeight()) * rowBytes - start;
    return picture.UpdateFromDib({copy_.GetDibBits() + start, size}, static_cast<int>(rowBytes), width, height, false);
}

void VykNaviWnd::UpdateRoi(double left, double right, double top, double bottom)
{
    if (mode_ == 0 || !HasCopy())
        return;
    const int w = copy_.GetWidth();
    const int h = copy_.GetHeight();
    picture.roiImage = {static_cast<int>(w * left + 0.5), static_cast<int>(h * top + 0.5),
                        static_cast<int>(w * right + 0.5), static_cast<int>(h * bottom + 0.5)};
    LogRect("UpdateRoi() (dbl):           ", picture.roiImage);
    RoiToWindow();
    picture.clearBackground = true;
    update();
}

void VykNaviWnd::UpdateRoiInt(const WinRect& rect)
{
    picture.roiImage = rect;
    if (mode_ == 0 || !HasCopy())
        return;
    LogRect("UpdateRoi() (int):           ", picture.roiImage);
    RoiToWindow();
    picture.clearBackground = true;
    update();
}

void VykNaviWnd::OnLButtonDown(int x, int y)
{
    if (mode_ == 0 || !cmdProc_)
        return;
    restartLive_ = false;
    if (cmdProc_->IsLive()) {
        cmdProc_->StopLive(true);
        restartLive_ = true;
    }
    if (mode_ == kCropMode)
        cmdProc_->RefreshNaviImg();
    picture.roi.BeginTrack({x, y});
}

void VykNaviWnd::OnLButtonUp()
{
    if (mode_ == 0 || !cmdProc_)
        return;
    picture.roi.EndTrack();
    RoiToImg();
    const WinRect r = picture.roiImage;
    const bool crop = cmdProc_->IsNaviActive();
    const QSize announced = cmdProc_->GetImageSize();
    const double w = crop ? copy_.GetWidth() : announced.width();
    const double h = crop ? copy_.GetHeight() : announced.height();
    if (w * h > 0) {
        if (mode_ == kCropMode) {
            const QRectF relative(QPointF(r.left / w, r.top / h), QPointF(r.right / w, r.bottom / h));
            if (cmdProc_->IsLive())
                cmdProc_->StopLive(true);
            cmdProc_->ClampViewRect(&relative);
            if (cmdProc_->IsLiveStateChanged())
                cmdProc_->StartLive(false);
        } else {
            const QRectF picture(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
            cmdProc_->SetViewRect(&picture, true);
        }
    }
    if (restartLive_) {
        cmdProc_->StartLive(false);
        restartLive_ = false;
    }
}
