/*
 * Keeps, draws and stores a pointer whose shaft runs from point 0 to point 1. Two bits in arrows_
 * choose the heads; the dialog and the file reader both set them through SetArrows, which repaints
 * the overlay. The hit region is built on demand and kept in outline_.
 */
#include "app/measure/MarkupPointer.h"

#include "app/measure/FormManager.h"
#include "app/measure/OverlayWindow.h"
#include "app/util/Geometry.h"
#include "app/util/StringLookup.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kDisplayNameString = 957;
constexpr double kWingAngle = 0.6283185307179586;

} // namespace

MarkupPointer::MarkupPointer(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : Markup(manager, kPointerAnnotation), arrows_(kStartHead)
{
    id_ = id;
    const FormPoint click = ClickPoint(imagePoint, viewPoint);
    // Both ends start at the click; TrackPoint then moves only point 1.
    points_ = {click, click};
    bounds_ = {click.x, click.y, click.x + 1, click.y + 1};
}

MarkupPointer::MarkupPointer(FormManager& manager) : Markup(manager, kPointerAnnotation) {}

int MarkupPointer::GetArrows(int* out)
{
    if (out)
        *out = arrows_;
    return arrows_;
}

void MarkupPointer::SetArrows(int bits)
{
    arrows_ = bits;
    RepaintOverlayWindow();
}

void MarkupPointer::TrackPoint(QPointF imagePoint, QPoint viewPoint)
{
    points_.at(1) = ClickPoint(imagePoint, viewPoint);
    UpdateBoundingRect();
}

const QRegion* MarkupPointer::GetRegion(const QRegion* clip)
{
    // The clip matters only when the band is built; later calls return the stored region whatever
    // clip they pass.
    if (!outline_)
        outline_ = MakeBandRegion(points_.at(0), points_.at(1), clip);
    return &*outline_;
}

std::string MarkupPointer::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

bool MarkupPointer::ReadOwnXml(const XmlNode& node)
{
    if (points_.size() < 2)
        return false;
    int mode = kStartHead;
    // A missing value counts like one outside 0 to 3.
    if (!node.GetSafeNodeContent("pointer_mode", mode) || mode < 0 || mode > 3)
        mode = kStartHead;
    SetArrows(mode);
    return true;
}

bool MarkupPointer::WriteOwnXml(XmlWriteFile& file, int level)
{
    const long start = file.GetPosition();
    // A failed write moves the file back to where the node began and still reports success, so the
    // rest of the element can follow.
    if (!file.WriteNode(level, "pointer_mode", arrows_))
        file.Seek(start);
    return true;
}

void MarkupPointer::UpdateBoundingRect()
{
    bounds_ = SpanRect(points_.at(0), points_.at(1));
}

void MarkupPointer::Wings(QPoint tip, QPoint tail, QPoint& left, QPoint& right)
{
    // The shaft's length over eight: a shaft of 80 pixels gets wings of 10. Equal and opposite
    // angles put one on each side.
    const double length = std::hypot(tail.x() - tip.x(), tail.y() - tip.y()) / 8;
    const RotPoint from{static_cast<double>(tail.x()), static_cast<double>(tail.y())};
    const RotPoint at{static_cast<double>(tip.x()), static_cast<double>(tip.y())};
    RotPointInt a, b;
    RotatePoint(kWingAngle, length, from, at, a);
    RotatePoint(-kWingAngle, length, from, at, b);
    left = QPoint(a.x, a.y);
    right = QPoint(b.x, b.y);
}

void MarkupPointer::DrawShape(QPainter& dc, const QRegion*, bool selectMode, const QPen&)
{
    const QPoint s(points_.at(0).x, points_.at(0).y);
    const QPoint e(points_.at(1).x, points_.at(1).y);
    // Shared by the normal pass and the selection outline, so both trace the same shape.
    const auto draw = [&] {
        QPoint left, right;
        if ((arrows_ & kStartHead) != 0) {
            Wings(s, e, left, right);
            dc.drawPolyline(QPolygon{left, s, right});
        }
        if ((arrows_ & kEndHead) != 0) {
            Wings(e, s, left, right);
            dc.drawPolyline(QPolygon{left, e, right});
        }
        dc.drawLine(s, e);
    };
    draw();
    if (IsSelected() && selectMode)
        DrawXorOutline(dc, draw);
}
