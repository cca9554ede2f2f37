/*
 * Estimates w at the centre of three samples from its two neighbours, following the course of the
 * guide v in 64-bit integers, and leaves a measure of the estimate's quality in reliability.
 */
#include "imaging/demosaic/BMFarbinterpolationD004.h"

#include <algorithm>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Saturate;

int BMFarbinterpolationD004::FarbKorrelation3(const uint16_t* v, const uint16_t* w, int dv, int dw)
{
    const int64_t a = v[0], b = v[dv], c = v[-dv], wp = w[dw], wm = w[-dw];
    // Each ratio term is divided before any further use; its divisor is positive wherever used.
    auto minusTerm = [&] { return (wm - c) * a / c; };
    auto plusTerm = [&] { return (wp - b) * a / b; };
    auto weighted = [&] {
        // The nearer guide neighbour counts more: a = 100, b = 200, c = 400, wp = 240, wm = 440
        // give tm = 10, tp = 20, dm = 300, dp = 100, so 100 + 7000 / 400 = 117.
        const int64_t tm = minusTerm(), tp = plusTerm(), dm = Abs(a - c), dp = Abs(a - b);
        return dm + dp > 0 ? a + (tm * dp + tp * dm) / (dm + dp) : a + (tm + tp) / 2;
    };
    int64_t result = 0;
    if (a < std::min(b, c)) {
        result = b == c ? a + minusTerm() : weighted();
    } else if (a > std::max(b, c)) {
        if (c < b)
            result = c == 0 ? a + plusTerm() : weighted();
        else if (c > b)
            result = b == 0 ? a + minusTerm() : weighted();
        else
            result = c > 0 ? a + minusTerm() : (wp + wm) / 2;
    } else if (b != c) {
        result = wm + (wp - wm) * (a - c) / (b - c);
    } else {
        result = b > 0 ? a + (minusTerm() + plusTerm()) / 2 : (wp + wm) / 2;
    }
    // Taken from the unclamped result; a small value means that the neighbours agree and the
    // estimate lies near their mean.
    reliability = Saturate(Abs(wp + wm - 2 * result) + Abs(wp - wm));
    return Clamp(result, minimum, maximum);
}
