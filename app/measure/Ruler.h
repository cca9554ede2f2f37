#pragma once

#include "app/measure/FormEx.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/RulerIF.h"

#include <climits>
#include <memory>
#include <vector>

class FormManager;

// The scale bar of an overlay: a horizontal bar of a round length in the current unit with
// equally spaced ticks, an optional frame of alternately filled segments and its length above
// it. The scale mode makes it (never the mouse); its ends, its height handle (point 2) or the
// whole bar can be dragged. Id 0, no table parameter: its value is the bar's relative length.
class Ruler : public FormEx, public RulerIF {
public:
    static constexpr const char* kTypeName = "ruler";
    // The shortest bar a drag of an end leaves, and the least height, in view pixels.
    static constexpr int kMinDragLength = 7;
    static constexpr int kMinHeight = 3;
    static constexpr int kMaxTicks = 19;

    // A bar of a round length ending at 90 % of the visible width, 90 % down.
    static std::unique_ptr<Form> CreateNew(FormManager& manager);
    // None when the element cannot be read or holds fewer than three points.
    static std::unique_ptr<Form> CreateFromXml(const XmlNode& element, FormManager& manager);

    explicit Ruler(FormManager& manager);

    // RulerIF
    float GetLength() override;
    // Centred on the height handle; ignored for lengths of 0 or less and without a factor.
    void SetLength(float length) override;
    int GetTickCount() override { return static_cast<int>(ticks_.size()); }
    void SetTickCount(int count) override;
    int GetFrame() override { return frame_; }
    void SetFrame(int frame) override;
    int GetFixing() override { return fixing_; }
    // Also becomes the fixing of the bars made next.
    void SetFixing(int fixing) override;
    std::string GetUnitName() override;
    void SetOutIF(RulerOutIF* out) override { out_ = out; }

    int GetDialogId() override { return 211; }
    void* QueryInterface(int id) override { return id == kRulerInterface ? static_cast<RulerIF*>(this) : nullptr; }
    void TrackPoint(QPointF, QPoint) override {}
    void InvalidateRegions() override {}
    // Drags an end (never nearer than kMinDragLength to the other) or the height handle; the
    // drag's anchor follows the pointer while the point is held at its limit.
    void MovePoint(QPoint newPos, QPoint previous, int index) override;
    void MoveBy(QPoint newPos, QPoint previous) override;
    // Also ends a drag and tells the dialog the length.
    void FreeRegions() override;
    // The bar's length follows the zoom, its height stays in view pixels.
    void UpdateRegions() override;
    void RefreshResult() override;
    const QRegion* GetRegion(const QRegion* clip) override;
    void SetId(int) override {}
    int GetParamCount() override { return 0; }
    int GetParamId(int) override { return FormParamTable::kNone; }
    bool GetParamValues(std::span<float>) override { return false; }
    std::string GetDisplayName() override { return {}; }
    int GetImageIndex() override { return -1; }
    bool ReadOwnXml(const XmlNode& node) override;
    bool WriteOwnXml(XmlWriteFile& file, int level) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateValue() override;
    void UpdateBoundingRect() override;
    // The length ("%.4G unit", or whole pixels "n pxl" without a unit); empty without a live
    // parameter.
    void UpdateResultText() override;

    // View x of the inner ticks.
    const std::vector<int>& Ticks() const { return ticks_; }

private:
    void Place();
    void PlaceTicks();
    // The height handle midway between the ends.
    void CentreHandle();
    int ViewX(float xRel) const;

    FormManager& manager_;
    std::vector<int> ticks_;
    int frame_ = 1;
    int fixing_ = 0;
    // The pointer's accumulated coordinate during a drag of an end or the handle.
    int anchor_ = INT_MAX;
    RulerOutIF* out_ = nullptr;
};
