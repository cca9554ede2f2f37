// The control panel's sheet on Qt Widgets, offscreen: its tabs, the refused tab change, the
// page windows, the fit to the Exposure page and the dialog-font rescaling.
#include "app/pages/CPropertyFunc.h"
#include "app/pages/DialogFont.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PropertySheetWindowTest : public ::testing::Test {
protected:
    void make(unsigned flags)
    {
        sheet.AddPages(flags);
        sheet.Create(host.get());
        tabs = sheet.TabControl();
        ASSERT_NE(tabs, nullptr);
    }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    CPropertyFunc sheet;
    QTabWidget* tabs = nullptr;
};

TEST_F(PropertySheetWindowTest, EveryOptionalTabInItsPlaceWithExposureActive)
{
    make(0x3F);
    EXPECT_EQ(tabs->objectName(), "tab120");
    const QStringList expected{"Settings", "Exposure", "Tools", "Color", "Fluorescence", "Measure", "Timelapse",
                               "Deptaris", "Text Stamp"};
    QStringList titles;
    for (int tab = 0; tab < tabs->count(); ++tab)
        titles << tabs->tabText(tab);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_NE(sheet.exposurePage.Window(), nullptr);
    EXPECT_EQ(sheet.colorPage.Window(), nullptr) << "made when its tab is first shown";
    EXPECT_FALSE(sheet.colorPage.IsMsgWindow());

    host->show();
    tabs->setCurrentIndex(3);
    EXPECT_EQ(sheet.ActiveTab(), 3);
    ASSERT_NE(sheet.colorPage.Window(), nullptr);
    EXPECT_TRUE(sheet.colorPage.Window()->isVisible()) << "made inside a shown sheet";
    EXPECT_TRUE(sheet.colorPage.IsMsgWindow());
    EXPECT_EQ(sheet.colorPage.Window()->parentWidget(), tabs->widget(3));
}

TEST_F(PropertySheetWindowTest, RefusedTabChangeKeepsTheFramesPage)
{
    make(0);
    int asked = -1;
    sheet.showPage = [&](int page) {
        asked = page;
        return 1;
    };
    tabs->setCurrentIndex(0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(sheet.ActiveTab(), 1);
    EXPECT_EQ(sheet.capturePage.Window(), nullptr);

    sheet.showPage = [](int) { return 3; };
    tabs->setCurrentIndex(2);
    EXPECT_EQ(tabs->currentIndex(), 2) << "an answer no tab holds leaves the selection";
}

TEST_F(PropertySheetWindowTest, FitGivesTheExposureSliderEqualMarginsAndStoresTheWidth)
{
    make(0);
    QWidget* page = sheet.exposurePage.Window();
    ASSERT_NE(page, nullptr);
    auto* slider = sheet.exposurePage.Item<QSlider>(2004);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(page->width() - (slider->x() + slider->width()), slider->x());
    EXPECT_EQ(sheet.width, sheet.Window()->width());
    const int margin = page->mapTo(sheet.Window(), QPoint(0, 0)).x();
    EXPECT_EQ(sheet.width, page->width() + 2 * margin);
    EXPECT_EQ(tabs->width(), sheet.width);
    EXPECT_EQ(tabs->height(), sheet.Window()->height());
    ASSERT_NE(sheet.PageFont(), nullptr);
    EXPECT_EQ(page->font(), *sheet.PageFont());
}

TEST_F(PropertySheetWindowTest, EnableAllSwitchesEveryDirectChild)
{
    make(0);
    sheet.SetActivePage(0);
    QWidget* page = sheet.capturePage.Window();
    ASSERT_NE(page, nullptr);
    const QList<QComboBox*> lists = page->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(lists.size(), 6);
    sheet.capturePage.EnableAll(false);
    for (QComboBox* list : lists)
        EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(page->isEnabled()) << "the page itself stays enabled";
    sheet.capturePage.EnableAll(true);
    for (QComboBox* list : lists)
        EXPECT_TRUE(list->isEnabled());
}

TEST(DialogFontTest, ScalesTheWindowAroundItsCentreAndCombosByTheirDroppedHeight)
{
    QWidget window;
    QFont small = window.font();
    small.setPointSize(8);
    window.setFont(small);
    window.setGeometry(100, 100, 200, 150);
    auto* button = new QPushButton(&window);
    button->setGeometry(10, 20, 60, 24);
    auto* combo = new QComboBox(&window);
    combo->setGeometry(10, 60, 80, combo->sizeHint().height());
    SetDroppedHeight(combo, 100);
    const int comboHeight = combo->height();

    QFont large = small;
    large.setPointSize(16);
    const QFontMetrics oldMetrics(small), newMetrics(large);
    const int oldLine = oldMetrics.height() + oldMetrics.leading();
    const int newLine = newMetrics.height() + newMetrics.leading();
    const int oldAverage = oldMetrics.averageCharWidth();
    const int newAverage = newMetrics.averageCharWidth();
    ApplyDialogFont(&window, large, 0);

    const QPoint centre(100 + 100, 100 + 75);
    EXPECT_EQ(window.width(), 200 * newAverage / oldAverage);
    EXPECT_EQ(window.height(), 150 * newLine / oldLine);
    EXPECT_LE(std::abs(window.geometry().center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(window.geometry().center().y() - centre.y()), 1);
    EXPECT_EQ(window.font(), large);
    EXPECT_EQ(button->font(), large);
    EXPECT_EQ(button->geometry(), QRect(10 * newAverage / oldAverage, 20 * newLine / oldLine,
                                        70 * newAverage / oldAverage - 10 * newAverage / oldAverage,
                                        44 * newLine / oldLine - 20 * newLine / oldLine));
    EXPECT_EQ(DroppedHeight(combo), 160 * newLine / oldLine - 60 * newLine / oldLine);
    EXPECT_EQ(combo->height(), comboHeight) << "the box itself shows one line";
    EXPECT_EQ(combo->y(), 60 * newLine / oldLine);

    ApplyDialogFont(&window, small, 260);
    EXPECT_EQ(window.width(), 260) << "a given width is the client width";
}

} // namespace
