#pragma once

#include "app/measure/FormEx.h"
#include "app/measure/FormCreation.h"

#include <memory>

class FormManager;

// A circle given by the two ends of a diameter; measures its radius ("RDS"), perimeter ("PRM")
// and area ("AR").
// A file element must hold at least 2 points.
class Circle : public FormEx, public DrawnKind<Circle, 2> {
public:
    static constexpr int kTool = 22;
    static constexpr const char* kTypeName = "circle";

    Circle(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit Circle(FormManager& manager);

    int GetDialogId() override { return 468; }
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    const QRegion* GetRegion(const QRegion* clip) override;
    int GetParamCount() override { return 3; }
    int GetParamId(int i) override;
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateValue() override;
    void UpdateBoundingRect() override;

    // Where the label of a form with a centre mark goes (drawn centred, its bottom on the
    // rectangle's bottom): above `anchor` for a text position other than 0, else across the
    // bounds just above the mark, or just below it when that would leave the view at the top.
    static QRect MarkLabelRect(QPoint anchor, const WinRect& bounds, const QRect& mark, int textHeight,
                               int textPosition, const WinRect& visible);
    // The 7 x 7 centre mark around `centre`.
    static QRect CentreMark(QPoint centre) { return QRect(centre.x() - 3, centre.y() - 3, 7, 7); }

private:
    float Radius();

    // Below -0.5: not computed.
    float radius_;
};
