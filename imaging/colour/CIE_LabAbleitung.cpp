/*
 * Differentiates Lab numerically: each XYZ triple is converted twice, with one component shifted
 * down and up, and the difference of one Lab component is stored at the triple's index. The public
 * functions only pick the two component indices for Derivative. Five of them suffice, because L
 * depends on Y alone, a on X and Y, and b on Y and Z.
 */
#include "imaging/colour/CIE_LabAbleitung.h"

#include "imaging/base/DVektor.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/TripelKomponente.h"

namespace {

using gravimund::colour::Component;

int Derivative(CIE_XYZVektor& v, const CIE_XYZ& white, DVektor& out, int varied, int labComponent)
{
    out.Create(v.GetCount());
    for (int i = 0; i < v.GetCount(); ++i) {
        const CIE_XYZ& p = *v.GetElement(i);
        double low[3] = {p.first, p.second, p.third}, high[3] = {p.first, p.second, p.third};
        // The two points lie 2 apart, so the result is about twice the slope: Y = 50 under a white
        // Y of 100 gives 1.23 for L. For components below 1, XYZInit cuts the lower point off at
        // 0.
        low[varied] -= 1;
        high[varied] += 1;
        CIE_Lab lower, higher;
        lower.XYZInit(low[0], low[1], low[2], &white);
        higher.XYZInit(high[0], high[1], high[2], &white);
        out.data[i] = Component(higher, labComponent) - Component(lower, labComponent);
    }
    return 1;
}

}  // namespace

int CreateCIE_LabAbleitung_LY(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out)
{
    return Derivative(*v, *white, *out, 1, 0);
}

int CreateCIE_LabAbleitung_aX(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out)
{
    return Derivative(*v, *white, *out, 0, 1);
}

int CreateCIE_LabAbleitung_aY(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out)
{
    return Derivative(*v, *white, *out, 1, 1);
}

int CreateCIE_LabAbleitung_bY(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out)
{
    return Derivative(*v, *white, *out, 1, 2);
}

int CreateCIE_LabAbleitung_bZ(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out)
{
    return Derivative(*v, *white, *out, 2, 2);
}
