#include "app/dialogs/CPicCtrl.h"

#include "app/dialogs/CPicGalleryView.h"
#include "app/image/VykImg.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykMsgHub.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

QColor FromColorRef(unsigned ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

CPicGalleryView* ViewOf(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* view = dynamic_cast<CPicGalleryView*>(w))
            return view;
    return nullptr;
}

// The thumbnail's messages go to its view at once, as sent messages do.
void SendToView(QWidget* control, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (CPicGalleryView* view = ViewOf(control))
        VykMsgHub::Send(VykMsgTarget(view), msg, wParam, lParam);
}

} // namespace

CPicCtrl::CPicCtrl(QWidget* parent, int id) : QWidget(parent), id_(id)
{
    resize(kWidth, kHeight);
}

void CPicCtrl::FrameColours(int state, unsigned colours[3])
{
    static const unsigned table[4][3] = {{0x808080, 0x4E4E4E, 0x1C1C1C},
                                         {0x8080FF, 0x4E4EC8, 0x1C1C9B},
                                         {0x80FF80, 0x4EC84E, 0x1C9B1C},
                                         {0xFF8080, 0xC84E4E, 0x9B1C1C}};
    const unsigned* row = table[state >= 0 && state <= 3 ? state : 0];
    for (int i = 0; i < 3; ++i)
        colours[i] = row[i];
}

bool CPicCtrl::SetImage(VykImg* image)
{
    if (!image || !image->Make8Bit() || !image->UpdateBitmap() || !image->DibFitsImage())
        return false;
    const double fx = static_cast<double>(image->GetWidth()) / width();
    const double fy = static_cast<double>(image->GetHeight()) / height();
    // A picture smaller than the control is shown at its own size, centred.
    const double f = std::max(1.0, fx >= fy ? fx : fy);
    const int w = std::max(1, static_cast<int>(image->GetWidth() / f));
    const int h = std::max(1, static_cast<int>(image->GetHeight() / f));
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    if (!image->CopyReduced(pixels, w, h))
        return false;
    QImage reduced(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        const std::uint8_t* p = &pixels[static_cast<size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x, p += 3)
            row[x] = qRgb(p[2], p[1], p[0]);
    }
    thumbnail_ = reduced;
    offset_ = QPoint((width() - w) / 2, (height() - h) / 2);
    update();
    return true;
}

void CPicCtrl::SetPicture(const QImage& picture)
{
    thumbnail_ = picture;
    offset_ = QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2);
    update();
}

void CPicCtrl::SetFrameState(int state)
{
    frameState_ = state;
    update();
}

void CPicCtrl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    if (!thumbnail_.isNull())
        dc.drawImage(offset_, thumbnail_);
    unsigned colours[3];
    FrameColours(frameState_, colours);
    const QColor light = FromColorRef(colours[0]), middle = FromColorRef(colours[1]), dark = FromColorRef(colours[2]);
    // Outer: light top-left, dark bottom-right; then the middle colour; innermost the reverse.
    const auto frame = [&dc](QRect r, const QColor& topLeft, const QColor& bottomRight) {
        dc.setPen(topLeft);
        dc.drawLine(r.topLeft(), r.topRight());
        dc.drawLine(r.topLeft(), r.bottomLeft());
        dc.setPen(bottomRight);
        dc.drawLine(r.bottomLeft(), r.bottomRight());
        dc.drawLine(r.topRight(), r.bottomRight());
    };
    const QRect outer = rect();
    frame(outer, light, dark);
    frame(outer.adjusted(1, 1, -1, -1), middle, middle);
    frame(outer.adjusted(2, 2, -2, -2), dark, light);
}

void CPicCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (event->modifiers() & Qt::ControlModifier) {
        SendToView(this, WM_PIC_SELECT, id_, reinterpret_cast<intptr_t>(this));
        return;
    }
    SendToView(this, WM_PIC_SELECT, 0xFFFF, 0);
    SendToView(this, WM_PIC_CLICKED, id_, 1);
    QWidget::mousePressEvent(event);
}

void CPicCtrl::mouseMoveEvent(QMouseEvent* event)
{
    CPicGalleryView* view = ViewOf(this);
    if (view && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = event->position().toPoint();
        view->DragMove(mapToParent(at).x(), mapTo(view->viewport(), at).x());
    }
}

void CPicCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (CPicGalleryView* view = ViewOf(this); view && event->button() == Qt::LeftButton)
        view->DragEnd();
}

void CPicCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SendToView(this, WM_PIC_CLICKED, id_, 2);
}

void CPicCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint screen = event->globalPos();
    SendToView(this, WM_PIC_CONTEXTMENU, id_, reinterpret_cast<intptr_t>(&screen));
}
