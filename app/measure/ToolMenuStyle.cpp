#include "app/measure/ToolMenuStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionMenuItem>

namespace {

// Texts are drawn from at most this many characters.
constexpr int kTextLength = 64;

void PaintHighlight(QPainter& dc, const QRect& rect)
{
    dc.setPen(QColor(ToolMenuStyle::kHighlightPen));
    dc.setBrush(QColor(ToolMenuStyle::kHighlightFill));
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
}

ToolMenuStyle::Item ItemOf(const QStyleOptionMenuItem& option)
{
    ToolMenuStyle::Item item;
    item.separator = option.menuItemType == QStyleOptionMenuItem::Separator;
    // The accelerator part after a tab is not shown.
    item.text = option.text.section(QLatin1Char('\t'), 0, 0);
    item.icon = option.icon;
    item.selected = (option.state & QStyle::State_Selected) != 0;
    item.enabled = (option.state & QStyle::State_Enabled) != 0;
    item.checked = option.checked;
    return item;
}

} // namespace

ToolMenuStyle::ToolMenuStyle(QSize iconSize) : icon_(iconSize) {}

void ToolMenuStyle::PaintItem(QPainter& dc, const QRect& rect, const Item& item) const
{
    dc.save();
    const QPalette palette = QGuiApplication::palette();
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    const QColor grayText = palette.color(QPalette::Disabled, QPalette::WindowText);
    const QRect strip(rect.left(), rect.top(), icon_.width() + 6, rect.height());
    dc.fillRect(rect, Qt::white);
    if (item.separator) {
        dc.fillRect(strip, face);
        const int y = rect.top() + rect.height() / 2;
        dc.setPen(grayText);
        dc.drawLine(rect.left() + icon_.width() + 14, y, rect.right(), y);
        dc.restore();
        return;
    }
    const bool highlighted = item.selected && item.enabled;
    if (highlighted)
        PaintHighlight(dc, rect);
    else if (item.checked)
        PaintHighlight(dc, strip);
    else
        dc.fillRect(strip, face);
    if (!item.icon.isNull()) {
        if (!item.enabled)
            dc.setOpacity(0.5);
        const QPixmap icon = item.icon.pixmap(icon_);
        dc.drawPixmap(rect.left() + 3, rect.top() + (rect.height() - icon_.height()) / 2, icon);
        dc.setOpacity(1.0);
    }
    dc.setPen(item.enabled ? QColor(Qt::black) : grayText);
    dc.setFont(QGuiApplication::font());
    const QRect text(rect.left() + icon_.width() + 14, rect.top(), rect.width() - icon_.width() - 14, rect.height());
    dc.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                item.text.left(kTextLength));
    dc.restore();
}

QSize ToolMenuStyle::ItemSize(const Item& item, const QFontMetrics& metrics) const
{
    if (item.separator)
        return {icon_.width() + 14, 1};
    const QSize text = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, item.text.left(kTextLength));
    return {icon_.width() + 14 + text.width(), std::max(icon_.height() + 6, text.height())};
}

void ToolMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && menuItem) {
        PaintItem(*painter, menuItem->rect, ItemOf(*menuItem));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize ToolMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const
{
    const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuItem && menuItem)
        return ItemSize(ItemOf(*menuItem), QFontMetrics(QGuiApplication::font()));
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int ToolMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // The items fill the menu edge to edge.
    if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
