/*
 * Paints a C42ImgPicture into a widget and carries its region's requests for cursors, redraws and
 * messages to Qt. Calculations are left to picture, which gets the current client rectangle before
 * each one. A paint obtains the pixels, draws them onto the kept surface_, and lays the region
 * over a copy before anything reaches the screen. Derived classes supply the main buffer through
 * UpdateBitmap, while UpdateFromImage fills the alternate one.
 */
#include "app/util/C42ImgWnd.h"

#include "app/image/VykImg.h"
#include "app/shell/AppMessages.h"
#include "app/util/C42Log.h"
#include "app/util/RoiPainter.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>

Qt::CursorShape CursorShapeFor(RoiCursor cursor)
{
    switch (cursor) {
    case RoiCursor::SizeAll: return Qt::SizeAllCursor;
    case RoiCursor::SizeVer: return Qt::SizeVerCursor;
    case RoiCursor::SizeHor: return Qt::SizeHorCursor;
    case RoiCursor::SizeFDiag: return Qt::SizeFDiagCursor;
    case RoiCursor::SizeBDiag: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

C42ImgWnd::C42ImgWnd(QWidget* parent) : VykMsgReceiver<QWidget>(parent)
{
    picture.SetClient(ClientRect());
}

int C42ImgWnd::GetScale(double& sy, double& sx)
{
    picture.SetClient(ClientRect());
    return picture.GetScale(sy, sx);
}

void C42ImgWnd::GetImageRect(WinRect& rect)
{
    picture.SetClient(ClientRect());
    picture.GetImageRect(rect);
}

void C42ImgWnd::RoiToWindow()
{
    picture.SetClient(ClientRect());
    picture.RoiToWindow();
}

void C42ImgWnd::RoiToImg()
{
    picture.SetClient(ClientRect());
    picture.RoiToImg();
}

void C42ImgWnd::ShowRoi(bool show, int flags)
{
    // The owner is set only when showing and stays set after hiding, so the region can still reach
    // this window.
    if (show)
        picture.roi.owner = this;
    picture.roi.visible = picture.roi.owner && show;
    picture.roi.flags = flags;
    picture.roi.drawEnabled = true;
    picture.clearBackground = true;
    update();
}

bool C42ImgWnd::UpdateFromImage(VykImg& image)
{
    image.UpdateBitmap();
    // UpdateFromDib reads three bytes per pixel, so other depths are refused here. The result
    // appears only while useAlt is set.
    if (!image.GetDibBits() || !image.DibFitsImage() || image.GetDibBytesPerPixel() != 3)
        return false;
    const size_t size = static_cast<size_t>(image.GetDibRowBytes()) * image.GetHeight();
    return picture.UpdateFromDib({image.GetDibBits(), size}, static_cast<int>(image.GetDibRowBytes()),
                                 image.GetWidth(), image.GetHeight());
}

bool C42ImgWnd::SetImage(const void* module)
{
    // The image may be local because its pixels are copied into the alternate buffer.
    VykImg image;
    return image.LoadBitmapResource(311, module) && UpdateFromImage(image);
}

intptr_t C42ImgWnd::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    if (msg == WM_ROI_MOVED)
        C42Log::GetInstance().Write("C42ImgWnd:                    region moved (" + std::to_string(wParam) + ")",
                                    LOG_DETAIL, 0x200);
    return 0;
}

void C42ImgWnd::PostRoiMoved(int result)
{
    VykMsgHub::Post(VykMsgTarget(this), WM_ROI_MOVED, result, 0);
}

void C42ImgWnd::SetRoiCursor(RoiCursor cursor)
{
    setCursor(CursorShapeFor(cursor));
}

void C42ImgWnd::MoveCursorTo(WinPoint point)
{
    // Qt sets the cursor in screen coordinates, while the point is relative to this widget.
    QCursor::setPos(mapToGlobal(QPoint(point.x, point.y)));
}

void C42ImgWnd::UpdateOutline(const WinRect& rect)
{
    const WinRect r = rect.Normalized();
    update(QRect(r.left - 1, r.top - 1, r.Width() + 3, r.Height() + 3));
}

void C42ImgWnd::resizeEvent(QResizeEvent* event)
{
    picture.SetClient(ClientRect());
    QWidget::resizeEvent(event);
}

void C42ImgWnd::paintEvent(QPaintEvent*)
{
    picture.SetClient(ClientRect());
    // The alternate buffer is painted as it stands; only the main one is refreshed first, and a
    // failed refresh ends the paint.
    if (!picture.useAlt && !UpdateBitmap())
        return;
    const PictureBuffer& source = picture.Source();
    if (surface_.size() != size()) {
        surface_ = QImage(size(), QImage::Format_RGB32);
        // A new QImage has undefined contents, so the whole background must be filled once.
        picture.clearBackground = true;
    }
    QPainter painter(&surface_);
    if (picture.clearBackground) {
        painter.fillRect(surface_.rect(), QColor::fromRgb(C42ImgPicture::kBackground));
        picture.clearBackground = false;
    }
    WinRect target;
    picture.GetImageRect(target);
    if (source.pixels && source.width > 0 && source.height > 0) {
        // This QImage only refers to the buffer, which must not be reallocated until drawing is
        // done.
        const QImage bitmap(source.pixels.get(), source.width, source.height, source.width * 4, QImage::Format_RGB32);
        if (picture.scaled) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(QRect(target.left, target.top, target.Width(), target.Height()), bitmap);
        } else {
            painter.drawImage(QPoint(target.left, target.top), bitmap, QRect(0, 0, target.Width(), target.Height()));
        }
    }
    painter.end();
    if (picture.roi.visible) {
        C42Log::GetInstance().Write("OnPaint():                    draw ROI...", LOG_DETAIL, 0x200);
        // For a scaled picture the window region is derived again from roiImage, so it follows a
        // change of size.
        picture.RoiToWindow();
        picture.roi.limit = target;
        // The outline goes onto a copy. Drawn into surface_, it would survive into later paints,
        // as the background is not cleared each time.
        QImage outlined = surface_.copy();
        RoiPainter outline(outlined, RoiPainter::Mode::Xor);
        picture.roi.Draw(outline);
        QPainter(this).drawImage(0, 0, outlined);
        return;
    }
    QPainter(this).drawImage(0, 0, surface_);
}
