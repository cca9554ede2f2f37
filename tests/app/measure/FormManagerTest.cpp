#include "ManagerFixtures.h"

#include "app/measure/Calibration.h"

#include <QImage>
#include <QPainter>

namespace {

using Flag = FormManager::Flag;

TEST_F(ManagerTest, ANewManagerAndAGrabThatDoesNotMove)
{
    EXPECT_EQ(manager.Flags(), FormManager::kInitialFlags);
    list.visible = true;
    FormManager shown(&cache, &page, &list);
    EXPECT_EQ(shown.Flags(), FormManager::kInitialFlags | Flag::kListVisible);
    manager.OnShowList(false);

    Form* line = DrawLine({100, 100}, {300, 100});
    line->SetLiveParam(FormParamTable::kDistance);
    manager.StartSelect();
    EXPECT_EQ(window.tool, OverlayWindowIF::kSelectTool);
    const float value = line->Value();
    manager.OnLButtonDown({200, 100}, {200, 100}, 0);
    EXPECT_TRUE(manager.IsMouseCaptured());
    EXPECT_EQ(manager.Selection(), std::vector<Form*>{line});
    // Four pixels in each direction stay below the drag threshold, so the press counts as a click
    // and the line keeps its place.
    manager.OnMouseMove({204, 96}, {204, 96});
    manager.OnLButtonUp();
    EXPECT_FALSE(manager.IsMouseCaptured());
    EXPECT_EQ(line->Points()[0].x, 100);
    EXPECT_EQ(line->Points()[1].x, 300);
    EXPECT_EQ(line->Value(), value);

    manager.OnLButtonDown({200, 100}, {200, 100}, 0);
    // Ten pixels pass the threshold. Both ends move by the same amount, so the length, and with it
    // the value, stays.
    manager.OnMouseMove({210, 100}, {210, 100});
    manager.OnLButtonUp();
    EXPECT_EQ(line->Points()[0].x, 110) << "past the threshold the whole motion counts";
    EXPECT_EQ(line->Value(), value);
}

TEST_F(ManagerTest, DrawingALineCreatesSelectsAndReportsIt)
{
    list.visible = true;
    manager.OnShowList(true);
    window.tool = OverlayWindowIF::kShapeTool;
    // The press alone creates the form and makes it current and selected; the release then
    // completes it and clears the current form.
    manager.OnLButtonDown({10, 20}, {10, 20}, 0);
    ASSERT_EQ(manager.Forms().size(), 1u);
    Form* line = manager.Forms().front().get();
    EXPECT_EQ(manager.CurrentForm(), line);
    EXPECT_TRUE(manager.IsMouseCaptured());
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(manager.Flags() & (Flag::kShapesExist | Flag::kShapesShown | Flag::kModified),
              Flag::kShapesExist | Flag::kShapesShown | Flag::kModified);
    // From y 20 to 148 is 128 pixels, stored as 128 / 1280 = 0.1; the uncalibrated factor 1280
    // brings the list row back to 128.
    manager.OnMouseMove({10, 148}, {10, 148});
    manager.OnLButtonUp();
    EXPECT_TRUE(line->IsComplete());
    EXPECT_EQ(manager.CurrentForm(), nullptr);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].id, 1);
    ASSERT_EQ(list.rows[0].values.size(), 1u);
    EXPECT_FLOAT_EQ(list.rows[0].values[0], 128.0f) << "in image pixels without a calibration";
    EXPECT_EQ(page.dialogs.back(), line);

    window.measureTool = 99;
    manager.OnLButtonDown({50, 50}, {50, 50}, 0);
    EXPECT_EQ(manager.Forms().size(), 1u) << "an unknown tool draws nothing";
}

TEST_F(ManagerTest, WithoutAnImageNoFormIsCreated)
{
    // A width of 0 stands for no image, and relative coordinates cannot be formed from it, so the
    // press must not start anything.
    window.geometry.imageWidth = 0;
    window.tool = OverlayWindowIF::kShapeTool;
    manager.OnLButtonDown({10, 10}, {10, 10}, 0);
    manager.OnLButtonUp();
    EXPECT_TRUE(manager.Forms().empty());
    EXPECT_FALSE(manager.IsMouseCaptured());
}

TEST_F(ManagerTest, DeletingRenumbersAndLeavesTheModes)
{
    for (int i = 0; i < 5; ++i)
        DrawLine({100, 100 + 50 * i}, {400, 100 + 50 * i});
    manager.StartSelect();
    Click({250, 200});
    ASSERT_EQ(manager.Selection().size(), 1u);
    EXPECT_EQ(manager.Selection()[0]->GetId(), 3);
    manager.DeleteSelected();
    // Ids follow the position in the list, so removing the third line turns 4 and 5 into 3 and 4;
    // the lines left lie at y 100, 150, 250 and 300.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));

    Click({250, 100});
    Click({250, 300}, FormManager::kControlKey);
    ASSERT_EQ(manager.Selection().size(), 2u);
    manager.DeleteSelected();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(window.commands.empty());

    // With the measure mode bit set, removing the last form makes the manager send the window the
    // measure command once. The partial deletions above sent nothing.
    window.modeBits = OverlayWindowIF::kMeasureMode;
    manager.DeleteAll();
    EXPECT_TRUE(manager.Forms().empty());
    EXPECT_TRUE(manager.DrawingOrder().empty());
    EXPECT_EQ(manager.Flags() & Flag::kShapesExist, 0);
    EXPECT_EQ(window.commands, std::vector<int>{OverlayWindowIF::kMeasureCommand});
}

TEST_F(ManagerTest, RubberBandSelectsWhatLiesWhollyInside)
{
    Form* inside = DrawLine({100, 100}, {200, 150});
    Form* partly = DrawLine({150, 120}, {400, 120});
    Form* outside = DrawLine({600, 600}, {700, 700});
    manager.StartSelect();
    window.live = true;
    // The same rectangle, x 90 to 250 and y 90 to 200, is pulled from three different corners, so
    // the band must be normalised before the test for inside. The second line runs on to x 400 and
    // is not taken.
    const struct {
        QPoint from;
        QPoint to;
    } bands[] = {{{90, 90}, {250, 200}}, {{250, 200}, {90, 90}}, {{250, 90}, {90, 200}}};
    for (const auto& band : bands) {
        // A click on an empty spot clears the selection, so no pass can inherit the result of the
        // previous one.
        Click({900, 900});
        ASSERT_TRUE(manager.Selection().empty());
        manager.OnLButtonDown(band.from, band.from, 0);
        manager.OnMouseMove(band.to, band.to);
        EXPECT_FALSE(window.live) << "live view pauses for the band";
        EXPECT_TRUE(manager.IsMouseCaptured());
        manager.OnLButtonUp();
        EXPECT_TRUE(window.live);
        EXPECT_EQ(manager.Selection(), std::vector<Form*>{inside});
    }
    EXPECT_FALSE(partly->IsSelected());
    EXPECT_FALSE(outside->IsSelected());

    Click({650, 650}, FormManager::kControlKey);
    EXPECT_EQ(manager.Selection(), (std::vector<Form*>{inside, outside}));
    Click({650, 650}, FormManager::kControlKey);
    EXPECT_EQ(manager.Selection(), std::vector<Form*>{inside}) << "Ctrl + press on a selected form drops it";
    // The band spans x 140 to 410 and y 110 to 130 and holds the second line whole. The first
    // starts at x 100, outside the band, and stays selected because of the Ctrl key.
    Drag({410, 130}, {140, 110}, FormManager::kControlKey);
    EXPECT_EQ(manager.Selection(), (std::vector<Form*>{inside, partly})) << "Ctrl + band adds to the selection";
}

TEST_F(ManagerTest, DraggingAPointOfTheOnlySelectedLine)
{
    Form* line = DrawLine({100, 100}, {300, 100});
    line->SetLiveParam(FormParamTable::kDistance);
    manager.StartSelect();
    // The click makes the line the sole selection. Over its end point the cursor turns to a cross,
    // and a press there takes the point instead of the whole form.
    Click({200, 100});
    manager.OnMouseMove({300, 100}, {300, 100});
    EXPECT_EQ(window.cursor, OverlayCursor::Cross);
    Drag({300, 100}, {300, 200});
    EXPECT_EQ(line->Points()[1].y, 200);
    EXPECT_EQ(line->Points()[0].y, 100);
    // The end moves from (300, 100) to (300, 200), so the length becomes the root of 200 * 200 +
    // 100 * 100, 223.6 pixels or about 0.1747 of the image width.
    EXPECT_NEAR(line->Value(), std::sqrt(200.0f * 200 + 100 * 100) / 1280, 1e-6);
}

TEST_F(ManagerTest, CalibrationGivesTheFactorOfTheUnit)
{
    Form* line = DrawLine({0, 0}, {640, 0});
    line->SetLiveParam(FormParamTable::kDistance);
    Calibration calibration;
    calibration.Set(2000, "objective", 2, 1, -1);
    calibration.SetPixelLength(250);
    Unit unit;
    unit.Set("um", 0.25f);
    manager.SetCalibration(&calibration, &unit, 0);
    // The line covers half the image width, so its value 0.5 times the factor 64 gives 32 um.
    EXPECT_FLOAT_EQ(manager.ParamInfo().factor, 64.0f);
    EXPECT_EQ(line->ResultText(), "1: DST = 32 um");

    // A calibration with this pixel length is not accepted: the manager falls back to image
    // pixels, 0.5 * 1280 = 640.
    calibration.SetPixelLength(0.5f);
    manager.SetCalibration(&calibration, &unit, 0);
    EXPECT_FLOAT_EQ(manager.ParamInfo().factor, 1280.0f);
    EXPECT_EQ(manager.CurrentCalibration(), nullptr);
    EXPECT_EQ(line->ResultText(), "1: DST = 640 pxl");

    calibration.SetPixelLength(250);
    manager.SetCalibration(&calibration, nullptr, 0);
    EXPECT_EQ(manager.CurrentCalibration(), &calibration);
    manager.OnViewChanged();
    EXPECT_EQ(manager.CurrentCalibration(), nullptr) << "a calibration without a unit goes at a view change";
    EXPECT_EQ(line->ResultText(), "1: DST = 640 pxl");

    // Without an image the factor becomes 1 rather than the width of 0, which would turn results
    // into 0.
    window.geometry.imageWidth = 0;
    manager.SetCalibration(nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(manager.ParamInfo().factor, 1.0f);
}

TEST_F(ManagerTest, MenuGrayingFollowsOrderModesAndTools)
{
    EXPECT_FALSE(manager.SelectionMenuStates().IsEnabled(FormManager::kDeleteAll));
    // The drawing order starts at the back with the form drawn first, so that one cannot go
    // further to the background but can come forward.
    Form* bottom = DrawLine({100, 100}, {300, 100});
    Form* top = DrawLine({100, 300}, {300, 300});
    manager.StartSelect();
    manager.OnMouseMove({200, 100}, {200, 100});
    manager.OnContextMenu({200, 100});
    ASSERT_EQ(page.menus.back(), FormManager::kFormMenu);
    EXPECT_EQ(manager.Selection(), std::vector<Form*>{bottom});
    EXPECT_FALSE(page.menuStates.back().IsEnabled(FormManager::kToBackground));
    EXPECT_TRUE(page.menuStates.back().IsEnabled(FormManager::kToForeground));
    EXPECT_TRUE(page.menuStates.back().IsEnabled(FormManager::kDeleteAll));

    manager.ToForeground();
    EXPECT_EQ(manager.DrawingOrder(), (std::vector<Form*>{top, bottom}));
    manager.OnContextMenu({200, 100});
    EXPECT_TRUE(page.menuStates.back().IsEnabled(FormManager::kToBackground));
    EXPECT_FALSE(page.menuStates.back().IsEnabled(FormManager::kToForeground));

    // Off the forms the manager opens the creating menu instead. The new shape command stays gray
    // there until the window has the measure mode bit and StartShape has run below.
    manager.OnMouseMove({900, 900}, {900, 900});
    manager.OnContextMenu({900, 900});
    ASSERT_EQ(page.menus.back(), FormManager::kCreateFormMenu);
    EXPECT_TRUE(page.menuStates.back().IsChecked(FormManager::kSelectCommand));
    EXPECT_FALSE(page.menuStates.back().IsEnabled(FormManager::kNewShapeCommand));
    window.modeBits = OverlayWindowIF::kMeasureMode;
    manager.StartShape();
    manager.OnContextMenu({900, 900});
    EXPECT_FALSE(page.menuStates.back().IsChecked(FormManager::kSelectCommand));
    EXPECT_TRUE(page.menuStates.back().IsChecked(FormManager::kNewShapeCommand));
    EXPECT_TRUE(page.menuStates.back().IsEnabled(FormManager::kNewShapeCommand));
    EXPECT_FALSE(page.menuStates.back().IsEnabled(FormManager::kNewAnnotationCommand));
}

TEST_F(ManagerTest, HiddenListCatchesUpWhenShown)
{
    Form* first = DrawLine({100, 100}, {300, 100});
    Form* second = DrawLine({100, 300}, {300, 300});
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(manager.Flags() & Flag::kRowsValid, 0);
    list.visible = true;
    list.out->OnShowList(true);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_TRUE(list.rows[1].selected);
    // These two calls play the notifications a list sends when another row is picked: the old row
    // off, then the new one on.
    list.out->OnItemSelected(false, second);
    list.out->OnItemSelected(true, first);
    EXPECT_EQ(manager.Selection(), std::vector<Form*>{first});
    EXPECT_TRUE(list.rows[1].selected) << "the list's own choice is not echoed back";
    EXPECT_EQ(page.dialogs.back(), first);
}

TEST_F(ManagerTest, DrawPaintsShapesAndTheBandInXor)
{
    Form* line = DrawLine({10, 10}, {60, 10});
    line->SetPenColor(0x0000FF);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read or filled again.
        QPainter dc(&image);
        manager.Draw(&dc);
    }
    EXPECT_EQ(image.pixel(30, 10), qRgb(255, 0, 0));
    manager.SetShapeMode(false);
    image.fill(Qt::black);
    {
        QPainter dc(&image);
        manager.Draw(&dc);
    }
    EXPECT_EQ(image.pixel(30, 10), qRgb(0, 0, 0)) << "hidden shapes are not drawn";

    manager.StartSelect();
    // The press lies 30 pixels below the line on an empty spot, so it opens a band, which is drawn
    // although the shapes are still hidden.
    manager.OnLButtonDown({20, 40}, {20, 40}, 0);
    manager.OnMouseMove({80, 90}, {80, 90});
    image.fill(Qt::black);
    {
        QPainter dc(&image);
        manager.Draw(&dc);
    }
    EXPECT_EQ(image.pixel(20, 40), qRgb(255, 255, 255)) << "the band's first dot, XOR on black";
    manager.OnLButtonUp();
}

} // namespace
