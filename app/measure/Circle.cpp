/*
 * Measures and draws a circle from two points, the ends of a diameter. Tracking moves the second
 * end, then refreshes the bounds, the live value and the label text, in that order. The radius is
 * cached in radius_ and worked out again on the first read after UpdateValue drops it, so code
 * that changes the points must call UpdateValue before it reads a measure. The live value stays
 * unscaled, while GetParamValues applies Factor().
 */
#include "app/measure/Circle.h"

#include "app/measure/FormManager.h"
#include "app/measure/MeasureMath.h"
#include "app/measure/TextExtent.h"
#include "app/util/StringLookup.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kDisplayNameString = 466;
constexpr int kRadius = 6;
constexpr int kPerimeter = 4;
constexpr int kArea = 5;
constexpr float kNotComputed = -1.0f;

int g_nextLiveParam = kRadius;

} // namespace

Circle::Circle(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : FormEx(&manager, &manager.ParamInfo(), id, &g_nextLiveParam), radius_(0)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    points_ = {click, click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    UpdateResultText();
}

Circle::Circle(FormManager& manager) : FormEx(&manager, &manager.ParamInfo(), &g_nextLiveParam), radius_(kNotComputed) {}

void Circle::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    points_.at(1) = ClickPoint(imagePoint, viewPoint);
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

float Circle::Radius()
{
    // A real radius is never negative, so a value below -0.5 is the marker, found without an exact
    // float comparison.
    if (radius_ < -0.5f)
        radius_ = 0.5f * SideLength(0);
    return radius_;
}

int Circle::GetParamId(int i)
{
    // Counts from 1 while GetParamValues fills from 0: index 2, the perimeter, belongs to
    // values[1].
    return i == 2 ? kPerimeter : i == 3 ? kArea : kRadius;
}

bool Circle::GetParamValues(std::span<float> values)
{
    // The scaled radius enters the area twice, and so does the factor: radius 10 and factor 0.5
    // give 5, about 31.4 and about 78.5.
    const float a = Factor() * Radius();
    values[0] = a;
    values[1] = a * 2.0f * kSinglePi;
    values[2] = a * (a * kSinglePi);
    return true;
}

std::string Circle::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

void Circle::UpdateValue()
{
    radius_ = kNotComputed;
    if (liveParam_ == FormParamTable::kNone)
        return;
    const float r = Radius();
    if (liveParam_ == kPerimeter)
        value_ = 2.0f * kSinglePi * r;
    else if (liveParam_ == kArea)
        value_ = r * (kSinglePi * r);
    else if (liveParam_ == kRadius)
        value_ = r;
}

void Circle::UpdateBoundingRect()
{
    const FormPoint& a = points_.at(0);
    const FormPoint& b = points_.at(1);
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // The added 1 puts the centre in the middle of a pixel. Ends (10, 20) and (16, 28) give d =
    // 10, sx = 27 and sy = 49, so the bounds are 8, 19, 19, 30 with right and bottom exclusive.
    const auto sx = static_cast<float>(a.x + b.x + 1);
    const auto sy = static_cast<float>(a.y + b.y + 1);
    bounds_ = {static_cast<int>(std::floor((sx - d) / 2)), static_cast<int>(std::floor((sy - d) / 2)),
               static_cast<int>(std::floor((sx + d) / 2)) + 1, static_cast<int>(std::floor((sy + d) / 2)) + 1};
}

const QRegion* Circle::GetRegion(const QRegion* clip)
{
    if (!outline_) {
        // The ring is w wide across the bounds: w = 5 reaches 2 pixels inwards and 3 outwards. The
        // clip counts only while outline_ is built; later calls return the cached region.
        const int w = HitPenWidth();
        const QRect inner = ToQRect(bounds_).adjusted(w / 2, w / 2, -(w / 2), -(w / 2));
        const QRect outer = inner.adjusted(-w, -w, w, w);
        QRegion innerDisc(inner, QRegion::Ellipse);
        QRegion outerDisc(outer, QRegion::Ellipse);
        if (clip) {
            innerDisc = innerDisc.intersected(*clip);
            outerDisc = outerDisc.intersected(*clip);
        }
        outline_ = MakeBandRegion(points_.at(0), points_.at(1), clip).united(outerDisc.subtracted(innerDisc));
    }
    return &*outline_;
}

QRect Circle::MarkLabelRect(QPoint anchor, const WinRect& bounds, const QRect& mark, int textHeight, int textPosition,
                            const WinRect& visible)
{
    if (textPosition != 0)
        return QRect(anchor, QSize(0, 0));
    // A mark at 50 and a text 16 high give 34; if the view starts at 40, the label moves to 57.
    int top = mark.top() - textHeight;
    if (top < visible.top)
        top = mark.top() + mark.height();
    return QRect(bounds.left, top, bounds.Width(), textHeight);
}

void Circle::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen& onePixelPen)
{
    const QPoint p0(points_.at(0).x, points_.at(0).y);
    const QPoint p1(points_.at(1).x, points_.at(1).y);
    const QRect mark = CentreMark(QPoint(FloorHalf(p0.x() + p1.x()), FloorHalf(p0.y() + p1.y())));
    const QPen pen = dc.pen();
    dc.setPen(onePixelPen);
    dc.drawEllipse(mark.adjusted(0, 0, -1, -1));
    dc.setPen(pen);
    dc.drawEllipse(ToOutlineRect(bounds_));
    // Has to follow the drawing of the mark, which would otherwise be cut away; the diameter then
    // stops at its edge.
    ExcludeFromClip(dc, mark);
    dc.drawLine(p0, p1);
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] {
            dc.drawLine(p1, p0);
            dc.drawEllipse(ToOutlineRect(bounds_));
        });
    const QSize extent = TextExtent(dc.font(), resultText_);
    DrawResultText(dc, MarkLabelRect(p0, bounds_, mark, extent.height(), textPosition_, View().visible),
                   Qt::AlignHCenter | Qt::AlignBottom);
}
