// The image window as the active overlay sees it, and the mouse events it forwards there.
#include "app/image/VykImgWnd.h"

#include "app/image/BitmapResource.h"
#include "app/image/VykImg.h"
#include "app/measure/OverlayObjectIF.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/shell/VykCmdProcIF.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>

#include <map>

namespace {

// The cursor of picture `id` from the resource tables, made once; the shape when there is none.
QCursor PictureCursor(int id, Qt::CursorShape fallback)
{
    // Kept to the end of the process: cursors are not destroyed after the application.
    static auto* const made = new std::map<int, QCursor>;
    if (const auto found = made->find(id); found != made->end())
        return found->second;
    ResourceBitmap bitmap;
    if (!LoadResourceBitmap(id, nullptr, bitmap) || bitmap.bitsPerPixel != 32 || bitmap.width <= 0 ||
        bitmap.height <= 0 || bitmap.bits.size() < static_cast<std::size_t>(bitmap.width) * bitmap.height * 4)
        return QCursor(fallback);
    const QImage picture = QImage(bitmap.bits.data(), bitmap.width, bitmap.height, bitmap.width * 4,
                                  QImage::Format_ARGB32)
                               .copy();
    int hotX = 0, hotY = 0;
    ProgramCursorHotSpot(id, hotX, hotY);
    const QCursor cursor(QPixmap::fromImage(picture), hotX, hotY);
    made->emplace(id, cursor);
    return cursor;
}

} // namespace

OverlayGeometry VykImgWnd::Geometry()
{
    const RoiViewGeometry r = view_.RoiGeometry();
    OverlayGeometry g;
    g.imageWidth = r.imageWidth;
    g.imageHeight = r.imageHeight;
    g.zoom = static_cast<float>(r.nom) / static_cast<float>(r.denom > 0 ? r.denom : 1) * r.factor;
    g.scrollX = r.scrollX;
    g.scrollY = r.scrollY;
    g.visibleWidth = r.displayWidth;
    g.visibleHeight = r.displayHeight;
    g.originX = r.originX;
    g.originY = r.originY;
    return g;
}

void VykImgWnd::SetTool(int next)
{
    tools.Select(next);
}

int VykImgWnd::SelectedTool(int toolBar)
{
    if (toolBar == kMeasureCommand)
        return measureTool;
    return toolBar == kAnnotationCommand ? annotationTool : -1;
}

unsigned VykImgWnd::ModeBits()
{
    return view_.checked & (kAnnotationMode | kScaleMode | kMeasureMode);
}

void VykImgWnd::SetModeBits(unsigned bits, bool on)
{
    view_.checked = on ? view_.checked | bits : view_.checked & ~bits;
    UpdateToolBar();
}

// The mode commands switch their mode; the overlay sends them to leave a mode whose last form
// went.
void VykImgWnd::SendCommand(int command)
{
    view_.checked ^= ImgWndBits::ForCommand(command);
    UpdateToolBar();
}

void VykImgWnd::SetOverlayCursor(OverlayCursor cursor)
{
    switch (cursor) {
    case OverlayCursor::Arrow: setCursor(Qt::ArrowCursor); break;
    case OverlayCursor::Cross: setCursor(Qt::CrossCursor); break;
    case OverlayCursor::OverSelected: setCursor(PictureCursor(IDC_OVER_SELECTED, Qt::SizeAllCursor)); break;
    case OverlayCursor::OverUnselected: setCursor(PictureCursor(IDC_OVER_UNSELECTED, Qt::PointingHandCursor)); break;
    case OverlayCursor::TextTool: setCursor(PictureCursor(IDC_TEXT_TOOL, Qt::IBeamCursor)); break;
    case OverlayCursor::CalibrationLine: setCursor(PictureCursor(IDC_CALIBRATION_LINE, Qt::CrossCursor)); break;
    }
}

void VykImgWnd::StopLive()
{
    if (cmdProc_)
        cmdProc_->StopLive(true);
}

void VykImgWnd::StartLive()
{
    if (cmdProc_)
        cmdProc_->StartLive(false);
}

void VykImgWnd::SetToolCursor(int cursorId)
{
    setCursor(PictureCursor(cursorId, Qt::CrossCursor));
}

QPointF VykImgWnd::ImagePointOf(QPoint windowPoint) const
{
    const WinPoint p = view_.WindowToImageInt({windowPoint.x(), windowPoint.y()}, false);
    return QPointF(p.x, p.y);
}

void VykImgWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (overlay_)
        overlay_->OnContextMenu(event->pos());
    else
        QWidget::contextMenuEvent(event);
}
