/*
 * Cuts an image of H rows into N overlapping strips: the constructor fixes core height and border,
 * Moeglich tests whether they fit, and Teil and Kern then give each strip's rows.
 */
#include "imaging/development/TeilGeometrie.h"

#include <algorithm>

namespace gravimund::entwicklung {

int GeradeAufwaerts(int v) { return v + (v % 2 != 0 ? 1 : 0); }

namespace {

int Aufgerundet(int a, int n) { return n > 0 ? (a + n - 1) / n : 0; }

}  // namespace

TeilGeometrie::TeilGeometrie(int rows, int parts, int border)
    : H(rows), N(parts), c(GeradeAufwaerts(Aufgerundet(std::max(rows, 0), parts))),
      b(GeradeAufwaerts(std::max(border, 0)))
{
}

TeilGeometrie TeilGeometrie::MitFaktor(int rows, int parts, int border, int factor)
{
    TeilGeometrie g(rows, parts, 0);
    g.b = GeradeAufwaerts(Aufgerundet(std::max(border, 0), factor));
    return g;
}

bool TeilGeometrie::Moeglich(bool mitGeraderHoehe) const
{
    // 64-bit operands keep the products below from overflowing int.
    const long long hc = c;
    const long long hb = b;
    return N >= 2 && H >= hc + 2 * hb && hc >= 2 * hb && (N - 1) * hc + hb < H && H >= (N - 1) * hc + 2 * hb &&
           (!mitGeraderHoehe || H % 2 == 0);
}

TeilZeilen TeilGeometrie::Teil(int i, bool inPlace) const
{
    if (i == 0)
        return {0, std::min(c + b, H)};
    if (i < N - 1)
        return {i * c - b, (i + 1) * c + b};
    // For 100 rows, 3 parts and border 5, c is 34 and b is 6: the last part is [60, 100), or [62,
    // 100) in place.
    return {inPlace ? (N - 1) * c - b : H - c - b, H};
}

TeilZeilen TeilGeometrie::Kern(int i, bool inPlace) const
{
    if (i < N - 1)
        return {i * c, (i + 1) * c};
    return {inPlace ? (N - 1) * c : H - c, H};
}

}  // namespace gravimund::entwicklung
