/*
 * Holds a rectangle as four corners but takes its size from points 0 and 1 alone. Drawing and
 * dragging set one corner, AlignCorners then pulls its two neighbours along, and bounds, value and
 * text follow. The hit band is built from the bounds when first asked for, and the label is placed
 * by its own size, the bounds and the visible area.
 */
#include "app/measure/RectForm.h"

#include "app/measure/FormManager.h"
#include "app/measure/TextExtent.h"
#include "app/util/StringLookup.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kDisplayNameString = 467;
constexpr int kArea = 5;
constexpr int kWidth = 9;
constexpr int kHeight = 10;

int g_nextLiveParam = kWidth;

bool Inside(const QRect& r, const WinRect& visible)
{
    // Adds the width to the left edge because QRect::right() is one less than that sum, while the
    // right of a WinRect is exclusive.
    return r.left() >= visible.left && r.top() >= visible.top && r.left() + r.width() <= visible.right &&
           r.top() + r.height() <= visible.bottom;
}

} // namespace

RectForm::RectForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : FormEx(&manager, &manager.ParamInfo(), id, &g_nextLiveParam)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    points_ = {click, click, click, click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    UpdateResultText();
}

RectForm::RectForm(FormManager& manager) : FormEx(&manager, &manager.ParamInfo(), &g_nextLiveParam) {}

// The opposite corner, i XOR 1, is left alone. With point 0 at (0, 0) and point 1 at (10, 5),
// calls for 0 and 1 put point 2 at (0, 5) and point 3 at (10, 0).
void RectForm::AlignCorners(std::vector<FormPoint>& corners, int i)
{
    const FormPoint& p = corners.at(static_cast<std::size_t>(i));
    FormPoint& sameX = corners.at(static_cast<std::size_t>(i ^ 2));
    FormPoint& sameY = corners.at(static_cast<std::size_t>(i ^ 3));
    sameX.x = p.x;
    sameX.x_rel = p.x_rel;
    sameY.y = p.y;
    sameY.y_rel = p.y_rel;
}

void RectForm::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    points_.at(1) = ClickPoint(imagePoint, viewPoint);
    AlignCorners(points_, 1);
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

void RectForm::MovePoint(QPoint newPos, QPoint previous, int index)
{
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    FormPoint& p = points_[static_cast<std::size_t>(index)];
    // Adds the pointer's movement instead of jumping to it, so a corner grabbed slightly off its
    // centre keeps that offset.
    p = PointAt(QPoint(p.x, p.y) + newPos - previous);
    // Must come before the bounds and the value, which read points 0 and 1: a drag of corner 2
    // reaches them only here, as the x of point 0 and the y of point 1.
    AlignCorners(points_, index);
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

bool RectForm::ReadOwnXml(const XmlNode&)
{
    if (points_.size() < 4)
        return false;
    AlignCorners(points_, 0);
    AlignCorners(points_, 1);
    return true;
}

int RectForm::GetParamId(int i)
{
    return i == 2 ? kHeight : i == 3 ? kArea : kWidth;
}

bool RectForm::GetParamValues(std::span<float> values)
{
    const float f = Factor();
    // The corners may lie either way round, depending on the direction of the drag, hence the
    // absolute values.
    values[0] = std::fabs(points_.at(0).x_rel - points_.at(1).x_rel) * f;
    values[1] = std::fabs(points_.at(0).y_rel - points_.at(1).y_rel) * f;
    // Both factors are already scaled: 3 by 4 at factor 2 gives 6, 8 and 48.
    values[2] = values[1] * values[0];
    return true;
}

std::string RectForm::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

void RectForm::UpdateValue()
{
    const float width = std::fabs(points_.at(0).x_rel - points_.at(1).x_rel);
    const float height = std::fabs(points_.at(0).y_rel - points_.at(1).y_rel);
    if (liveParam_ == kArea)
        value_ = width * height;
    else if (liveParam_ == kWidth)
        value_ = width;
    else if (liveParam_ == kHeight)
        value_ = height;
}

void RectForm::UpdateBoundingRect()
{
    bounds_ = SpanRect(points_.at(0), points_.at(1));
}

const QRegion* RectForm::GetRegion(const QRegion* clip)
{
    // The band is kept once built, so the clip counts only in the call that builds it.
    if (!outline_)
        outline_ = FrameBand(bounds_, HitPenWidth(), clip);
    return &*outline_;
}

QRegion RectForm::FrameBand(const WinRect& bounds, int penWidth, const QRegion* clip)
{
    const int w = penWidth;
    // Shrinks by half the pen, then grows back by the whole pen. For an edge at 0 and a pen of 6,
    // the inner edge is at 3 and the outer at -3. If nothing is left inside, the band is solid.
    const QRect shrunk = ToQRect(bounds).adjusted(w / 2, w / 2, -(w / 2), -(w / 2));
    QRegion inner(shrunk);
    QRegion outer(shrunk.adjusted(-w, -w, w, w));
    if (clip) {
        inner = inner.intersected(*clip);
        outer = outer.intersected(*clip);
    }
    return outer.subtracted(inner);
}

QRect RectForm::LabelRect(QPoint p0, const WinRect& bounds, QSize extent, int textPosition, const WinRect& visible)
{
    const int w = extent.width();
    const int h = extent.height();
    if (textPosition != 0)
        return QRect(p0, extent);
    WinRect r = bounds;
    // After growing, the places lie outside the shape: the top one ends where the original bounds
    // begin.
    if (r.Width() < w || r.Height() < h)
        r = {r.left - w, r.top - h, r.right + w, r.bottom + h};
    const int centredLeft = (r.right + r.left - w) / 2;
    const int middleTop = (r.bottom + r.top - h) / 2;
    for (const QRect candidate : {QRect(centredLeft, r.top, w, h), QRect(centredLeft, r.bottom - h, w, h),
                                  QRect(r.left, middleTop, w, h)})
        if (Inside(candidate, visible))
            return candidate;
    // The last resort is returned without a check that it is in view.
    return QRect(r.right - w, middleTop, w, h);
}

void RectForm::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    dc.drawRect(ToOutlineRect(bounds_));
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] { dc.drawRect(ToOutlineRect(bounds_)); });
    const QSize extent = TextExtent(dc.font(), resultText_);
    const QPoint p0(points_.at(0).x, points_.at(0).y);
    DrawResultText(dc, LabelRect(p0, bounds_, extent, textPosition_, View().visible), Qt::AlignLeft | Qt::AlignTop);
}
