// The image window's painting: background bands, the display buffers of both views, the
// saturation marking, regions, text stamps and the active overlay.
#include "app/image/VykImgWnd.h"

#include "app/image/VykImg.h"
#include "app/measure/OverlayObjectIF.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/CmdProcText.h"
#include "app/util/C42ImgPicture.h"
#include "app/util/C42Log.h"
#include "app/util/RoiPainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

const QColor kBackground = QColor::fromRgb(C42ImgPicture::kBackground);

// A Win32 rectangle filled, when not empty.
void Band(QPainter& dc, int left, int top, int right, int bottom)
{
    if (right > left && bottom > top)
        dc.fillRect(QRect(left, top, right - left, bottom - top), kBackground);
}

} // namespace

void VykImgWnd::paintEvent(QPaintEvent*)
{
    // What the measurement buttons may do changes with the image, live view and the page; the
    // window follows it whenever it shows a new picture.
    const std::uint32_t enabled = view_.enabled;
    const std::uint32_t checked = view_.checked;
    UpdateMeasureButtons();
    if (enabled != view_.enabled || checked != view_.checked)
        UpdateToolBar();
    QPainter dc(this);
    if (IsFocusStackActive())
        PaintSecondView(dc);
    PaintImage(dc);
    dc.end();
    if (saveAfterPaint) {
        if (img_ && cmdProc_) {
            auto copy = std::make_unique<VykImg>();
            if (copy->Copy(*img_) && cmdProc_->SaveImageFile(copy.get(), nullptr) == 1 && cmdProc_->IsGalleryShown())
                cmdProc_->ShowGallery(true, false);
        }
        saveAfterPaint = false;
    }
    C42Log::GetInstance().Write("OnPaint():                    ...done.", LOG_DETAIL, 0x01000020);
}

void VykImgWnd::DrawBackground(QPainter& dc, bool aroundView)
{
    const WinRect& a = view_.area;
    if (!aroundView) {
        Band(dc, 0, 0, width(), height());
        return;
    }
    const auto& g = view_.View();
    const int vx = g.v1x, vy = g.v1y, sw = g.v1w, sh = g.v1h;
    if (view_.stretch) {
        if (vx == a.left) {
            Band(dc, a.left, a.top, a.right, vy);
            Band(dc, a.left, vy + sh, a.right, a.bottom);
        } else {
            Band(dc, a.left, a.top, vx, a.bottom);
            Band(dc, vx + sw, a.top, a.right, a.bottom);
        }
        return;
    }
    Band(dc, a.left, a.top, a.right, vy);
    Band(dc, a.left, vy + sh, a.right, 2 * vy + sh - a.top);
    Band(dc, a.left, vy, vx, vy + sh);
    Band(dc, vx + sw, vy, 2 * vx + sw - a.left, vy + sh);
}

void VykImgWnd::DrawOverlays(QImage& target, bool highlight)
{
    {
        RoiPainter outline(target, RoiPainter::Mode::Plain);
        for (int kind = 1; kind <= 5; ++kind)
            view_.Roi(kind).Draw(outline, kind == 1 && highlight ? 1 : 0);
    }
    QPainter dc(&target);
    if (cmdProc_)
        cmdProc_->DrawTextStamps(&dc);
    if (overlay_)
        overlay_->Draw(&dc);
}

void VykImgWnd::BlitView(QPainter& dc, DisplayBuffer& buffer, int bufferW, int bufferH, int x, int y, int w, int h,
                         int caption, bool highlight)
{
    if (markSaturated)
        MarkSaturated(buffer.pixels.get(), bufferW, bufferH, markColour);
    QImage picture(buffer.pixels.get(), bufferW, bufferH, bufferW * 4, QImage::Format_RGB32);
    if (view_.stretch) {
        QImage scaled(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
        {
            QPainter stretch(&scaled);
            stretch.setRenderHint(QPainter::SmoothPixmapTransform, false);
            stretch.drawImage(QRect(0, 0, w, h), picture);
            if (IsFocusStackActive() && cmdProc_)
                cmdProc_->DrawStackCaption(&stretch, caption);
        }
        DrawOverlays(scaled, highlight);
        dc.drawImage(QPoint(x, y), scaled, QRect(0, 0, w, h));
        return;
    }
    DrawOverlays(picture, highlight);
    dc.drawImage(QPoint(x, y), picture, QRect(0, 0, w, h));
}

void VykImgWnd::PaintImage(QPainter& dc)
{
    if (!cmdProc_ || !cmdProc_->GetSetting(2))
        return;
    const bool updateView = cmdProc_->GetSetting(1) != 0;
    auto& g = view_.View();
    bool valid = false;
    // The live worker converts frames into the ring's images, the shown one among them after a
    // camera switch: it is read while no frame is being converted.
    WhileNoFrameIsConverted([&] {
        valid = img_ && img_->IsValid();
        if (updateView) {
            if (valid)
                DrawBackground(dc, true);
            else if (!IsLive())
                DrawBackground(dc, false);
        }
        if (!valid)
            return;
        C42Log::GetInstance().Write(
            FormatText("OnPaint():                    show the image... (img=0x%08x, dimx=%i, dimy=%i, vwx=%i, vwy=%i)",
                       static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(img_)), img_->GetWidth(),
                       img_->GetHeight(), g.dispW, g.dispH),
            LOG_DETAIL, 0x01000020);
        if (updateView && g.dispW > 0 && g.dispH > 0) {
            int w = g.dispW;
            int h = g.dispH;
            BuildDisplayBuffer(*img_, {g.originX, g.originY, g.srcW, g.srcH, view_.zoom.Nom, view_.zoom.Denom}, buffer_,
                               w, h);
        }
    });
    if (!valid)
        return;
    if (g.dispW > 0 && g.dispH > 0) {
        if (!buffer_.pixels || buffer_.width != g.dispW || buffer_.height != g.dispH)
            return;
        BlitView(dc, buffer_, g.dispW, g.dispH, g.v1x, g.v1y, g.v1w, g.v1h, 1,
                 cmdProc_->GetFocusStackMode() == 1);
        ++paintedFrames;
    }
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    if (rect().contains(mouse))
        ShowPixelInfo(view_.WindowToImage({mouse.x(), mouse.y()}, false));
    // The command processor balanced this image with the picked point: the pick is done.
    EndUsedPicks();
}

void VykImgWnd::PaintSecondView(QPainter& dc)
{
    if (!cmdProc_ || !cmdProc_->GetSetting(2) || !cmdProc_->GetSetting(1))
        return;
    const bool firstValid = img_ && img_->IsValid();
    const bool secondValid = img2_ && img2_->IsValid();
    const int flags = (firstValid ? 16 : 32) + (secondValid ? 1 : 0);
    const auto& g = view_.View();
    if ((flags & 1) && g.v1x > 0) {
        Band(dc, g.v2x - g.v1x, g.v2y, g.v2x - 1, g.v2y + g.v2h);
        Band(dc, g.v2x + g.v2w, g.v2y, width(), g.v2y + g.v2h);
    }
    const bool highlight = cmdProc_->GetFocusStackMode() == 2;
    if (flags == 16) {
        int w = g.dispW;
        int h = g.dispH;
        if (!BuildDisplayBuffer(*img_, {g.originX, g.originY, g.srcW, g.srcH, view_.zoom.Nom, view_.zoom.Denom},
                                buffer_, w, h) && !buffer_.pixels)
            return;
        BlitView(dc, buffer_, buffer_.width, buffer_.height, g.v2x, g.v2y, g.v2w, g.v2h, 2, highlight);
        return;
    }
    if (!secondValid)
        return;
    if (buffer2Dirty_) {
        BuildSecondBuffer(*img2_, buffer2_);
        buffer2Dirty_ = false;
    }
    if (buffer2_.pixels)
        BlitView(dc, buffer2_, buffer2_.width, buffer2_.height, g.v2x, g.v2y, g.v2w, g.v2h, 2, highlight);
}
