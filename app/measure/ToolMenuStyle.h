#pragma once

#include <QProxyStyle>

// The look of the image window's tool menus (Forms and annotations): an icon strip in the
// button-face colour at the left, white behind the text, a blue highlight box around the
// selected item (or around the strip of a checked one), icons half-transparent when grayed.
class ToolMenuStyle : public QProxyStyle {
public:
    static constexpr QRgb kHighlightPen = qRgb(49, 106, 197);
    static constexpr QRgb kHighlightFill = qRgb(193, 210, 238);

    // Icons of `iconSize`, the tool bar's.
    explicit ToolMenuStyle(QSize iconSize);

    // One item as the menu draws it: a separator, or an item with its text and icon.
    struct Item {
        bool separator = false;
        QString text;
        QIcon icon;
        bool selected = false;
        bool enabled = true;
        bool checked = false;
    };
    void PaintItem(QPainter& dc, const QRect& rect, const Item& item) const;
    // The icon width + 14 + the text's width, the icon height + 6 (at least the text's
    // height); a separator 1 pixel high.
    QSize ItemSize(const Item& item, const QFontMetrics& metrics) const;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;

private:
    QSize icon_;
};
