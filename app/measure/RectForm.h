#pragma once

#include "app/measure/FormEx.h"
#include "app/measure/FormCreation.h"

#include <memory>
#include <vector>

class FormManager;

// An axis-parallel rectangle; measures width ("WD"), height ("HI") and area ("AR"). Points 0
// and 1 are opposite corners; point i XOR 2 shares the x of point i, point i XOR 3 its y.
// A file element must hold at least 4 points.
class RectForm : public FormEx, public DrawnKind<RectForm, 4> {
public:
    static constexpr int kTool = 25;
    static constexpr const char* kTypeName = "rectangle";

    RectForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit RectForm(FormManager& manager);

    int GetDialogId() override { return 469; }
    // Point 1 follows the pointer, the corners beside it follow point 1.
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    // The opposite corner stays; the corners beside the moved one follow it.
    void MovePoint(QPoint newPos, QPoint previous, int index) override;
    const QRegion* GetRegion(const QRegion* clip) override;
    int GetParamCount() override { return 3; }
    int GetParamId(int i) override;
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    // Rebuilds points 2 and 3 from points 0 and 1, whatever the file held for them.
    bool ReadOwnXml(const XmlNode& node) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateValue() override;
    void UpdateBoundingRect() override;

    // The label's place: its top-left at point 0 for a text position other than 0; else the
    // first of top centre, bottom centre, left middle of the bounds (grown by the label's size
    // when they are smaller than it) that lies wholly in view, or the right middle.
    static QRect LabelRect(QPoint p0, const WinRect& bounds, QSize extent, int textPosition, const WinRect& visible);

    // The corners beside point i of four take its x and its y.
    static void AlignCorners(std::vector<FormPoint>& corners, int i);
    // The hit band of a rectangle's outline drawn `penWidth` wide, cut to `clip` when given.
    static QRegion FrameBand(const WinRect& bounds, int penWidth, const QRegion* clip);
};
