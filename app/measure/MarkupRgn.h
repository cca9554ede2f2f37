#pragma once

#include "app/measure/FormCreation.h"
#include "app/measure/Markup.h"

// The region annotations: kinds without geometry. A click makes one; it is complete at the
// release, draws nothing, cannot be hit and is written with an empty markers list.
class MarkupRgn : public Markup {
public:
    explicit MarkupRgn(FormManager& manager) : Markup(manager, kRegionAnnotation) {}

    int GetDialogId() override { return 0; }
    void TrackPoint(QPointF, QPoint) override {}
    const QRegion* GetRegion(const QRegion*) override { return nullptr; }
    void DrawShape(QPainter&, const QRegion*, bool, const QPen&) override {}
    void UpdateBoundingRect() override {}
};

class MarkupRgnElliptic : public MarkupRgn, public DrawnKind<MarkupRgnElliptic, 0> {
public:
    static constexpr int kTool = 38;
    static constexpr const char* kTypeName = "markup_elliptic";

    MarkupRgnElliptic(FormManager& manager, int id, QPointF, QPoint) : MarkupRgn(manager) { id_ = id; }
    explicit MarkupRgnElliptic(FormManager& manager) : MarkupRgn(manager) {}

    std::string GetDisplayName() override;
    const char* GetTypeName() override { return kTypeName; }
};

class MarkupRgnPoly : public MarkupRgn, public DrawnKind<MarkupRgnPoly, 0> {
public:
    static constexpr int kTool = 39;
    static constexpr const char* kTypeName = "markup_poly";

    MarkupRgnPoly(FormManager& manager, int id, QPointF, QPoint) : MarkupRgn(manager) { id_ = id; }
    explicit MarkupRgnPoly(FormManager& manager) : MarkupRgn(manager) {}

    std::string GetDisplayName() override;
    const char* GetTypeName() override { return kTypeName; }
};
