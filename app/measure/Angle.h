#pragma once

#include "app/measure/FormEx.h"
#include "app/measure/FormCreation.h"

#include <climits>
#include <memory>

class FormManager;

// The signed angle at a vertex: point 0 ends the first leg, point 1 is the vertex, point 2 ends
// the second leg. Positive when the second leg lies counter-clockwise of the first on screen;
// measures the inner ("ANI") and the outer angle ("ANE"). Drawn with three clicks.
// A file element must hold at least 3 points.
class Angle : public FormEx, public DrawnKind<Angle, 3> {
public:
    static constexpr int kTool = 24;
    static constexpr const char* kTypeName = "angle";
    // View x of a point not placed yet.
    static constexpr int kNotPlaced = INT_MAX;

    Angle(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit Angle(FormManager& manager);

    int GetDialogId() override { return 941; }
    // Moves the point being placed: the first end, then the vertex, then the second end.
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    // Each release places the next point; the third completes the form.
    void InvalidateRegions() override;
    void MovePoint(QPoint newPos, QPoint previous, int index) override;
    void UpdateRegions() override;
    const QRegion* GetRegion(const QRegion* clip) override;
    int GetParamCount() override { return 2; }
    int GetParamId(int i) override;
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateValue() override;
    void UpdateBoundingRect() override;

    // The signed inner angle in radians, computed when it is not.
    float InnerAngle();
    // View pixels; 0 without an arc.
    int ArcRadius() const { return arcRadius_; }

private:
    bool Placed(int i) const { return points_.at(static_cast<std::size_t>(i)).x != kNotPlaced; }
    void ComputeArcRadius();
    QPoint ViewPoint(int i) const;

    static constexpr float kNotComputed = 100.0f;

    // Above 50: not computed.
    float angle_ = kNotComputed;
    int arcRadius_ = 0;
};
