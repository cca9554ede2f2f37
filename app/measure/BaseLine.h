#pragma once

#include "app/measure/Form.h"

#include <QRect>
#include <QSize>

// The two-point form: a segment from point 0 to point 1 with its label. Always two points.
class BaseLine : public Form {
public:
    // Both points at the click: view pixels the view point, relative the image point divided
    // by the reference width.
    BaseLine(FormContainerIF* container, int id, QPointF imagePoint, QPoint viewPoint);
    explicit BaseLine(FormContainerIF* container);

    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    const QRegion* GetRegion(const QRegion* clip) override;
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    // The length when the live parameter is the distance, else 0.
    void UpdateValue() override;
    void UpdateBoundingRect() override;

    // Where the label of a segment from p0 to p1 goes: above its middle, touching it at a
    // corner, or centred above p0 for a text position other than 0 or a segment of no length;
    // on the other side when it would leave the visible rectangle.
    static QRect LabelRect(QPoint p0, QPoint p1, QSize extent, int textPosition, const WinRect& visible);

    // The label along a segment of some length: above its middle, touching it at a corner, and
    // the offset from the middle that puts it on the other side when subtracted.
    struct SegmentLabel {
        QRect rect;
        QPoint offset;
    };
    static SegmentLabel PlaceAlongSegment(QPoint p0, QPoint p1, QSize extent);

protected:
    float Length() const { return SideLength(0); }
};
