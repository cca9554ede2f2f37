#include "app/measure/BaseLine.h"

#include "app/measure/FormContainerIF.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/TextExtent.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

FormPoint ClickPoint(QPointF imagePoint, QPoint viewPoint)
{
    // Without an image a point has no relative place; it stays at the origin.
    const auto reference = static_cast<float>(GetReferenceWidth());
    if (reference <= 0)
        return {viewPoint.x(), viewPoint.y(), 0, 0};
    return {viewPoint.x(), viewPoint.y(), static_cast<float>(imagePoint.x()) / reference,
            static_cast<float>(imagePoint.y()) / reference};
}

} // namespace

BaseLine::BaseLine(FormContainerIF* container, int id, QPointF imagePoint, QPoint viewPoint) : Form(container, id)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    points_ = {click, click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
}

BaseLine::BaseLine(FormContainerIF* container) : Form(container) {}

void BaseLine::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    points_.at(1) = ClickPoint(imagePoint, viewPoint);
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

const QRegion* BaseLine::GetRegion(const QRegion* clip)
{
    if (!outline_)
        outline_ = MakeBandRegion(points_.at(0), points_.at(1), clip);
    return &*outline_;
}

void BaseLine::UpdateValue()
{
    value_ = liveParam_ == FormParamTable::kDistance ? Length() : 0;
}

void BaseLine::UpdateBoundingRect()
{
    const FormPoint& a = points_.at(0);
    const FormPoint& b = points_.at(1);
    bounds_ = WinRect{a.x, a.y, b.x, b.y}.Normalized();
    ++bounds_.right;
    ++bounds_.bottom;
}

QRect BaseLine::LabelRect(QPoint p0, QPoint p1, QSize extent, int textPosition, const WinRect& visible)
{
    const int w = extent.width();
    const int h = extent.height();
    const int x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y();
    if (textPosition != 0 || p0 == p1)
        return QRect(x0 - w / 2, y0 - h, w, h);
    const int dx = x0 - x1;
    const int dy = y0 - y1;
    const int s = (dx > 0 && dy > 0) || (dx < 0 && dy < 0) ? 1 : -1;
    const int f = s == 1 ? -dx : dx;
    const double o = (static_cast<double>(dy) * w - static_cast<double>(f) * h) /
                     (static_cast<double>(dy) * dy + static_cast<double>(dx) * dx);
    int vx = static_cast<int>(o * dy * s);
    int vy = static_cast<int>(o * f);
    int left = (x0 + x1 + vx - w) / 2;
    int top = (y0 + y1 + vy - h) / 2;
    const int upperEnd = std::min(y0, y1);
    if (top + h < upperEnd && f != 0) {
        const int t = upperEnd - (top + h);
        const int mx = static_cast<int>(static_cast<double>(t) * s * dy / f);
        left += mx;
        top += t;
        vx += 2 * mx;
        vy += 2 * t;
    }
    if (left < visible.left || top < visible.top || left + w > visible.right || top + h > visible.bottom) {
        left -= vx;
        top -= vy;
    }
    return QRect(left, top, w, h);
}

void BaseLine::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    const QPoint p0(points_.at(0).x, points_.at(0).y);
    const QPoint p1(points_.at(1).x, points_.at(1).y);
    dc.drawLine(p0, p1);
    if (IsSelected() && selectMode) {
        const QPainter::CompositionMode mode = dc.compositionMode();
        const QPen pen = dc.pen();
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc.setPen(QPen(Qt::white, 0, Qt::DotLine));
        dc.drawLine(p1, p0);
        dc.setCompositionMode(mode);
        dc.setPen(pen);
    }
    const QSize extent = TextExtent(dc.font(), resultText_);
    const QRect label = LabelRect(p0, p1, extent, textPosition_, View().visible);
    dc.setPen(ToQColor(textColor_));
    dc.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                QString::fromStdString(resultText_));
}
