/*
 * Checks a width before any field is changed, and turns the stored width and colour into a solid
 * Qt pen on request.
 */
#include "app/measure/PenEx.h"

PenEx PenEx::BuiltInDefault()
{
    PenEx pen;
    pen.Create(1, 0);
    return pen;
}

bool PenEx::Create(int width, COLORREF colour)
{
    if (width < 0 || width > kMaxWidth)
        return false;
    width_ = width;
    colour_ = colour;
    created_ = true;
    return true;
}

QPen PenEx::Pen() const
{
    // Width 0 draws one pixel wide, as 1 does.
    return QPen(ToQColor(colour_), width_ < 1 ? 1 : width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
