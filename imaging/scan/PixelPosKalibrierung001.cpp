/*
 * Corrects a scan row by row with separate x and y scales. Each row's end-to-end steps give its
 * own scales, and the step from its last exposure to the next row's first gives the transition
 * scales. Along the row the row's scale applies, across it the transition's; the next row's first
 * exposure uses the transition scales on both axes. GrenzPruefung rounds and limits the result
 * last.
 */
#include "imaging/scan/PixelPosKalibrierung001.h"

#include "imaging/scan/PiezoPxlPos.h"

namespace {

struct Scale {
    double value = 1.0;
    bool ok = true;
};

Scale StepScale(double piezoStep, double pixelStep)
{
    Scale scale;
    scale.value = StepQuotient(piezoStep, pixelStep, scale.ok);
    return scale;
}

// Moves the exposure's measured piezo position by its pixel error times the scales; with an
// unusable scale it keeps the measured position.
void Correct(const PiezoPxlPos& m, PiezoPxlPos& t, const Scale& x, const Scale& y)
{
    if (!x.ok || !y.ok) {
        t.piezoX = m.piezoX;
        t.piezoY = m.piezoY;
        return;
    }
    // A pixel error of 1.5 at a scale of 2 piezo units per pixel moves the drive by 3.
    t.piezoX = m.piezoX + (t.pixelX - m.pixelX) * x.value;
    t.piezoY = m.piezoY + (t.pixelY - m.pixelY) * y.value;
}

} // namespace

int PixelPosKalibrierung001::PiezoPosUpdate(int nx_, int ny_, PiezoPxlPos* measured_, PiezoPxlPos* target_)
{
    if (!Borrow(nx_, ny_, measured_, target_))
        return 1;
    const bool alongY = FirstRowAlongY();
    target[0].piezoX = measured[0].piezoX;
    target[0].piezoY = measured[0].piezoY;
    // A single row has no transition: its cross-axis scale is 1.
    Scale transX;
    Scale transY;
    for (int r = 0; r < ny; ++r) {
        const int s = r * nx;
        const int e = s + nx - 1;
        const PiezoPxlPos& ms = measured[s];
        const PiezoPxlPos& me = measured[e];
        const Scale rowX = StepScale(me.piezoX - ms.piezoX, me.pixelX - ms.pixelX);
        const Scale rowY = StepScale(me.piezoY - ms.piezoY, me.pixelY - ms.pixelY);
        const bool last = r == ny - 1;
        // The last row has no following row, so it reuses the transition scales of the row before
        // it.
        if (!last) {
            const PiezoPxlPos& mn = measured[s + nx];
            transX = StepScale(mn.piezoX - me.piezoX, mn.pixelX - me.pixelX);
            transY = StepScale(mn.piezoY - me.piezoY, mn.pixelY - me.pixelY);
        }
        const Scale& x = alongY ? transX : rowX;
        const Scale& y = alongY ? rowY : transY;
        for (int k = s + 1; k <= e; ++k)
            Correct(measured[k], target[k], x, y);
        if (!last)
            Correct(measured[s + nx], target[s + nx], transX, transY);
    }
    GrenzPruefung();
    return 0;
}
