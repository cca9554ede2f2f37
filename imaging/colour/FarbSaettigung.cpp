/*
 * Scales a triple by the factors q in proportion to its saturation, so a grey triple passes
 * unchanged in either form.
 */
#include "imaging/colour/FarbSaettigung.h"

#include <algorithm>

namespace gravimund::colour {

void SaettigungsKorrektur(FarbTripel& t, const double (&q)[3], bool redBlue)
{
    const double mx = std::max({t.first, t.second, t.third});
    const double mn = std::min({t.first, t.second, t.third});
    if (!(mx > 0))
        return;
    if (!redBlue) {
        const double s = (mx - mn) / mx;
        t.first *= 1 - s + s * q[0];
        t.second *= 1 - s + s * q[1];
        t.third *= 1 - s + s * q[2];
        return;
    }
    double er = (t.first - mn) / mx;
    double eb = (t.third - mn) / mx;
    // (200, 100, 150) gives er 0.5 and eb 0.25, reduced to 0.25 and 0: B is multiplied by 0.25
    // q[2] + 0.75 and R by 1.
    if (er < eb) {
        eb -= er;
        er = 0;
    } else {
        er -= eb;
        eb = 0;
    }
    t.third *= er * q[2] + 1 - er;
    t.first *= eb * q[0] + 1 - eb;
}

}  // namespace gravimund::colour
