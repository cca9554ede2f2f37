#pragma once

#include "MeasureDoubles.h"

#include "app/measure/FormManager.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/FormMenuIF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The Measure page as the overlay calls it: dialogs, modified and activation reports, and the
// menus it was asked to show, recorded.
class RecordingPage : public FormManagerGuiIF {
public:
    void ShowFormDialog(FormPropertiesIF* properties) override { dialogs.push_back(properties); }
    void OnOverlayModified(bool modified) override { modifiedReports.push_back(modified); }
    void OnOverlayActivated(bool active) override { activations.push_back(active); }
    bool UpdateOverlayMenu(FormMenuIF&) override { return true; }
    void TrackContextMenu(int menuId, const FormMenuStates& states, QPoint) override
    {
        menus.push_back(menuId);
        menuStates.push_back(states);
    }

    bool WriteConfig(XmlWriteFile&, int, int) override { return configWritten; }
    void LoadConfig(const XmlNode&, int) override { configLoads.push_back("file"); }
    void LoadDefaultConfig(int) override { configLoads.push_back("default"); }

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
        rows.push_back({form, id, {}, selected});
    }
    void DeleteAllItems() override { rows.clear(); }
    void SetItemText(int, Form*, int, const std::string&) override {}
    void SetItemValues(int, Form* form, std::span<const float> values) override
    {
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

// An overlay on a window showing a 1280 x 1000 image whole at zoom 1, so that image, window
// and view points coincide.
class ManagerTest : public testing::Test {
protected:
    // As at activation: lengths in image pixels.
    ManagerTest() { manager.OnViewChanged(); }

    // Draws a line with the shape tool from `a` to `b` and returns it.
    Form* DrawLine(QPoint a, QPoint b)
    {
        const int mode = manager.Flags() & FormManager::kSelectMode;
        if (mode)
            manager.StartShape();
        window.tool = OverlayWindowIF::kShapeTool;
        manager.OnLButtonDown(a, a, 0);
        manager.OnMouseMove(b, b);
        manager.OnLButtonUp();
        if (mode)
            manager.StartSelect();
        return manager.Forms().back().get();
    }
    void Click(QPoint p, unsigned keys = 0)
    {
        manager.OnLButtonDown(p, p, keys);
        manager.OnLButtonUp();
    }
    void Drag(QPoint from, QPoint to, unsigned keys = 0)
    {
        manager.OnLButtonDown(from, from, keys);
        manager.OnMouseMove(to, to);
        manager.OnLButtonUp();
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& form : manager.Forms())
            ids.push_back(form->GetId());
        return ids;
    }

    RecordingWindow window;
    GdiObjectCnt cache;
    RecordingPage page;
    RecordingList list;
    FormManager manager{&cache, &page, &list};
};
