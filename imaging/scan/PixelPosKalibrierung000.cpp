/*
 * Corrects a scan grid's piezo positions from measured pixel errors and holds the helpers that the
 * derived models share. PiezoPosUpdate stores the caller's arrays through Borrow, corrects the
 * exposures one by one, then lets GrenzPruefung round and limit them. Neighbour steps are read
 * from measured, not from target, so one correction does not build on another.
 */
#include "imaging/scan/PixelPosKalibrierung000.h"

#include <cmath>

#include "imaging/scan/PiezoPxlPos.h"

namespace {

double Limited(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    // The half turns truncation into rounding for positive values: 12.5 becomes 13 and 12.4
    // becomes 12.
    double v = value + 0.5;
    if (v < low)
        v = low;
    if (v > high)
        v = high;
    // trunc keeps the whole-number step without an integer conversion that a huge limit would
    // overflow.
    return std::trunc(v);
}

} // namespace

// ok is only cleared here and not set, so a caller starts it at true and can pass one flag through
// several quotients.
double StepQuotient(double a, double b, bool& ok)
{
    if (b == 0.0) {
        ok = false;
        return 0.0;
    }
    return a / b;
}

PixelPosKalibrierung000::PixelPosKalibrierung000(double xMin_, double xMax_, double yMin_, double yMax_)
    : xMin(xMin_), xMax(xMax_), yMin(yMin_), yMax(yMax_)
{}

PixelPosKalibrierung000::~PixelPosKalibrierung000() = default;

bool PixelPosKalibrierung000::Borrow(int nx_, int ny_, PiezoPxlPos* measured_, PiezoPxlPos* target_)
{
    if (nx_ < 1 || ny_ < 1 || measured_ == nullptr || target_ == nullptr)
        return false;
    nx = nx_;
    ny = ny_;
    measured = measured_;
    target = target_;
    return true;
}

bool PixelPosKalibrierung000::FirstRowAlongY() const
{
    const PiezoPxlPos& first = target[0];
    const PiezoPxlPos& last = target[nx - 1];
    return std::fabs(last.pixelY - first.pixelY) > std::fabs(last.pixelX - first.pixelX);
}

int PixelPosKalibrierung000::PiezoPosUpdate(int nx_, int ny_, PiezoPxlPos* measured_, PiezoPxlPos* target_)
{
    // Every exposure needs a neighbour in its row and one in the next or previous row.
    if (nx_ < 2 || ny_ < 2 || !Borrow(nx_, ny_, measured_, target_))
        return 1;
    // Exposure 0 gets no correction; its target piezo position is only rounded and limited at the
    // end. The first row has no row above it, so it uses the one below.
    for (int k = 1; k < nx; ++k)
        UpdatePiezoPos(k, k - 1, nx + k);
    for (int r = 1; r < ny; ++r) {
        const int c = r * nx;
        damping = 50;
        UpdatePiezoPos(c, c + 1, c - nx);
        damping = 100;
        for (int k = c + 1; k < c + nx; ++k)
            UpdatePiezoPos(k, k - 1, k - nx);
    }
    GrenzPruefung();
    return 0;
}

int PixelPosKalibrierung000::UpdatePiezoPos(int index, int neighbour1, int neighbour2)
{
    const PiezoPxlPos& p0 = measured[index];
    const PiezoPxlPos& p1 = measured[neighbour1];
    const PiezoPxlPos& p2 = measured[neighbour2];
    PiezoPxlPos& t = target[index];
    const double dx1 = p1.pixelX - p0.pixelX;
    const double dy1 = p1.pixelY - p0.pixelY;
    const double dx2 = p2.pixelX - p0.pixelX;
    const double dy2 = p2.pixelY - p0.pixelY;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double ex = t.pixelX - p0.pixelX;
    const double ey = t.pixelY - p0.pixelY;
    double s = 0.0;
    double u = 0.0;
    // Cramer's rule: steps (10, 0) and (0, 10) with error (5, 2) give det 100, s 0.5 and u 0.2 at
    // damping 100, or 0.25 and 0.1 at damping 50.
    if (det != 0.0) {
        // The damping is a per-cent share of the correction, so it scales in real arithmetic.
        s = (dy2 * ex - dx2 * ey) / det * damping / 100.0;
        u = (dx1 * ey - dy1 * ex) / det * damping / 100.0;
    }
    t.piezoX = p0.piezoX + s * (p1.piezoX - p0.piezoX) + u * (p2.piezoX - p0.piezoX);
    t.piezoY = p0.piezoY + s * (p1.piezoY - p0.piezoY) + u * (p2.piezoY - p0.piezoY);
    return 0;
}

int PixelPosKalibrierung000::GrenzPruefung()
{
    for (int i = 0; i < nx * ny; ++i) {
        target[i].piezoX = Limited(target[i].piezoX, xMin, xMax);
        target[i].piezoY = Limited(target[i].piezoY, yMin, yMax);
    }
    return 0;
}
