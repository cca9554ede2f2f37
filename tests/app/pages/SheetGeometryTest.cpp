// The font and fit arithmetic of the sheet with given metrics.
#include "app/pages/SheetGeometry.h"

#include <gtest/gtest.h>

namespace {

using SheetGeometry::FontScale;

TEST(SheetGeometryTest, HeightChangeTakesEachEighthByAShift)
{
    EXPECT_EQ(SheetGeometry::SheetHeightChange(16, 108), 18 + 10 + 87 - 108);
    // 9 * 13 / 8 = 14.6 and 5 * 13 / 8 = 8.1: both truncated before adding.
    EXPECT_EQ(SheetGeometry::SheetHeightChange(13, 100), 14 + 8 + 87 - 100);
}

TEST(SheetGeometryTest, FittedPageWidthMirrorsTheSlidersLeftMargin)
{
    EXPECT_EQ(SheetGeometry::FittedPageWidth(100, 110, 300), 210);
    EXPECT_EQ(SheetGeometry::FittedPageWidth(0, 10, 250), 260);
}

TEST(SheetGeometryTest, WindowWidthZeroScalesByAverageWidthsAndKeepsTheCentre)
{
    const FontScale scale{6, 7, 13, 15};
    const QRect outer(100, 50, 206, 136);
    const QRect scaled = SheetGeometry::ScaledWindow(outer, QSize(200, 130), scale, 0);
    // 200 * 7 / 6 = 233 and 130 * 15 / 13 = 150: integer multiply, then divide.
    EXPECT_EQ(scaled.size(), QSize(206 + 33, 136 + 20));
    EXPECT_EQ(scaled.topLeft(), QPoint(100 - 16, 50 - 10));
    const QRect given = SheetGeometry::ScaledWindow(outer, QSize(200, 130), scale, 260);
    EXPECT_EQ(given.width(), 206 + 60) << "a given width is the client width";
}

TEST(SheetGeometryTest, ChildEdgesScaleOneByOne)
{
    const FontScale scale{6, 9, 13, 26};
    // Left 5 -> 7, right 15 -> 22, top 3 -> 6, bottom 10 -> 20.
    EXPECT_EQ(SheetGeometry::ScaledChild(QRect(5, 3, 10, 7), scale), QRect(7, 6, 15, 14));
    const FontScale shrink{9, 6, 26, 13};
    EXPECT_EQ(SheetGeometry::ScaledChild(QRect(7, 6, 15, 14), shrink), QRect(4, 3, 10, 7));
}

} // namespace
