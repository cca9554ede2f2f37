#pragma once

#include <QRect>
#include <QSize>

// The arithmetic of the sheet's fonts and size, apart from any window: rescaling a window and
// its children to a new font, and fitting the sheet to the Exposure page. Edges are
// exclusive on the right and bottom, as window rectangles are.
namespace SheetGeometry {

// The ratio of two fonts: average character widths and line heights (text height plus
// leading), each at least 1.
struct FontScale {
    int oldAverage = 1;
    int newAverage = 1;
    int oldLine = 1;
    int newLine = 1;

    // Integer multiply, then divide.
    int X(int value) const { return value * newAverage / oldAverage; }
    int Y(int value) const { return value * newLine / oldLine; }
};

// The new outer rectangle of a window whose client area has `client` size: the client width
// becomes `width` when it is not 0, else it is scaled by the average widths; the height is
// scaled by the line heights; the window keeps its centre.
QRect ScaledWindow(const QRect& outer, const QSize& client, const FontScale& scale, int width);
// A child's rectangle in its window's client coordinates, scaled edge by edge.
QRect ScaledChild(const QRect& rect, const FontScale& scale);

// The Exposure page's width that gives its slider the same margin on the right as on the left.
int FittedPageWidth(int pageLeft, int sliderLeft, int sliderRight);
// The sheet's height change: (9 Y) / 8 + (5 Y) / 8 + 87 - H, each eighth by a right shift, with Y
// the system's vertical dialog base unit and H the height in pixels of 67 of the sheet's
// vertical dialog units.
int SheetHeightChange(int baseUnitY, int height67);

} // namespace SheetGeometry
