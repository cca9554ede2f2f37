#pragma once

#include "app/measure/FormEx.h"

// The closed outlines of any number of points (the last joins point 0): they measure width
// ("WD"), height ("HI"), perimeter ("PRM") and the absolute shoelace sum ("AR", a pseudo area
// where the outline crosses itself).
class BasePolyForm : public FormEx {
public:
    using FormEx::FormEx;

    const QRegion* GetRegion(const QRegion* clip) override;
    int GetParamCount() override { return 4; }
    int GetParamId(int i) override;
    // The points' rectangle, and the width and height between the outermost points.
    void UpdateBoundingRect() override;

    // Relative units, computed when they are not.
    float Width();
    float Height();
    // |Σ y_c·(x_c-1 − x_c+1)| / 2 over the points taken cyclically; 0 for fewer than two.
    float PolygonArea() const;

    // The label's place: centred on point 0 below it for a text position other than 0, else
    // centred just above bounds smaller than the label, or centred inside them.
    static QRect LabelRect(QPoint p0, const WinRect& bounds, QSize extent, int textPosition);

protected:
    static constexpr float kNotComputed = -1.0f;
    static constexpr int kPerimeter = 4;
    static constexpr int kArea = 5;
    static constexpr int kWidth = 9;
    static constexpr int kHeight = 10;

    void DrawLabel(QPainter& dc);

    float width_ = 0;
    float height_ = 0;
};
