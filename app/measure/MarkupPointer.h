#pragma once

#include "app/measure/FormCreation.h"
#include "app/measure/Markup.h"

// A straight pointer from point 0 to point 1 with optional arrow heads at either end.
// A file element must hold at least 2 points.
class MarkupPointer : public Markup, public MarkupPointerIF, public DrawnKind<MarkupPointer, 2> {
public:
    static constexpr int kTool = 40;
    static constexpr const char* kTypeName = "markup_pointer";

    // A head at the end the pointer was drawn from.
    MarkupPointer(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit MarkupPointer(FormManager& manager);

    // MarkupPointerIF
    int GetArrows(int* out = nullptr) override;
    void SetArrows(int bits) override;

    int GetDialogId() override { return 354; }
    void* QueryInterface(int id) override
    {
        return id == kPointerInterface ? static_cast<MarkupPointerIF*>(this) : nullptr;
    }
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    const QRegion* GetRegion(const QRegion* clip) override;
    std::string GetDisplayName() override;
    // "pointer_mode": 0..3, else one head at the start. False for fewer than two points.
    bool ReadOwnXml(const XmlNode& node) override;
    bool WriteOwnXml(XmlWriteFile& file, int level) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateBoundingRect() override;

    // The two wing ends of a head at `tip` on a shaft from `tail`: 36 degrees off the shaft,
    // an eighth of its length.
    static void Wings(QPoint tip, QPoint tail, QPoint& left, QPoint& right);

private:
    int arrows_ = 0;
};
