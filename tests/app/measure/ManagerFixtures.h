#pragma once

#include "MeasureDoubles.h"

#include "app/measure/Calibration.h"
#include "app/measure/TextExtent.h"
#include "tests/platform/xml/XmlTestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The same with labels of a fixed size (6 pixels a character, 12 high) and, on demand, lengths
// in mm.
class LabelledManagerTest : public ManagerTest {
protected:
    LabelledManagerTest()
    {
        SetTextExtentFunction([](const QFont&, const std::string& text) {
            return QSize(static_cast<int>(text.size()) * 6, 12);
        });
    }
    ~LabelledManagerTest() override { SetTextExtentFunction({}); }

    // `factor` mm to the image width; angles in radians when `radians` is set.
    void Calibrate(FormManager& overlay, float factor, int radians = 0)
    {
        calibration.pixelLength = 1;
        calibration.imageWidth = 1;
        calibration.lengthInMm = factor;
        unit.name = "mm";
        unit.lengthInMm = 1;
        overlay.SetCalibration(&calibration, &unit, radians);
    }
    // The overlay written to a file that the schema accepts, and read back into an overlay of
    // the same image and calibration.
    std::unique_ptr<FormManager> SavedAndLoaded(const std::string& schema)
    {
        const std::string path = folder.File("image.tif.xml");
        EXPECT_TRUE(manager.SaveOverlay(path));
        EXPECT_TRUE(XmllintAccepts(path, schema));
        auto loaded = std::make_unique<FormManager>(&cache, &loadPage, nullptr);
        loaded->OnViewChanged();
        if (manager.CurrentCalibration())
            loaded->SetCalibration(&calibration, &unit, 0);
        EXPECT_TRUE(loaded->LoadOverlay(path, schema));
        return loaded;
    }

    Calibration calibration;
    Unit unit;
    XmlTempFolder folder;
    RecordingPage loadPage;
};
