// The splash window offscreen: showing, raising, its frame colours and its time-out.
#include "app/image/BitmapResource.h"
#include "app/shell/SplashScreen.h"
#include "tests/app/shell/QtWidgetApp.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SplashScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtWidgetApp();
        InstallProgramBitmapLookup();
    }
    void TearDown() override
    {
        splash.Close();
        QCoreApplication::processEvents();
        SetBitmapLookup({});
    }
    SplashScreen& splash = SplashScreen::GetInstance();
};

TEST_F(SplashScreenTest, ZeroTimeoutShowsNothing)
{
    EXPECT_FALSE(splash.Show(0));
    EXPECT_EQ(splash.GetWindow(), nullptr);
    EXPECT_EQ(splash.GetTimeout(), 0);
}

TEST_F(SplashScreenTest, ShownWindowIsRaisedAgainAndCarriesTheEngravedFrame)
{
    ASSERT_TRUE(splash.Show(10000));
    QWidget* window = splash.GetWindow();
    ASSERT_NE(window, nullptr);
    ResourceBitmap bitmap;
    ASSERT_TRUE(LoadResourceBitmap(SplashScreen::kBitmapId, nullptr, bitmap));
    EXPECT_EQ(window->size(), QSize(bitmap.width + 8, bitmap.height + 8));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.Show(10000));
    EXPECT_EQ(splash.GetWindow(), window) << "a second Show only raises it";

    const QImage image = window->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 255, 255));
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 80, 80));
    EXPECT_EQ(QColor(image.pixel(image.width() - 1, image.height() - 1)), QColor(0, 80, 80));

    splash.SetText({7, "step"});
    EXPECT_EQ(splash.Text().number, 7);
    splash.Close();
    EXPECT_EQ(splash.GetWindow(), nullptr);
}

TEST_F(SplashScreenTest, TimeoutClosesItAndShowWorksAgain)
{
    ASSERT_TRUE(splash.Show(50));
    splash.Wait(60000);
    EXPECT_EQ(splash.GetWindow(), nullptr) << "the splash's own time-out closed it";
    EXPECT_TRUE(splash.Show(10000));
    EXPECT_NE(splash.GetWindow(), nullptr);
}

TEST_F(SplashScreenTest, MissingBitmapLeavesItReadyToShowAgain)
{
    SetBitmapLookup({});
    EXPECT_FALSE(splash.Show(1000));
    EXPECT_EQ(splash.GetWindow(), nullptr);
    InstallProgramBitmapLookup();
    EXPECT_TRUE(splash.Show(1000));
}

} // namespace
