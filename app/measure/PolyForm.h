#pragma once

#include "app/measure/BasePolyForm.h"
#include "app/measure/FormCreation.h"

#include <memory>
#include <vector>

class FormManager;

// A polygon placed vertex by vertex (each release adds one, the right button completes it);
// its vertices can be moved, duplicated and deleted afterwards.
// A file element must hold at least one vertex.
class PolyForm : public BasePolyForm, public DrawnKind<PolyForm, 1> {
public:
    static constexpr int kTool = 26;
    static constexpr const char* kTypeName = "polygon";
    static constexpr int kPolygonMenu = 949;
    static constexpr int kDuplicatePoint = 943;
    static constexpr int kDeletePoint = 944;

    PolyForm(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit PolyForm(FormManager& manager);

    int GetDialogId() override { return 940; }
    // The last vertex follows the pointer.
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    // A release adds a vertex that follows the pointer from then on.
    void InvalidateRegions() override;
    // The right button completes the polygon.
    void InvalidateRegions2() override;
    void MovePoint(QPoint newPos, QPoint previous, int index) override;
    int GetContextMenuId() override { return kPolygonMenu; }
    // Grays the vertex commands without a hit vertex (deletion also for a single vertex).
    bool UpdateContextMenu(FormMenuIF& menu) override;
    // Duplicates or deletes the hit vertex.
    void OnContextCommand(int command) override;
    // Remembers the vertex hit for the vertex commands.
    int HitTestPoint(QPoint p) override;
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    bool ReadOwnXml(const XmlNode& node) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateValue() override;

    // Relative units, computed when they are not.
    float Perimeter();
    float Area();
    int HitVertex() const { return hitPoint_; }
    // One entry a vertex: the side to the next one (the last closes the polygon).
    const std::vector<float>& SideLengths() const { return sides_; }

private:
    // The sides at vertex i and the values that depend on them are computed again.
    void InvalidateSidesAt(std::size_t i);

    FormManager& manager_;
    int hitPoint_ = -1;
    float perimeter_ = 0;
    float area_ = 0;
    std::vector<float> sides_;
};
