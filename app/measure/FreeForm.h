#pragma once

#include "app/measure/BasePolyForm.h"
#include "app/measure/FormCreation.h"

#include <memory>

class FormManager;

// A free-hand outline recorded while the pointer is dragged: a point is kept whenever the
// pointer is the minimum distance away from the last one; the release closes it. Its points
// cannot be moved, only the whole form.
// A file element must hold at least 2 points.
class FreeForm : public BasePolyForm, public DrawnKind<FreeForm, 2> {
public:
    static constexpr int kTool = 27;
    static constexpr const char* kTypeName = "free_form";
    // View pixels (horizontal plus vertical) between recorded points; the Measure page sets it.
    static int minPointDistance;

    FreeForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit FreeForm(FormManager& manager);

    int GetDialogId() override { return 950; }
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    // The first release closes the outline.
    void InvalidateRegions() override;
    void MovePoint(QPoint, QPoint, int) override {}
    void Draw(QPainter& dc, const QRegion* clip, bool selectMode) override;
    const QRegion* GetMarkerRegion(const QRegion*) override { return nullptr; }
    int HitTestPoint(QPoint) override { return -1; }
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    bool ReadOwnXml(const XmlNode& node) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawMarkers(QPainter&, const QRegion*) override {}
    void DrawShape(QPainter&, const QRegion*, bool, const QPen&) override {}
    void UpdateValue() override;

    double Perimeter() const { return perimeter_; }
    // Signed while recording, absolute once closed.
    double Area() const { return area_; }

private:
    double perimeter_ = 0;
    double area_ = 0;
    // The side being drawn and the closing side, and their area terms, while recording.
    float drawnSide_ = 0;
    float closingSide_ = 0;
    float drawnTerm_ = 0;
    float closingTerm_ = 0;
};
