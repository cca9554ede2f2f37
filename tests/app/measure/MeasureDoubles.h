/*
 * Test doubles for the surroundings of the measurement overlay: the image window, a form
 * container, the Measure page, the result list, an XML filter and a simple form. They answer
 * queries from public fields that a test can set beforehand, and record calls in counters and
 * vectors that it reads afterwards. A few carry real behaviour because the code under test depends
 * on it, such as the switch of the active overlay and the geometry of the two-point form. The
 * image window registers itself globally while it lives, so it has to exist before code that looks
 * it up runs.
 */
#pragma once

#include "app/measure/FormContainerIF.h"
#include "app/measure/FormEx.h"
#include "app/measure/FormManager.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/FormMenuIF.h"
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
        // Makes this object the window that the overlay code finds. The destructor resets the
        // registration to null whoever holds it, so two of these must not overlap: the first to go
        // would unregister the other.
        SetOverlayWindow(this);
    }
    ~RecordingWindow() override { SetOverlayWindow(nullptr); }
    void RepaintOverlay() override { ++repaints; }
    OverlayGeometry Geometry() override { return geometry; }
    unsigned ColorMode() override { return colorMode; }
    int GetTool() override { return tool; }
    void SetTool(int next) override
    {
        // The tool being left is kept so that a test can check what a change came from; just one
        // step is remembered.
        previousTool = tool;
        tool = next;
    }
    // Every tool bar other than the measuring one gets the annotation tool.
    int SelectedTool(int toolBar) override { return toolBar == kMeasureCommand ? measureTool : annotationTool; }
    unsigned ModeBits() override { return modeBits; }
    // Touches the given bits and leaves the others: from 5, switching 4 off leaves 1, and
    // switching 2 on then gives 3.
    void SetModeBits(unsigned bits, bool on) override { modeBits = on ? modeBits | bits : modeBits & ~bits; }
    void SetActiveOverlay(OverlayObjectIF* next, bool) override
    {
        // Setting the same overlay again must do nothing, or it would be deactivated and activated
        // for no change.
        if (next == overlay)
            return;
        if (overlay)
            overlay->Activate(false);
        // Stored between the two calls, so that the old overlay is still the active one while it
        // is deactivated and the new one already is when its Activate runs.
        overlay = next;
        if (overlay)
            overlay->Activate(true);
        else if (tool != kNoTool)
            SetTool(kNoTool);
    }
    OverlayObjectIF* ActiveOverlay() override { return overlay; }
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
    OverlayObjectIF* overlay = nullptr;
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
    // The cache gets the container as its listener, so style changes come back through
    // OnStyleChanged and are logged there.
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
    // Counts the calls instead of setting a flag, so a test can tell one change from several;
    // ClearModified starts again at 0.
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
        // Both coordinates are divided by the reference width, y included, so that distances keep
        // their proportions. With a width of 1000 the image point (500, 250) is stored as (0.5,
        // 0.25).
        const float reference = static_cast<float>(GetReferenceWidth());
        const FormPoint start{viewPoint.x(), viewPoint.y(), static_cast<float>(imagePoint.x()) / reference,
                              static_cast<float>(imagePoint.y()) / reference};
        // Both ends start at the clicked point, giving length 0 until TrackPoint moves the last
        // one.
        form->points_ = {start, start};
        form->UpdateBoundingRect();
        return form;
    }
    // Puts a finished form in place without any mouse input. It needs at least two points, since
    // the bounding rectangle reads the first two.
    void SetRelativePoints(std::vector<FormPoint> points)
    {
        points_ = std::move(points);
        // The given points hold relative positions; their view coordinates are worked out here
        // first, because the bounding rectangle below is made from them.
        for (FormPoint& p : points_)
            ToView(p, View());
        flags_ |= kComplete;
        UpdateBoundingRect();
        // Comes before the result text so that the text is made from the new value.
        UpdateValue();
        UpdateResultText();
    }

    int GetDialogId() override { return 210; }
    void TrackPoint(QPointF, QPoint viewPoint) override { points_.back() = PointAt(viewPoint); }
    const QRegion* GetRegion(const QRegion* clip) override
    {
        // Built at the first call and kept until outline_ is emptied, so a later call with another
        // clip gets the same region. The returned pointer refers to the member and stays owned by
        // the form.
        if (!outline_)
            outline_ = MakeBandRegion(points_[0], points_[1], clip);
        return &*outline_;
    }
    int GetParamCount() override { return 1; }
    int GetParamId(int) override { return FormParamTable::kDistance; }
    bool GetParamValues(std::span<float> values) override
    {
        // The span must have room for one value, as GetParamCount announces. The distance is given
        // whatever the live parameter is, unlike in UpdateValue.
        values[0] = SideLength(0) * GetParamInfo()->factor;
        return true;
    }
    std::string GetDisplayName() override { return "Two points"; }
    int GetImageIndex() override { return 21; }
    const char* GetTypeName() override { return typeName; }
    bool WriteOwnXml(XmlWriteFile& file, int level) override
    {
        // Lets a test make the writing fail in the middle of a file and see how the caller deals
        // with it.
        return ownXmlFails ? false : FormEx::WriteOwnXml(file, level);
    }
    void DrawShape(QPainter& dc, const QRegion*, bool, const QPen&) override
    {
        dc.drawLine(points_[0].x, points_[0].y, points_[1].x, points_[1].y);
    }
    // Any live parameter other than the distance gives 0, since this kind measures nothing else.
    void UpdateValue() override { value_ = liveParam_ == FormParamTable::kDistance ? SideLength(0) : 0; }
    void UpdateBoundingRect() override
    {
        const auto [minX, maxX] = std::minmax(points_[0].x, points_[1].x);
        const auto [minY, maxY] = std::minmax(points_[0].y, points_[1].y);
        // The right and bottom edges lie one past the last pixel, so a level line still has height
        // 1. The points (10, 5) and (4, 8) give 4, 5, 11, 9.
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

// The Measure page as the overlay calls it: dialogs, modified and activation reports, and the
// menus it was asked to show, recorded.
class RecordingPage : public FormManagerGuiIF {
public:
    // Null is recorded too, as the request to close the dialog. The pointers are not owned and may
    // outlive their forms, so compare them but do not follow them later.
    void ShowFormDialog(FormPropertiesIF* properties) override { dialogs.push_back(properties); }
    void OnOverlayModified(bool modified) override { modifiedReports.push_back(modified); }
    void OnOverlayActivated(bool active) override { activations.push_back(active); }
    bool UpdateOverlayMenu(FormMenuIF&) override { return true; }
    void TrackContextMenu(int menuId, const FormMenuStates& states, QPoint) override
    {
        menus.push_back(menuId);
        menuStates.push_back(states);
    }

    // Set configWritten to false to play a page whose settings cannot be written.
    bool WriteConfig(XmlWriteFile&, int, int) override { return configWritten; }
    // Both ways of loading go into one list, so a test can check which was used and in what order.
    void LoadConfig(const XmlNode&, int) override { configLoads.push_back("file"); }
    void LoadDefaultConfig(int) override { configLoads.push_back("default"); }
    int ScaleBarFixing() override { return scaleBarFixing; }
    void SetScaleBarFixing(int fixing) override { scaleBarFixing = fixing; }

    int scaleBarFixing = 0;
    bool configWritten = true;
    std::vector<std::string> configLoads;
    std::vector<FormPropertiesIF*> dialogs;
    std::vector<bool> modifiedReports;
    std::vector<bool> activations;
    std::vector<int> menus;
    std::vector<FormMenuStates> menuStates;
};

// The result list: its rows by form, with the id and values they show.
class RecordingList : public MeasureWndIF {
public:
    struct Row {
        Form* form;
        int id;
        std::vector<float> values;
        bool selected;
    };
    void Show(bool on) override { visible = on; }
    bool IsVisible() override { return visible; }
    void AddItem(int id, Form* form, const std::string&, int, bool selected) override
    {
        // The values stay empty until SetItemValues is called for the row, which lets a test tell
        // a new row from a filled one.
        rows.push_back({form, id, {}, selected});
    }
    void DeleteAllItems() override { rows.clear(); }
    void SetItemText(int, Form*, int, const std::string&) override {}
    void SetItemValues(int, Form* form, std::span<const float> values) override
    {
        // Rows are found by their form, not by the id passed along, because SetItemId can change
        // the id. A form without a row is ignored.
        if (Row* row = Find(form))
            row->values.assign(values.begin(), values.end());
    }
    void SetItemId(int id, Form* form) override
    {
        if (Row* row = Find(form))
            row->id = id;
    }
    void SelectItem(int, Form* form, bool selected) override
    {
        if (Row* row = Find(form))
            row->selected = selected;
    }
    void SetOutIF(MeasureWndOutIF* to) override { out = to; }
    // Returns the first row of the form, or null if it has none. The pointer goes into the vector,
    // so it is no longer valid once a row is added or the list is cleared.
    Row* Find(Form* form)
    {
        for (Row& row : rows)
            if (row.form == form)
                return &row;
        return nullptr;
    }

    bool visible = false;
    std::vector<Row> rows;
    MeasureWndOutIF* out = nullptr;
};
