/*
 * Holds the arithmetic on paired piezo and pixel positions: plain assignment, field-wise
 * difference and a proportional rescaling of the drive position.
 */
#include "imaging/scan/PiezoPxlPos.h"

PiezoPxlPos::PiezoPxlPos(double piezoX_, double piezoY_, double pixelX_, double pixelY_)
    : piezoX(piezoX_), piezoY(piezoY_), pixelX(pixelX_), pixelY(pixelY_)
{}

int PiezoPxlPos::Init(double piezoX_, double piezoY_, double pixelX_, double pixelY_)
{
    piezoX = piezoX_;
    piezoY = piezoY_;
    pixelX = pixelX_;
    pixelY = pixelY_;
    return 0;
}

int PiezoPxlPos::InitDifferenz(const PiezoPxlPos* a, const PiezoPxlPos* b)
{
    return Init(a->piezoX - b->piezoX, a->piezoY - b->piezoY, a->pixelX - b->pixelX, a->pixelY - b->pixelY);
}

int PiezoPxlPos::InitSumme(const PiezoPxlPos* a, const PiezoPxlPos* b)
{
    return InitDifferenz(a, b);
}

int PiezoPxlPos::UpdatePiezoPos(double mx, double my)
{
    // With pixelX 10, a measured mx of 8 and piezoX 40, the new piezoX is 1.25 × 40 = 50.
    piezoX = (pixelX / mx) * piezoX;
    piezoY = (pixelY / my) * piezoY;
    return 0;
}
