// The Measure page and its result window on Qt Widgets, offscreen: the controls show the page's
// state and reach it, the result window toggles and copies its table.
#include "app/measure/CPropertyMeasure.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecordingOut : public MeasureWndOutIF {
public:
    void OnShowList(bool visible) override { shown.push_back(visible); }
    void OnItemSelected(bool, Form*) override {}
    std::vector<bool> shown;
};

TEST(MeasurePageWindowTest, ControlsShowThePageAndTheResultWindowToggles)
{
    auto parent = std::make_unique<QWidget>();
    CPropertyMeasure page;
    page.Create(parent.get());
    auto* calibrations = page.Item<QComboBox>(MeasurePageModel::kCalibrationCombo);
    ASSERT_NE(calibrations, nullptr);
    EXPECT_EQ(calibrations->count(), 1);
    EXPECT_EQ(calibrations->currentText(), "<In pixels>");
    EXPECT_EQ(page.Item<QComboBox>(MeasurePageModel::kAngleCombo)->currentText(), "Degree");
    EXPECT_FALSE(page.Item<QPushButton>(MeasurePageModel::kDeleteButton)->isEnabled());
    EXPECT_FALSE(page.Item<QPushButton>(MeasurePageModel::kPresetButton)->isEnabled());
    EXPECT_TRUE(page.Item<QPushButton>(MeasurePageModel::kMergeButton)->isVisibleTo(page.Window()));
    EXPECT_FALSE(page.Item<QCheckBox>(MeasurePageModel::kMergeCheck)->isVisibleTo(page.Window()));
    EXPECT_EQ(page.Item<QPushButton>(MeasurePageModel::kMergeButton)->text(), "Merge overlay with image");

    // Choosing an angle unit is a change of the preset.
    page.Item<QComboBox>(MeasurePageModel::kAngleCombo)->activated(1);
    EXPECT_EQ(page.Model().Angles().Selected(), 1);
    EXPECT_TRUE(page.Item<QPushButton>(MeasurePageModel::kPresetButton)->isEnabled());

    RecordingOut out;
    page.measureWindow.out = &out;
    page.OnCommand(226);
    ASSERT_NE(page.measureWindow.Dialog(), nullptr);
    EXPECT_TRUE(page.measureWindow.Dialog()->isVisible());
    auto* table = page.measureWindow.Dialog()->findChild<QTableWidget*>("425");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 10);
    EXPECT_EQ(table->horizontalHeaderItem(9)->text(), "Value 4");
    page.measureWindow.Dialog()->close();
    EXPECT_FALSE(page.measureWindow.Dialog()->isVisible());
    page.OnCommand(226);
    EXPECT_EQ(out.shown, (std::vector<bool>{true, false, true}));

    page.measureWindow.list.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "ID\tType\tParam. 1\tValue 1\tParam. 2\tValue 2\tParam. 3\tValue 3\tParam. 4\tValue 4\t\r\n");
    page.measureWindow.out = nullptr;
}

} // namespace
