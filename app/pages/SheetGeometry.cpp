#include "app/pages/SheetGeometry.h"

namespace SheetGeometry {

QRect ScaledWindow(const QRect& outer, const QSize& client, const FontScale& scale, int width)
{
    const int newWidth = width != 0 ? width : scale.X(client.width());
    const int newHeight = scale.Y(client.height());
    const int dx = newWidth - client.width();
    const int dy = newHeight - client.height();
    return QRect(outer.x() - dx / 2, outer.y() - dy / 2, outer.width() + dx, outer.height() + dy);
}

QRect ScaledChild(const QRect& rect, const FontScale& scale)
{
    const int left = scale.X(rect.x());
    const int top = scale.Y(rect.y());
    const int right = scale.X(rect.x() + rect.width());
    const int bottom = scale.Y(rect.y() + rect.height());
    return QRect(left, top, right - left, bottom - top);
}

int FittedPageWidth(int pageLeft, int sliderLeft, int sliderRight)
{
    return (sliderRight - pageLeft) + (sliderLeft - pageLeft);
}

int SheetHeightChange(int baseUnitY, int height67)
{
    return ((9 * baseUnitY) >> 3) + ((5 * baseUnitY) >> 3) + 87 - height67;
}

} // namespace SheetGeometry
