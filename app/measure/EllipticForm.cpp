/*
 * Measures and draws an ellipse given by two perpendicular axes: points 0 and 1 end the first, 2
 * and 3 the second. While it is drawn, TrackPoint moves the newest point and InvalidateRegions
 * adds the next. ConstrainSecondAxis and MovePoint keep the axes perpendicular with the help of
 * AxisFrame, then rebuild bezier_, the outline in view coordinates that drawing and hit testing
 * use. Semi-axes and angle are cached, so a change of the points has to reset or recompute them.
 * Either axis can be the major one.
 */
#include "app/measure/EllipticForm.h"

#include "app/measure/Circle.h"
#include "app/measure/FormManager.h"
#include "app/measure/MeasureMath.h"
#include "app/measure/TextExtent.h"
#include "app/util/StringLookup.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDisplayNameString = 954;
constexpr int kOrientation = 3;
constexpr int kArea = 5;
constexpr int kMinor = 7;
constexpr int kMajor = 8;

int g_nextLiveParam = kMajor;

// The control-point factor of a quarter of the outline.
const float kControl = (std::sqrt(7.0f) - 1.0f) / 6.0f;

// Each anchor of the outline with the two control points beside it.
struct Anchor {
    int anchor;
    int before;
    int after;
};
constexpr Anchor kAnchors[] = {{0, 11, 1}, {3, 2, 4}, {6, 5, 7}, {9, 8, 10}};

// Both axes of the outline stretched by n at each end, the control points moved with their
// anchors. False when an axis has no length; `bandA`/`bandB` then name the other axis.
bool StretchOutline(EllipticForm::Outline& points, int n, int& bandA, int& bandB)
{
    // The control points move by the same offset as their anchor, so the positions from before the
    // stretch are needed below.
    const EllipticForm::Outline before = points;
    if (!EllipticForm::StretchSegment(points[6], points[0], n)) {
        bandA = 3;
        bandB = 9;
        return false;
    }
    if (!EllipticForm::StretchSegment(points[9], points[3], n)) {
        bandA = 0;
        bandB = 6;
        return false;
    }
    for (const Anchor& a : kAnchors) {
        const QPoint moved = points[a.anchor] - before[a.anchor];
        points[a.before] += moved;
        points[a.after] += moved;
    }
    // The path starts and ends at the same anchor, but only entry 0 was moved.
    points[12] = points[0];
    return true;
}

QRegion PathRegion(const EllipticForm::Outline& points, const QRegion* clip)
{
    const QRegion region(EllipticForm::BezierPath(points).toFillPolygon().toPolygon(), Qt::OddEvenFill);
    return clip ? region.intersected(*clip) : region;
}

FormPoint AtView(QPoint p)
{
    return {p.x(), p.y(), 0, 0};
}

} // namespace

EllipticForm::EllipticForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : FormEx(&manager, &manager.ParamInfo(), id, &g_nextLiveParam)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    // kNotPlaced in x marks a point as still missing.
    const FormPoint notPlaced{kNotPlaced, 0, 0, 0};
    points_ = {click, notPlaced, notPlaced, notPlaced};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
    UpdateResultText();
}

EllipticForm::EllipticForm(FormManager& manager)
    : FormEx(&manager, &manager.ParamInfo(), &g_nextLiveParam), semi_{kNotComputedAxis, kNotComputedAxis},
      orientation_(kNotComputedAngle)
{
}

void EllipticForm::PlaceRelative(int i, float x, float y)
{
    FormPoint& p = points_.at(static_cast<std::size_t>(i));
    p.x_rel = x;
    p.y_rel = y;
    ToView(p, View());
}

void EllipticForm::ComputeSemiAxis(int i)
{
    // Axis i runs from point 2i to point 2i + 1.
    semi_.at(static_cast<std::size_t>(i)) = 0.5f * SideLength(2 * i);
}

float EllipticForm::SemiAxis(int i)
{
    if (semi_.at(static_cast<std::size_t>(i)) < -0.5f)
        ComputeSemiAxis(i);
    return semi_[static_cast<std::size_t>(i)];
}

// Gives the centre of axis i and its unit normal, in relative coordinates. Ends (0, 0) and (6, 8)
// give centre (3, 4) and normal (0.8, -0.6). An axis without length gives a zero normal, which
// would put both ends of the other axis on the centre, so callers test for coinciding ends first.
void EllipticForm::AxisFrame(int i, float& cx, float& cy, float& nx, float& ny) const
{
    const FormPoint& a = points_.at(static_cast<std::size_t>(2 * i));
    const FormPoint& b = points_.at(static_cast<std::size_t>(2 * i + 1));
    cx = (a.x_rel + b.x_rel) / 2;
    cy = (a.y_rel + b.y_rel) / 2;
    const float dx = b.x_rel - a.x_rel;
    const float dy = b.y_rel - a.y_rel;
    const float length = std::sqrt(dx * dx + dy * dy);
    nx = length > 0 ? dy / length : 0;
    ny = length > 0 ? -dx / length : 0;
}

void EllipticForm::ConstrainSecondAxis()
{
    const FormPoint& p0 = points_.at(0);
    const FormPoint& p1 = points_.at(1);
    if (p0.x != p1.x || p0.y != p1.y) {
        float cx = 0, cy = 0, nx = 0, ny = 0;
        AxisFrame(0, cx, cy, nx, ny);
        // Only the part of point 2 along the normal counts. With a first axis from (0, 0) to (6,
        // 8) and point 2 at (10, 4), e is 5.6, so point 2 goes to (7.48, 0.64) and point 3 to
        // (-1.48, 7.36). e has to be read before PlaceRelative overwrites the point.
        const float e = (points_[2].x_rel - cx) * nx + (points_[2].y_rel - cy) * ny;
        PlaceRelative(2, cx + e * nx, cy + e * ny);
        PlaceRelative(3, cx - e * nx, cy - e * ny);
    } else {
        // A first axis of one pixel has no direction: point 2 stays where it is and point 3
        // mirrors it through point 0.
        points_.at(3) = PointAt(QPoint(2 * p0.x - points_[2].x, 2 * p0.y - points_[2].y));
    }
    BuildBezier();
}

void EllipticForm::BuildBezier()
{
    const FormPoint& p0 = points_.at(0);
    const FormPoint& p1 = points_.at(1);
    const FormPoint& p2 = points_.at(2);
    const FormPoint& p3 = points_.at(3);
    // The factor is about 0.274 and multiplies the whole axis, so a control arm is about 0.549 of
    // the semi-axis, or 54.9 for a semi-axis of 100. At the ends of one axis the arms run parallel
    // to the other axis, which makes the quarters join smoothly.
    const float ux = kControl * (p2.x_rel - p3.x_rel);
    const float uy = kControl * (p2.y_rel - p3.y_rel);
    const float wx = kControl * (p0.x_rel - p1.x_rel);
    const float wy = kControl * (p0.y_rel - p1.y_rel);
    const auto view = [&](const FormPoint& q, float dx, float dy) {
        FormPoint moved{0, 0, q.x_rel + dx, q.y_rel + dy};
        ToView(moved, View());
        return QPoint(moved.x, moved.y);
    };
    bezier_[0] = bezier_[12] = QPoint(p0.x, p0.y);
    bezier_[3] = QPoint(p2.x, p2.y);
    bezier_[6] = QPoint(p1.x, p1.y);
    bezier_[9] = QPoint(p3.x, p3.y);
    bezier_[1] = view(p0, ux, uy);
    bezier_[2] = view(p2, wx, wy);
    bezier_[4] = view(p2, -wx, -wy);
    bezier_[5] = view(p1, ux, uy);
    bezier_[7] = view(p1, -ux, -uy);
    bezier_[8] = view(p3, -wx, -wy);
    bezier_[10] = view(p3, wx, wy);
    bezier_[11] = view(p0, -ux, -uy);
}

QPainterPath EllipticForm::BezierPath(const Outline& points)
{
    QPainterPath path(points[0]);
    for (int i = 1; i < 13; i += 3)
        path.cubicTo(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1)],
                     points[static_cast<std::size_t>(i + 2)]);
    path.closeSubpath();
    return path;
}

float EllipticForm::Orientation()
{
    // Computed angles lie between -pi/2 and pi/2, so a value above 50 can only be the marker.
    if (orientation_ <= 50)
        return orientation_;
    const bool firstIsMajor = SemiAxis(1) < SemiAxis(0);
    const FormPoint& a = points_.at(firstIsMajor ? 0 : 2);
    const FormPoint& b = points_.at(firstIsMajor ? 1 : 3);
    const float dy = b.y_rel - a.y_rel;
    const float dx = a.x_rel - b.x_rel;
    // Dividing by the larger difference keeps the quotient within 1. From (0, 0) to (4, -3) the
    // first branch gives atan(0.75), about 0.644; to (3, -4) the last one gives pi/2 - 0.644,
    // about 0.927. A vertical axis gives -pi/2.
    if (std::fabs(dy) < std::fabs(dx)) {
        orientation_ = std::atan(dy / dx);
    } else if (dy == 0) {
        orientation_ = 0;
    } else {
        const float t = std::atan(dx / dy);
        orientation_ = t > 0 ? kSinglePi / 2 - t : -kSinglePi / 2 - t;
    }
    return orientation_;
}

void EllipticForm::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    if (Placed(2)) {
        points_[2] = click;
        // The second axis may become the major one: the orientation follows it.
        semi_[1] = kNotComputedAxis;
        orientation_ = kNotComputedAngle;
        ConstrainSecondAxis();
    } else if (!Placed(1)) {
        points_[0] = click;
    } else {
        points_[1] = click;
        orientation_ = kNotComputedAngle;
        semi_[0] = kNotComputedAxis;
    }
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

// Also advances the drawing: while a point is missing, a call places it on the previous one, and
// TrackPoint then moves it. Point 2 starts on point 1, whose offset from the centre has no part
// along the normal, so the second axis begins without length.
void EllipticForm::InvalidateRegions()
{
    if (!Placed(1)) {
        points_[1] = points_[0];
    } else if (!Placed(2)) {
        points_[2] = points_[1];
        ConstrainSecondAxis();
    } else {
        Form::InvalidateRegions();
        ComputeSemiAxis(0);
        ComputeSemiAxis(1);
    }
}

void EllipticForm::MovePoint(QPoint newPos, QPoint previous, int index)
{
    if (index < 0 || index > 3)
        return;
    FormPoint& moved = points_[static_cast<std::size_t>(index)];
    moved = PointAt(QPoint(moved.x, moved.y) + newPos - previous);
    orientation_ = kNotComputedAngle;
    // Index 3 gives d = 1, a = 2, other = 0 and h = 0: the second axis is dragged and the first
    // has to follow.
    const int d = index / 2;
    const int a = 2 * d;
    const int other = 1 - d;
    const int h = 2 * other;
    ComputeSemiAxis(d);
    const FormPoint& end0 = points_[static_cast<std::size_t>(a)];
    const FormPoint& end1 = points_[static_cast<std::size_t>(a + 1)];
    if (end0.x != end1.x || end0.y != end1.y) {
        float cx = 0, cy = 0, nx = 0, ny = 0;
        AxisFrame(d, cx, cy, nx, ny);
        // The other axis keeps its length and is laid anew across the moved centre; the length
        // must be known before its ends are overwritten.
        const float m = SemiAxis(other);
        PlaceRelative(h, cx + m * nx, cy + m * ny);
        PlaceRelative(h + 1, cx - m * nx, cy - m * ny);
    } else {
        // The dragged axis has shrunk to one pixel and gives no direction. Point h stays and its
        // partner becomes its mirror image, which can change the length, so it is measured again.
        const FormPoint& far = points_[static_cast<std::size_t>(h)];
        points_[static_cast<std::size_t>(h + 1)] = PointAt(QPoint(2 * end0.x - far.x, 2 * end0.y - far.y));
        ComputeSemiAxis(other);
    }
    BuildBezier();
    UpdateBoundingRect();
    UpdateValue();
    UpdateResultText();
}

void EllipticForm::MoveBy(QPoint newPos, QPoint previous)
{
    Form::MoveBy(newPos, previous);
    for (QPoint& p : bezier_)
        p += newPos - previous;
}

void EllipticForm::UpdateRegions()
{
    // The base class goes first, because BuildBezier starts from the points' view coordinates; it
    // also needs all four points.
    Form::UpdateRegions();
    if (IsComplete())
        BuildBezier();
}

bool EllipticForm::ReadOwnXml(const XmlNode&)
{
    if (points_.size() < 4)
        return false;
    // Makes the axes perpendicular before they are measured; points 2 and 3 as read may be
    // replaced.
    ConstrainSecondAxis();
    ComputeSemiAxis(0);
    ComputeSemiAxis(1);
    return true;
}

int EllipticForm::GetParamId(int i)
{
    // Counts from 1 while GetParamValues fills from 0: index 3, the orientation, belongs to
    // values[2].
    return i == 2 ? kMinor : i == 3 ? kOrientation : i == 4 ? kArea : kMajor;
}

bool EllipticForm::GetParamValues(std::span<float> values)
{
    if (!Placed(1) || !Placed(2) || !Placed(3))
        return false;
    const float f = Factor();
    const float a0 = SemiAxis(0);
    const float a1 = SemiAxis(1);
    values[0] = f * (a1 < a0 ? a0 : a1);
    values[1] = f * (a1 < a0 ? a1 : a0);
    values[2] = AnglesInRadians() ? Orientation() : Orientation() * 180.0f / kSinglePi;
    values[3] = values[0] * kSinglePi * values[1];
    return true;
}

std::string EllipticForm::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

void EllipticForm::UpdateValue()
{
    if (liveParam_ == kOrientation) {
        // The live value stays in radians and, for the measures below, without Factor();
        // GetParamValues converts its own results.
        value_ = Orientation();
        return;
    }
    if (liveParam_ != kArea && liveParam_ != kMinor && liveParam_ != kMajor)
        return;
    const float a0 = SemiAxis(0);
    const float a1 = SemiAxis(1);
    if (liveParam_ == kArea)
        value_ = kSinglePi * a0 * a1;
    else if (liveParam_ == kMinor)
        value_ = a0 < a1 ? a0 : a1;
    else
        value_ = a0 > a1 ? a0 : a1;
}

void EllipticForm::UpdateBoundingRect()
{
    if (!Placed(1))
        return;
    if (!Placed(2)) {
        bounds_ = SpanRect(points_[0], points_[1]);
        return;
    }
    const FormPoint& p0 = points_[0];
    const FormPoint& p1 = points_[1];
    const FormPoint& p2 = points_[2];
    const FormPoint& p3 = points_[3];
    const float cx = static_cast<float>(p0.x + p1.x + p2.x + p3.x) / 4 + 0.5f;
    const float cy = static_cast<float>(p0.y + p1.y + p2.y + p3.y) / 4 + 0.5f;
    const auto half = [](int a, int b) {
        const auto fa = static_cast<float>(a);
        const auto fb = static_cast<float>(b);
        return 0.5f * std::sqrt(fa * fa + fb * fb);
    };
    // Half the extent of a tilted ellipse is the root of the summed squares of its semi-axes'
    // shares in that direction. Ends (10, 20), (16, 28), (21, 18) and (5, 30) give cx = 13.5 and
    // hw about 8.54, so left is 4 and right 23.
    const float hw = half(p0.x - p1.x, p2.x - p3.x);
    const float hh = half(p0.y - p1.y, p2.y - p3.y);
    bounds_ = {static_cast<int>(std::floor(cx - hw)), static_cast<int>(std::floor(cy - hh)),
               static_cast<int>(std::floor(cx + hw)) + 1, static_cast<int>(std::floor(cy + hh)) + 1};
}

bool EllipticForm::StretchSegment(QPoint& a, QPoint& b, int n)
{
    if (a == b)
        return false;
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    // Moves each end n steps along the longer component and scales the other: (0, 0) to (10, 5)
    // with n = 2 becomes (-2, -1) to (12, 6). A negative n shortens; with n = -6 nothing would be
    // left, and both ends meet at (5, 2).
    if (std::abs(dy) < std::abs(dx) && std::abs(dx) + 2 * n > 0) {
        const int m = a.x() < b.x() ? -n : n;
        const int e = MulDiv(dy, m, dx);
        b += QPoint(-m, -e);
        a += QPoint(m, e);
    } else if (std::abs(dy) >= std::abs(dx) && std::abs(dy) + 2 * n > 0) {
        const int m = a.y() < b.y() ? -n : n;
        const int e = MulDiv(dx, m, dy);
        b += QPoint(-e, -m);
        a += QPoint(e, m);
    } else {
        a = b = QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    }
    return true;
}

const QRegion* EllipticForm::GetRegion(const QRegion* clip)
{
    if (outline_)
        return &*outline_;
    if (!Placed(1) || !Placed(2) || !Placed(3))
        return nullptr;
    // w = 5 grows the outline by 3 and shrinks it by 2, so the band keeps the full width for odd
    // values too.
    const int w = HitPenWidth();
    const int h = w / 2;
    Outline outer = bezier_;
    int bandA = 0, bandB = 0;
    if (!StretchOutline(outer, w - h, bandA, bandB)) {
        // With one axis at no length the ellipse is flat and is hit along the other axis.
        outline_ = MakeBandRegion(AtView(outer[static_cast<std::size_t>(bandA)]),
                                  AtView(outer[static_cast<std::size_t>(bandB)]), clip);
        return &*outline_;
    }
    QRegion region = PathRegion(outer, clip);
    Outline inner = bezier_;
    const QRegion hole = StretchOutline(inner, -h, bandA, bandB) ? PathRegion(inner, clip) : QRegion();
    // Without a hole the region is solid and already covers the major axis; with one, the axis has
    // to be added, as it is drawn too.
    if (!hole.isEmpty()) {
        region = region.subtracted(hole);
        const bool firstIsMajor = SemiAxis(1) < SemiAxis(0);
        region = region.united(MakeBandRegion(AtView(bezier_[firstIsMajor ? 0 : 3]),
                                              AtView(bezier_[firstIsMajor ? 6 : 9]), clip));
    }
    outline_ = region;
    return &*outline_;
}

void EllipticForm::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen& onePixelPen)
{
    if (!Placed(1))
        return;
    const QPoint p0(points_[0].x, points_[0].y);
    if (!Placed(2)) {
        dc.drawLine(p0, QPoint(points_[1].x, points_[1].y));
        return;
    }
    // Equal axes count the second as major, as in Orientation, so the line drawn and the angle
    // belong to the same axis.
    const bool secondIsMajor = SemiAxis(1) >= SemiAxis(0);
    const FormPoint& r = points_[secondIsMajor ? 2 : 0];
    const FormPoint& s = points_[secondIsMajor ? 3 : 1];
    const QPoint rp(r.x, r.y);
    const QPoint sp(s.x, s.y);
    const QRect mark = Circle::CentreMark(QPoint(FloorHalf(r.x + s.x), FloorHalf(r.y + s.y)));
    const QPen pen = dc.pen();
    dc.setPen(onePixelPen);
    dc.drawEllipse(mark.adjusted(0, 0, -1, -1));
    dc.setPen(pen);
    const QPainterPath outline = BezierPath(bezier_);
    dc.drawPath(outline);
    // Comes after the mark and the outline, so that the axis line stops at the mark without
    // cutting the mark itself.
    ExcludeFromClip(dc, mark);
    dc.drawLine(rp, sp);
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, [&] {
            dc.drawLine(sp, rp);
            dc.drawPath(outline);
        });
    const QSize extent = TextExtent(dc.font(), resultText_);
    DrawResultText(dc, Circle::MarkLabelRect(rp, bounds_, mark, extent.height(), textPosition_, View().visible),
                   Qt::AlignHCenter | Qt::AlignBottom);
}
