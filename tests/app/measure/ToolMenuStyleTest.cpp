/*
 * Paints single menu items into an image and compares chosen pixels with the palette and highlight
 * colours, then checks the item sizes and a real menu that uses the style. An item is drawn on its
 * own, without a menu, by handing its text, icon and state to the style.
 */
#include "app/measure/ToolMenuStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

constexpr QSize kIcon(16, 16);

QIcon RedIcon()
{
    QPixmap pixmap(kIcon);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// The image starts out black, so an area the style fails to paint differs from the white
// background. The height of 22 is also the least height of a text item.
QImage Render(const ToolMenuStyle::Item& item)
{
    QImage image(120, 22, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter dc(&image);
    ToolMenuStyle(kIcon).PaintItem(dc, image.rect(), item);
    return image;
}

TEST(ToolMenuStyleTest, ItemsShowTheStripTheHighlightBoxAndGrayedIcons)
{
    const QRgb face = QApplication::palette().color(QPalette::Active, QPalette::Button).rgb();
    const QRgb pen = ToolMenuStyle::kHighlightPen;
    const QRgb fill = ToolMenuStyle::kHighlightFill;
    const QRgb white = qRgb(255, 255, 255);
    // Pixels: the strip's corner, the item's frame at the right, behind the text, the icon.
    const struct {
        const char* name;
        bool selected, enabled, checked;
        QRgb strip, rightEdge, background, icon;
    } cases[] = {
        {"plain", false, true, false, face, white, white, qRgb(255, 0, 0)},
        {"selected", true, true, false, pen, pen, fill, qRgb(255, 0, 0)},
        {"checked", false, true, true, pen, white, white, qRgb(255, 0, 0)},
        // Half the red icon over the strip.
        {"grayed and selected", true, false, false, face, white, white,
         qRgb((255 + qRed(face)) / 2, qGreen(face) / 2, qBlue(face) / 2)},
    };
    for (const auto& c : cases) {
        const QImage image = Render({false, "&Line", RedIcon(), c.selected, c.enabled, c.checked});
        EXPECT_EQ(image.pixel(0, 0), c.strip) << c.name;
        EXPECT_EQ(image.pixel(119, 11), c.rightEdge) << c.name;
        EXPECT_EQ(image.pixel(110, 4), c.background) << c.name;
        // The icon starts 3 pixels from the left, and 8 more lead to the middle of its 16. A
        // tolerance of 1 allows for rounding when the grayed icon is blended.
        const QColor icon = image.pixelColor(3 + 8, 11);
        EXPECT_NEAR(icon.red(), qRed(c.icon), 1) << c.name;
        EXPECT_NEAR(icon.green(), qGreen(c.icon), 1) << c.name;
    }
    // The line is drawn at mid-height in the disabled text colour and starts beyond the strip,
    // which keeps its own colour at x = 0.
    const QImage separator = Render({true, "", QIcon(), false, true, false});
    EXPECT_EQ(separator.pixel(0, 11), face);
    EXPECT_EQ(separator.pixel(40, 11), QApplication::palette().color(QPalette::Disabled, QPalette::WindowText).rgb());
    EXPECT_EQ(separator.pixel(40, 3), white);
}

TEST(ToolMenuStyleTest, ItemSizeLeavesRoomForTheIconStrip)
{
    const ToolMenuStyle style(kIcon);
    const QFontMetrics metrics(QApplication::font());
    const QSize item = style.ItemSize({false, "&Ellipse", QIcon(), false, true, false}, metrics);
    // The text is measured with its mnemonic marker resolved, so the ampersand adds no width.
    EXPECT_EQ(item.width(), 16 + 14 + metrics.size(Qt::TextShowMnemonic, "&Ellipse").width());
    EXPECT_EQ(item.height(), std::max(22, metrics.height()));
    EXPECT_EQ(style.ItemSize({true, "", QIcon(), false, true, false}, metrics).height(), 1);

    // A menu drawn with the style: its first item is highlighted when active.
    QMenu menu;
    auto* style2 = new ToolMenuStyle(kIcon);
    // QWidget::setStyle does not take ownership, so the menu is made the style's parent to delete
    // it.
    style2->setParent(&menu);
    menu.setStyle(style2);
    QAction* line = menu.addAction(RedIcon(), "&Line");
    menu.addAction("&Circle");
    menu.setActiveAction(line);
    const QImage shot = menu.grab().toImage();
    const QRect first = menu.actionGeometry(line);
    // Two pixels in from the right edge lies inside the frame, where the fill shows.
    EXPECT_EQ(shot.pixel(first.right() - 2, first.center().y()), ToolMenuStyle::kHighlightFill) << "the selected item's box";
}

} // namespace
