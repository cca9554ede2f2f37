#pragma once

#include "app/measure/FormEx.h"
#include "app/measure/FormCreation.h"

#include <QPainterPath>

#include <array>
#include <climits>
#include <memory>

class FormManager;

// An ellipse of any orientation given by the ends of two perpendicular axes (points 0 and 1 the
// first, 2 and 3 the second, centred on the first); measures the semi-major ("MAJ") and
// semi-minor axis ("MIN"), the major axis's angle to the x axis ("ANX") and the area ("AR").
// Its outline is four cubic Bezier segments through the axis ends. Drawn with three clicks.
// A file element must hold at least 4 points.
class EllipticForm : public FormEx, public DrawnKind<EllipticForm, 4> {
public:
    static constexpr int kTool = 23;
    static constexpr const char* kTypeName = "ellipse";
    // View x of a point not placed yet.
    static constexpr int kNotPlaced = INT_MAX;
    using Outline = std::array<QPoint, 13>;

    EllipticForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit EllipticForm(FormManager& manager);

    int GetDialogId() override { return 942; }
    // Moves the point being placed: the first axis's ends, then the second axis's extent.
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    // Each release places the next point; the third completes the form.
    void InvalidateRegions() override;
    // Moves an axis end; the other axis stays perpendicular, centred and of its length.
    void MovePoint(QPoint newPos, QPoint previous, int index) override;
    void MoveBy(QPoint newPos, QPoint previous) override;
    void UpdateRegions() override;
    const QRegion* GetRegion(const QRegion* clip) override;
    int GetParamCount() override { return 4; }
    int GetParamId(int i) override;
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    // Re-derives the second axis from the first and both semi-axes.
    bool ReadOwnXml(const XmlNode& node) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateValue() override;
    // The ellipse's exact extent.
    void UpdateBoundingRect() override;

    // Relative units, computed when they are not.
    float SemiAxis(int i);
    // Radians, in -π/2..π/2, counter-clockwise on screen; computed when it is not.
    float Orientation();
    const Outline& BezierPoints() const { return bezier_; }

    // Lengthens the segment a-b by n at each end along its larger direction (shortens it for a
    // negative n; both become the midpoint when too short). False only for a = b.
    static bool StretchSegment(QPoint& a, QPoint& b, int n);
    // The closed outline through the 13 points.
    static QPainterPath BezierPath(const Outline& points);

private:
    static constexpr float kNotComputedAxis = -1.0f;
    static constexpr float kNotComputedAngle = 100.0f;

    bool Placed(int i) const { return points_.at(static_cast<std::size_t>(i)).x != kNotPlaced; }
    // The midpoint of axis i and its unit normal.
    void AxisFrame(int i, float& cx, float& cy, float& nx, float& ny) const;
    void ComputeSemiAxis(int i);
    void ConstrainSecondAxis();
    void BuildBezier();
    // Sets point i at relative (x, y) with its view pixels.
    void PlaceRelative(int i, float x, float y);

    Outline bezier_{};
    std::array<float, 2> semi_{0, 0};
    float orientation_ = 0;
};
