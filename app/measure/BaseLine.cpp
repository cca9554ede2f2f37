#include "app/measure/BaseLine.h"

#include "app/measure/FormContainerIF.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/TextExtent.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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
    bounds_ = SpanRect(points_.at(0), points_.at(1));
}

BaseLine::SegmentLabel BaseLine::PlaceAlongSegment(QPoint p0, QPoint p1, QSize extent)
{
    const int w = extent.width();
    const int h = extent.height();
    const int x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y();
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
    return {QRect(left, top, w, h), QPoint(vx, vy)};
}

QRect BaseLine::LabelRect(QPoint p0, QPoint p1, QSize extent, int textPosition, const WinRect& visible)
{
    if (textPosition != 0 || p0 == p1)
        return QRect(p0.x() - extent.width() / 2, p0.y() - extent.height(), extent.width(), extent.height());
    const SegmentLabel label = PlaceAlongSegment(p0, p1, extent);
    const QRect& r = label.rect;
    if (r.left() < visible.left || r.top() < visible.top || r.left() + r.width() > visible.right ||
        r.top() + r.height() > visible.bottom)
        return r.translated(-label.offset);
    return r;
}

void BaseLine::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    const QPoint p0(points_.at(0).x, points_.at(0).y);
    const QPoint p1(points_.at(1).x, points_.at(1).y);
    dc.drawLine(p0, p1);
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] { dc.drawLine(p1, p0); });
    const QSize extent = TextExtent(dc.font(), resultText_);
    DrawResultText(dc, LabelRect(p0, p1, extent, textPosition_, View().visible), Qt::AlignLeft | Qt::AlignTop);
}
