#include "app/measure/Angle.h"

#include "app/measure/BaseLine.h"
#include "app/measure/FormManager.h"
#include "app/measure/MeasureMath.h"
#include "app/measure/TextExtent.h"
#include "app/util/StringLookup.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kDisplayNameString = 955;
constexpr int kInner = 1;
constexpr int kOuter = 2;

int g_nextLiveParam = kInner;

int LegLength(QPoint a, QPoint b)
{
    const auto dx = static_cast<float>(a.x() - b.x());
    const auto dy = static_cast<float>(a.y() - b.y());
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Which side of the line through a and b a point lies on.
int Side(QPoint a, QPoint b, QPointF p)
{
    const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

} // namespace

Angle::Angle(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : FormEx(&manager, &manager.ParamInfo(), id, &g_nextLiveParam)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    const FormPoint notPlaced{kNotPlaced, 0, 0, 0};
    points_ = {click, notPlaced, notPlaced};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    UpdateResultText();
}

Angle::Angle(FormManager& manager) : FormEx(&manager, &manager.ParamInfo(), &g_nextLiveParam) {}

QPoint Angle::ViewPoint(int i) const
{
    const FormPoint& p = points_.at(static_cast<std::size_t>(i));
    return QPoint(p.x, p.y);
}

float Angle::InnerAngle()
{
    if (angle_ <= 50)
        return angle_;
    const FormPoint& vertex = points_.at(1);
    const float d0x = points_.at(0).x_rel - vertex.x_rel;
    const float d0y = points_.at(0).y_rel - vertex.y_rel;
    const float d2x = points_.at(2).x_rel - vertex.x_rel;
    const float d2y = points_.at(2).y_rel - vertex.y_rel;
    const auto tiny = [](float v) { return std::fabs(v) < 1e-10f; };
    if ((tiny(d0x) && tiny(d0y)) || (tiny(d2x) && tiny(d2y))) {
        angle_ = 0;
        return angle_;
    }
    const float c = std::clamp((d0y * d2y + d0x * d2x) / std::sqrt((d2y * d2y + d2x * d2x) * (d0y * d0y + d0x * d0x)),
                               -1.0f, 1.0f);
    angle_ = std::acos(c);
    if (d0y * d2x < d0x * d2y)
        angle_ = -angle_;
    return angle_;
}

void Angle::ComputeArcRadius()
{
    const int shorter = std::min(LegLength(ViewPoint(0), ViewPoint(1)), LegLength(ViewPoint(2), ViewPoint(1)));
    arcRadius_ = shorter > 20 ? shorter / 2 : shorter >= 16 ? 10 : 0;
}

void Angle::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    angle_ = kNotComputed;
    int moved = 2;
    if (!Placed(2))
        moved = Placed(1) ? 1 : 0;
    points_.at(static_cast<std::size_t>(moved)) = ClickPoint(imagePoint, viewPoint);
    if (moved == 2)
        ComputeArcRadius();
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

void Angle::InvalidateRegions()
{
    if (!Placed(1))
        points_.at(1) = points_.at(0);
    else if (!Placed(2))
        points_.at(2) = points_.at(1);
    else
        Form::InvalidateRegions();
}

void Angle::MovePoint(QPoint newPos, QPoint previous, int index)
{
    angle_ = kNotComputed;
    Form::MovePoint(newPos, previous, index);
    ComputeArcRadius();
}

void Angle::UpdateRegions()
{
    Form::UpdateRegions();
    if (IsComplete())
        ComputeArcRadius();
}

int Angle::GetParamId(int i)
{
    return i == 1 ? kInner : kOuter;
}

bool Angle::GetParamValues(std::span<float> values)
{
    if (!Placed(1) || !Placed(2))
        return false;
    const float angle = InnerAngle();
    if (AnglesInRadians()) {
        values[0] = angle;
        values[1] = 2 * kSinglePi - std::fabs(angle);
    } else {
        values[0] = angle * 180.0f / kSinglePi;
        values[1] = 360.0f - std::fabs(values[0]);
    }
    if (angle > 0)
        values[1] = -values[1];
    return true;
}

std::string Angle::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

void Angle::UpdateValue()
{
    if (liveParam_ == kInner) {
        value_ = InnerAngle();
    } else if (liveParam_ == kOuter) {
        const float angle = InnerAngle();
        value_ = 2 * kSinglePi - std::fabs(angle);
        if (angle > 0)
            value_ = -value_;
    }
}

void Angle::UpdateBoundingRect()
{
    const FormPoint& first = points_.at(0);
    bounds_ = {first.x, first.y, first.x + 1, first.y + 1};
    for (int i = 1; i < 3 && Placed(i); ++i) {
        const FormPoint& p = points_.at(static_cast<std::size_t>(i));
        if (p.x < bounds_.left)
            bounds_.left = p.x;
        else if (p.x > bounds_.right)
            bounds_.right = p.x;
        if (p.y < bounds_.top)
            bounds_.top = p.y;
        else if (p.y > bounds_.bottom)
            bounds_.bottom = p.y;
    }
}

const QRegion* Angle::GetRegion(const QRegion* clip)
{
    if (outline_)
        return &*outline_;
    if (!Placed(1) || !Placed(2))
        return nullptr;
    QRegion region = MakeBandRegion(points_[0], points_[1], clip).united(MakeBandRegion(points_[1], points_[2], clip));
    const int r = arcRadius_;
    if (r != 0) {
        const int w = HitPenWidth();
        const int h = w / 2;
        const QPoint vertex = ViewPoint(1);
        const auto disc = [&](int half) {
            return QRegion(QRect(vertex.x() - half, vertex.y() - half, 2 * half, 2 * half), QRegion::Ellipse);
        };
        QRegion arc = disc(r + h);
        if (w - h < r) {
            arc = arc.subtracted(disc(r + h - w));
            if (clip)
                arc = arc.intersected(*clip);
            const QPoint p0 = ViewPoint(0);
            const QPoint p2 = ViewPoint(2);
            const float angle = InnerAngle();
            QPolygon sector;
            if (std::fabs(angle) <= kSinglePi / 2) {
                sector << p0 << vertex << p2 << p0 + p2 - vertex;
            } else {
                const QPoint leg0 = p0 - vertex;
                const QPoint leg2 = p2 - vertex;
                // The legs turned a quarter towards the arc.
                const QPoint q0 = angle > 0 ? QPoint(leg0.y(), -leg0.x()) : QPoint(-leg0.y(), leg0.x());
                const QPoint q2 = angle > 0 ? QPoint(-leg2.y(), leg2.x()) : QPoint(leg2.y(), -leg2.x());
                sector << p0 + q0 << p0 << vertex << p2 << p2 + q2;
            }
            arc = arc.intersected(QRegion(sector, Qt::OddEvenFill));
        }
        region = region.united(arc);
    }
    outline_ = region;
    return &*outline_;
}

void Angle::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    if (!Placed(1))
        return;
    const QPoint p0 = ViewPoint(0);
    const QPoint p1 = ViewPoint(1);
    dc.drawLine(p0, p1);
    if (!Placed(2))
        return;
    const QPoint p2 = ViewPoint(2);
    dc.drawLine(p1, p2);
    const float angle = InnerAngle();
    const auto drawArc = [&] {
        if (arcRadius_ == 0)
            return;
        // Qt's angles run counter-clockwise on screen in sixteenths of a degree, as the sign
        // of the inner angle does.
        const double start = std::atan2(-(p0.y() - p1.y()), p0.x() - p1.x()) * 180.0 / std::numbers::pi;
        const double span = static_cast<double>(angle) * 180.0 / static_cast<double>(kSinglePi);
        const QRect square(p1.x() - arcRadius_, p1.y() - arcRadius_, 2 * arcRadius_, 2 * arcRadius_);
        dc.drawArc(square, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
    };
    drawArc();
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] {
            dc.drawLine(p2, p1);
            dc.drawLine(p1, p0);
            drawArc();
        });
    const QSize extent = TextExtent(dc.font(), resultText_);
    QRect label;
    if (textPosition_ != 0) {
        label = QRect(p0, extent);
    } else if (p0 == p1) {
        const int top = p1.y() < p2.y() ? p1.y() - extent.height() : p1.y();
        label = QRect(p1.x() - extent.width() / 2, top, extent.width(), extent.height());
    } else {
        const BaseLine::SegmentLabel along = BaseLine::PlaceAlongSegment(p0, p1, extent);
        label = along.rect;
        // Inside the angle it would cover the arc: the other side of the first leg.
        if (Side(p0, p1, QRectF(label).center()) == Side(p0, p1, p2))
            label.translate(-along.offset);
    }
    DrawResultText(dc, label, Qt::AlignLeft | Qt::AlignTop);
}
