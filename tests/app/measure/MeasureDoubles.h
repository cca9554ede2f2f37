#pragma once

#include "app/measure/FormContainerIF.h"
#include "app/measure/FormEx.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/GdiObjectCnt.h"
#include "app/measure/OverlayWindow.h"
#include "platform/xml/XmlFilter.h"

#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The image window as the overlay sees it: an image of a set size shown whole at zoom 1, its
// tool and tool bars as set, and what the overlay asked of it recorded.
class RecordingWindow : public OverlayWindowIF {
public:
    RecordingWindow()
    {
        geometry.imageWidth = 1280;
        geometry.imageHeight = 1000;
        geometry.visibleWidth = 1280;
        geometry.visibleHeight = 1000;
        SetOverlayWindow(this);
    }
    ~RecordingWindow() override { SetOverlayWindow(nullptr); }
    void RepaintOverlay() override { ++repaints; }
    OverlayGeometry Geometry() override { return geometry; }
    unsigned ColorMode() override { return colorMode; }
    int GetTool() override { return tool; }
    void SetTool(int next) override
    {
        previousTool = tool;
        tool = next;
    }
    int SelectedTool(int toolBar) override { return toolBar == kMeasureCommand ? measureTool : annotationTool; }
    unsigned ModeBits() override { return modeBits; }
    void SendCommand(int command) override { commands.push_back(command); }
    void SetOverlayCursor(OverlayCursor shown) override { cursor = shown; }
    bool IsLive() override { return live; }
    void StopLive() override
    {
        live = false;
        ++liveStops;
    }
    void StartLive() override
    {
        live = true;
        ++liveStarts;
    }

    OverlayGeometry geometry;
    unsigned colorMode = 0;
    int tool = 0;
    int previousTool = 0;
    int measureTool = 21;
    int annotationTool = -1;
    unsigned modeBits = 0;
    std::vector<int> commands;
    OverlayCursor cursor = OverlayCursor::Arrow;
    bool live = false;
    int liveStops = 0;
    int liveStarts = 0;
    int repaints = 0;
};

// A container with a view of the whole image at zoom 1 and its own style cache.
class TestContainer : public FormContainerIF, public GdiObjectCntOutIF {
public:
    explicit TestContainer(float scale) : cache(this) { view.scale = scale; }
    void OnLButtonDown(QPointF, QPoint, unsigned) override {}
    void OnMouseMove(QPointF, QPoint) override {}
    void OnLButtonUp() override {}
    void OnContextMenu(QPoint) override {}
    void Draw(QPainter*) override {}
    void OnViewChanged() override {}
    void Activate(bool) override {}
    FormView* GetView() override { return &view; }
    GdiObjectCnt* GetGdiCache() override { return &cache; }
    void SetModified() override { ++modified; }
    void ClearModified() override { modified = 0; }
    void OnStyleChanged(int change) override { styleChanges.push_back(change); }

    FormView view;
    GdiObjectCnt cache;
    int modified = 0;
    std::vector<int> styleChanges;
};

// A two-point kind that measures the distance of its points, as the overlay's kinds do.
class TwoPointForm : public FormEx {
public:
    using FormEx::FormEx;
    using FormEx::MakeBandRegion;

    static std::unique_ptr<TwoPointForm> CreateDrawn(FormContainerIF* container, const FormParamInfo* info, int id,
                                                     QPointF imagePoint, QPoint viewPoint)
    {
        auto form = std::make_unique<TwoPointForm>(container, info, id);
        const float reference = static_cast<float>(GetReferenceWidth());
        const FormPoint start{viewPoint.x(), viewPoint.y(), static_cast<float>(imagePoint.x()) / reference,
                              static_cast<float>(imagePoint.y()) / reference};
        form->points_ = {start, start};
        form->UpdateBoundingRect();
        return form;
    }
    void SetRelativePoints(std::vector<FormPoint> points)
    {
        points_ = std::move(points);
        for (FormPoint& p : points_)
            ToView(p, View());
        flags_ |= kComplete;
        UpdateBoundingRect();
        UpdateValue();
        UpdateResultText();
    }

    int GetDialogId() override { return 210; }
    void TrackPoint(QPointF, QPoint viewPoint) override { points_.back() = PointAt(viewPoint); }
    const QRegion* GetRegion(const QRegion* clip) override
    {
        if (!outline_)
            outline_ = MakeBandRegion(points_[0], points_[1], clip);
        return &*outline_;
    }
    int GetParamCount() override { return 1; }
    int GetParamId(int) override { return FormParamTable::kDistance; }
    bool GetParamValues(std::span<float> values) override
    {
        values[0] = SideLength(0) * GetParamInfo()->factor;
        return true;
    }
    std::string GetDisplayName() override { return "Two points"; }
    int GetImageIndex() override { return 21; }
    const char* GetTypeName() override { return typeName; }
    bool WriteOwnXml(XmlWriteFile& file, int level) override
    {
        return ownXmlFails ? false : FormEx::WriteOwnXml(file, level);
    }
    void DrawShape(QPainter& dc, const QRegion*, bool, const QPen&) override
    {
        dc.drawLine(points_[0].x, points_[0].y, points_[1].x, points_[1].y);
    }
    void UpdateValue() override { value_ = liveParam_ == FormParamTable::kDistance ? SideLength(0) : 0; }
    void UpdateBoundingRect() override
    {
        const auto [minX, maxX] = std::minmax(points_[0].x, points_[1].x);
        const auto [minY, maxY] = std::minmax(points_[0].y, points_[1].y);
        bounds_ = {minX, minY, maxX + 1, maxY + 1};
    }

    const char* typeName = "line";
    bool ownXmlFails = false;
};

// The overlay reader's filter: the "info" blocks are for other programs.
class DropInfo : public XmlFilter {
public:
    bool AcceptElement(std::string_view name) override { return name != "info"; }
};
