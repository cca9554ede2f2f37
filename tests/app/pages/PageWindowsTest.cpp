// The Exposure, Color, Settings and Timelapse pages on Qt Widgets, offscreen, over the command processor:
// their controls hand notifications to the presenters and show what they answer.
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/util/C42EditDbl.h"
#include "app/util/C42EditInt.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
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
        makeSheet();
    }
    void makeSheet()
    {
        sheet.reset();
        sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        sheet->Create(host.get());
    }
    CPropertyCapture& showSettings()
    {
        sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(0));
        return sheet->capturePage;
    }
    static bool shown(CPropertyCapture& page, int id) { return page.DlgItem(id)->isVisibleTo(page.Window()); }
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

// A reload after a continuous auto-exposure step leaves a time being typed; any other reload,
// and one while the field is not active, shows the time read back.
TEST_F(PageWindowsTest, AnAutoExposureStepDoesNotOverwriteATimeBeingTyped)
{
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    CPropertyExposure& page = sheet->exposurePage;
    auto* edit = page.Item<C42EditDbl>(2071);
    ASSERT_NE(edit, nullptr);
    page.OnNewData();
    const QString shown = edit->text();
    edit->setFocus();
    ASSERT_TRUE(page.IsDlgItemActive(2071));
    const struct {
        intptr_t wParam;
        bool focused;
        bool reloads;
    } cases[] = {{kNewDataAutoExposureStep, true, false}, {0, true, true}, {kNewDataAutoExposureStep, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wParam << " " << c.focused);
        if (c.focused)
            edit->setFocus();
        else
            page.Item<QSlider>(2005)->setFocus();
        edit->setText("123");
        page.OnAppMessage(WM_NEW_DATA, c.wParam, 0);
        EXPECT_EQ(edit->text(), c.reloads ? shown : QString("123"));
    }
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

TEST_F(PageWindowsTest, SettingsPageHidesTheFileControlsAsTwainSource)
{
    for (bool twain : {false, true}) {
        SCOPED_TRACE(twain);
        cmdProc->twain = twain;
        makeSheet();
        CPropertyCapture& page = showSettings();
        ASSERT_NE(page.Window(), nullptr);
        for (int id : {2931, 2050, 2077, 2040, 2950, 2064, 2065})
            EXPECT_EQ(shown(page, id), !twain) << id;
        EXPECT_EQ(shown(page, 2048), twain);
        EXPECT_FALSE(shown(page, 4027)) << "no capture-done choice remembered";
    }
    EXPECT_EQ(sheet->capturePage.Item<QComboBox>(2077)->itemText(0), "BMP (8 bits per channel)");
}

TEST_F(PageWindowsTest, SettingsPageAppliesATypedNameWhenItsFieldLosesTheFocusOrOnCommit)
{
    cmdProc->project = "root";
    CPropertyCapture& page = showSettings();
    auto* name = page.Item<QComboBox>(2050);
    ASSERT_NE(name, nullptr);
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), "a b");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(name, &out);
    EXPECT_EQ(cmdProc->project, "root");
    EXPECT_EQ(name->currentText(), "root") << "the previous root comes back";
    EXPECT_EQ(prompts, std::vector<std::string>{"Invalid character in name specification"});

    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), "probe");
    EXPECT_EQ(cmdProc->project, "root") << "not on each keystroke";
    VykMsgHub::Send(VykMsgTarget(&page), WM_APPLY_EDIT, 0, 0);
    EXPECT_EQ(cmdProc->project, "probe");
    EXPECT_EQ(name->itemText(0), "probe");
}

TEST_F(PageWindowsTest, TimelapsePageTakesAValidatedFieldAndStartsWithItsFlagWord)
{
    cmdProc->GetPreferences().timeLapse = {10, 1000, 10000, 5000, 1000, 1, 0x200, 0};
    cmdProc->SetOptionalTabs(0x04, true);
    makeSheet();
    sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(7));
    CPropertyTimeLapse& page = sheet->timeLapsePage;
    ASSERT_NE(page.Window(), nullptr);
    auto* seconds = page.Item<C42EditInt>(2240);
    EXPECT_EQ(seconds->text(), "10") << "total time 10000 ms";
    seconds->setText("30");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(seconds, &out);
    EXPECT_EQ(cmdProc->GetPreferences().timeLapse[4], 3000) << "the count is fixed: the interval follows";
    EXPECT_EQ(page.Item<C42EditInt>(2237)->text(), "03");
    cmdProc->calls.clear();
    page.Item<QPushButton>(2231)->click();
    EXPECT_EQ(cmdProc->recordMode, 0x201u);
    EXPECT_TRUE(called("StartRecord"));
}

TEST_F(PageWindowsTest, FocusStackPageShowsItsSessionAndProgress)
{
    cmdProc->SetOptionalTabs(0x10, true);
    makeSheet();
    sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(8));
    CPropertyDeptaris& page = sheet->focusStackPage;
    ASSERT_NE(page.Window(), nullptr);
    EXPECT_EQ(page.Item<QLabel>(2182)->text(), "Please click 'Start'.");
    auto* colours = page.Item<QComboBox>(2374);
    ASSERT_EQ(colours->count(), 8);
    EXPECT_EQ(colours->itemText(3), "Red");
    EXPECT_EQ(colours->height(), sheet->exposurePage.Item<QComboBox>(2060)->height())
        << "closed, the box is one line high whatever height its open list has";
    colours->setCurrentIndex(3);
    emit colours->activated(3);
    EXPECT_EQ(cmdProc->GetPreferences().focusStackLabelColor, 3);
    EXPECT_TRUE(page.Item<QPushButton>(4095)->isEnabled());
    EXPECT_FALSE(page.Item<QPushButton>(4097)->isEnabled());

    ASSERT_TRUE(page.Presenter().StartSession());
    page.UpdateControls();
    EXPECT_FALSE(page.Item<QPushButton>(4095)->isEnabled());
    EXPECT_TRUE(page.Item<QPushButton>(4097)->isEnabled());
    EXPECT_EQ(page.Item<QLabel>(2182)->text(), "Ready... (Capture next image)");
    DeptarisSession::ProgressCallback(1, 2);
    EXPECT_EQ(page.Item<QProgressBar>(140)->value(), 50) << "set at once, without the event loop";

    page.Item<QPushButton>(4097)->click();
    EXPECT_EQ(page.State(), 0);
    EXPECT_TRUE(page.Item<QPushButton>(4095)->isEnabled());
}

} // namespace
