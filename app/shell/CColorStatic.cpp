#include "app/shell/CColorStatic.h"

#include "app/shell/ResourceImage.h"

#include <QPainter>

QColor ColorFromRef(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CColorStatic::CColorStatic(QWidget* parent) : QWidget(parent), brush_(ColorFromRef(kInitialColour)) {}

void CColorStatic::SetColor(std::uint32_t colour)
{
    colour_ = colour;
    brush_ = QBrush(ColorFromRef(colour));
    update();
}

void CColorStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (colour_ != 0) {
        painter.fillRect(rect(), brush_);
        return;
    }
    const QPixmap bitmap = ResourcePixmap(kNoColourBitmap);
    if (!bitmap.isNull())
        painter.drawPixmap(rect(), bitmap);
}
