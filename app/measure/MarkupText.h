#pragma once

#include "app/measure/FormCreation.h"
#include "app/measure/Markup.h"

#include <QRect>

// A framed text box. Its text is kept in the result line (annotations have none of their own);
// the text area lies inside the frame by the margins, and the frame follows the text as it is
// drawn, so a box too small for one line grows to that line, keeping its bottom-left corner.
// Points 0 and 1 are opposite corners; point i XOR 2 shares the x of point i, point i XOR 3 its
// y. A file element must hold at least 2 points; the other two corners are made from them.
class MarkupText : public Markup, public MarkupTextIF, public DrawnKind<MarkupText, 2> {
public:
    static constexpr int kTool = 41;
    static constexpr const char* kTypeName = "markup_text";
    // Between the text area and the frame.
    static constexpr int kMarginX = 5;
    static constexpr int kMarginY = 2;

    // The prompt text, with an empty area at the click.
    MarkupText(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit MarkupText(FormManager& manager);

    // MarkupTextIF
    std::string GetText(std::string* out = nullptr) override;
    void SetText(const std::string& text) override;

    int GetDialogId() override { return 353; }
    void* QueryInterface(int id) override { return id == kTextInterface ? static_cast<MarkupTextIF*>(this) : nullptr; }
    void TrackPoint(QPointF imagePoint, QPoint viewPoint) override;
    void MovePoint(QPoint newPos, QPoint previous, int index) override;
    void MoveBy(QPoint newPos, QPoint previous) override;
    void UpdateRegions() override;
    const QRegion* GetRegion(const QRegion* clip) override;
    std::string GetDisplayName() override;
    bool ReadOwnXml(const XmlNode& node) override;
    bool WriteOwnXml(XmlWriteFile& file, int level) override;
    const char* GetTypeName() override { return kTypeName; }
    void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) override;
    void UpdateBoundingRect() override;

    // The rectangle the text is drawn in: the area above the anchor, or one line of the text's
    // size `line` when the area is narrower than 3 pixels or lower than the line.
    static QRect TextRect(QPoint anchor, QSize area, QSize line);
    QPoint Anchor() const { return {anchor_.x, anchor_.y}; }
    QSize Area() const { return area_; }

private:
    // The text area inside the bounding rectangle, its anchor at the area's bottom-left.
    void AreaFromFrame();

    FormPoint anchor_;
    QSize area_{0, 0};
};
