/*
 * Spreads each row's length and tilt error over its exposures, building on positions already
 * corrected: a row is placed from its own target start, and the next row's start from this row's
 * target end. Rows must therefore be handled in order, and the rounding in GrenzPruefung has to
 * wait until the last one is done. Where a needed step is zero, the affected exposures keep their
 * measured piezo position.
 */
#include "imaging/scan/PixelPosKalibrierung002.h"

#include "imaging/scan/PiezoPxlPos.h"

int PixelPosKalibrierung002::PiezoPosUpdate(int nx_, int ny_, PiezoPxlPos* measured_, PiezoPxlPos* target_)
{
    if (!Borrow(nx_, ny_, measured_, target_) || FirstRowAlongY())
        return 1;
    target[0].piezoX = measured[0].piezoX;
    target[0].piezoY = measured[0].piezoY;
    bool transYOk = true;
    double transY = 1.0;
    for (int r = 0; r < ny; ++r) {
        const int s = r * nx;
        const int e = s + nx - 1;
        const int n = s + nx;
        const bool last = r == ny - 1;
        const PiezoPxlPos& ms = measured[s];
        const PiezoPxlPos& me = measured[e];
        const PiezoPxlPos& ts = target[s];
        const PiezoPxlPos& te = target[e];
        if (!last) {
            // The flag must be reset because StepQuotient only clears it. Flag and scale outlive
            // the loop pass, since the last row reuses them.
            transYOk = true;
            transY = StepQuotient(measured[n].piezoY - me.piezoY, measured[n].pixelY - me.pixelY, transYOk);
        }
        const double T = te.pixelX - ts.pixelX;
        const double M = me.pixelX - ms.pixelX;
        const double Q = me.piezoX - ms.piezoX;
        const double Y = (te.pixelY - ts.pixelY) - (me.pixelY - ms.pixelY);
        const bool rowOk = T != 0.0 && M != 0.0 && transYOk;
        for (int k = s + 1; k <= e; ++k) {
            const PiezoPxlPos& mk = measured[k];
            PiezoPxlPos& tk = target[k];
            if (!rowOk) {
                tk.piezoX = mk.piezoX;
                tk.piezoY = mk.piezoY;
                continue;
            }
            const double u = tk.pixelX - ts.pixelX;
            // With T 100, M 96, Q 48 and u 50, the missing 4 pixels contribute 2 here, which Q / M
            // turns into 1 piezo unit.
            tk.piezoX = ts.piezoX + (mk.piezoX - ms.piezoX) + ((T - M) * u / T) * Q / M;
            tk.piezoY = ts.piezoY + (mk.piezoY - ms.piezoY) + (Y * u / T) * transY;
        }
        if (last)
            continue;
        bool transXOk = true;
        const double transX = StepQuotient(measured[n].piezoX - me.piezoX, measured[n].pixelX - me.pixelX, transXOk);
        PiezoPxlPos& tn = target[n];
        if (!transXOk || !transYOk) {
            tn.piezoX = measured[n].piezoX;
            tn.piezoY = measured[n].piezoY;
            continue;
        }
        tn.piezoX = te.piezoX + (tn.pixelX - te.pixelX) * transX;
        tn.piezoY = te.piezoY + (tn.pixelY - te.pixelY) * transY;
    }
    GrenzPruefung();
    return 0;
}
