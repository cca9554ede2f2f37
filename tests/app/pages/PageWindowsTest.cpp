// The Exposure and Color pages on Qt Widgets, offscreen, over the command processor: their
// controls hand notifications to the presenters and show what they answer.
#include "app/pages/CPropertyFunc.h"
#include "app/util/C42EditDbl.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace {

class PageWindowsTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        cmdProc->SetOptionalTabs(0x08, true);
        sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        sheet->Create(host.get());
    }
    void TearDown() override
    {
        sheet.reset();
        PagePresenterFixture::TearDown();
    }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::unique_ptr<CPropertyFunc> sheet;
};

TEST_F(PageWindowsTest, ExposurePageAppliesTypedTimesAndSlidersAtTheEndOfAMove)
{
    camCtrl->camType = 13;
    sheet->exposurePage.OnNewData();
    auto* edit = sheet->exposurePage.Item<C42EditDbl>(2071);
    ASSERT_NE(edit, nullptr);
    edit->setText("20000");
    sheet->exposurePage.OnKillFocusExposureEdit();
    EXPECT_EQ(cmdProc->exposure, 1000) << "limited to the scale of type 13";

    auto* slider = sheet->exposurePage.Item<QSlider>(2004);
    ASSERT_EQ(slider->maximum(), 40);
    // Without a camera the page reads an exposure of 0 back, so the slider stands at 0.
    const int from = slider->value();
    slider->triggerAction(QSlider::SliderPageStepAdd);
    EXPECT_DOUBLE_EQ(cmdProc->exposure, ExposureScale::TimeOf(from + 5, true, ExposureScale::ModeOf(13), camCtrl->minimum))
        << "a page step is an end of track";
    EXPECT_EQ(sheet->exposurePage.Item<QLabel>(2053)->text(), "5");
    EXPECT_EQ(sheet->exposurePage.Item<QComboBox>(2060)->itemText(7), "White");
    EXPECT_FALSE(sheet->exposurePage.Item<QCheckBox>(2313)->isVisibleTo(sheet->exposurePage.Window()))
        << "hidden for type 13";
}

TEST_F(PageWindowsTest, ColorPageSnapsAPageStepAndAppliesIt)
{
    sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(2));
    ASSERT_NE(sheet->colorPage.Window(), nullptr);
    auto* brightness = sheet->colorPage.Item<QSlider>(2013);
    ASSERT_NE(brightness, nullptr);
    brightness->setValue(-5);
    cmdProc->calls.clear();
    brightness->triggerAction(QSlider::SliderPageStepAdd);
    EXPECT_EQ(brightness->value(), 0) << "-5 + 10 lands on 5 and snaps to 0";
    EXPECT_EQ(sheet->colorPage.Item<QLabel>(2011)->text(), "0");
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetDisplayParam(1,0.000000)"});
    brightness->triggerAction(QSlider::SliderPageStepAdd);
    EXPECT_EQ(brightness->value(), 10);
    EXPECT_EQ(sheet->colorPage.Item<QLabel>(2011)->text(), "10");
}

} // namespace
