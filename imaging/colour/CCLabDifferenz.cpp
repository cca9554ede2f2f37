/*
 * Predicts a colour triple for each patch from a coefficient matrix and measures its distance from
 * the reference in Lab, or hands one prediction back as a white. Linear, ChromaticityModel and
 * RuleModel supply the predictions. The functions that take a matrix check it before they touch
 * their output; the comparing ones then pass a lambda to Differences or ErrorWeights, which own
 * the patch loop. Reference and prediction go through LabOf with the same white, since Lab values
 * relative to different whites cannot be compared.
 */
#include "imaging/colour/CCLabDifferenz.h"

#include <algorithm>

#include "imaging/base/DMatrix.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/XYZGewicht.h"

namespace {

// Rows 0 to 2 are read without further checks, so this has to pass before RowTimes runs. Zero
// columns are accepted: the sums are then empty and give 0.
bool Usable(const DMatrix& M)
{
    return M.rows >= 3 && M.cols >= 0 && M.data != nullptr;
}

// Σ_j M[row][j] · terms[j] for j below count and the column count.
double RowTimes(const DMatrix& M, int row, const double* terms, int count)
{
    // The smallest of the three limits keeps the loop inside both the matrix row and the terms
    // array; with 10 terms and 6 columns, the last 4 terms drop out. The row stride stays M.cols
    // even when n is smaller.
    const int n = std::min({count, M.cols, RGBErweiterung000::kMaxTerms});
    double sum = 0;
    for (int j = 0; j < n; ++j)
        sum += M.data[row * M.cols + j] * terms[j];
    return sum;
}

CIE_XYZ Linear(const DMatrix& M, const RGBErweiterung000& e)
{
    return CIE_XYZ(RowTimes(M, 0, e.terms, e.termCount), RowTimes(M, 1, e.terms, e.termCount),
                   RowTimes(M, 2, e.terms, e.termCount));
}

// Y on the RGB terms, x and y on the chromaticity terms over the matrix's columns; x and y are
// not clamped, and Y ≤ 0 gives X = Z = 0.
CIE_XYZ ChromaticityModel(const DMatrix& M, const RGBErweiterung000& E, const RGBErweiterung000& e)
{
    const double Y = RowTimes(M, 1, E.terms, E.termCount);
    const double x = RowTimes(M, 0, e.terms, M.cols);
    const double y = RowTimes(M, 2, e.terms, M.cols);
    // With x = 0.25, y = 0.5 and Y = 40 this gives X = 0.25 · 40 / 0.5 = 20 and Z = 0.25 · 40 /
    // 0.5 = 20. A NaN in Y fails the test as well and takes the fallback.
    if (Y > 0)
        return CIE_XYZ(x * Y / y, Y, (1 - x - y) * Y / y);
    return CIE_XYZ(0, Y, 0);
}

CIE_Lab LabOf(const FarbTripel& xyz, const CIE_XYZ& white)
{
    CIE_Lab lab;
    lab.XYZInit(xyz.first, xyz.second, xyz.third, &white);
    return lab;
}

// D = Lab(T_i) − Lab(predict(i)) for every patch of T.
template <typename Predict>
int Differences(FarbTripelVektor& T, const CIE_XYZ& white, CIE_LabVektor& D, Predict predict)
{
    // Old entries are dropped first, so that entry i of D belongs to patch i.
    D.SetCount(0);
    for (int i = 0; i < T.GetCount(); ++i) {
        const CIE_Lab reference = LabOf(T[i], white);
        const CIE_Lab model = LabOf(predict(i), white);
        D.AddLab(reference.first - model.first, reference.second - model.second, reference.third - model.third);
    }
    return 1;
}

// Appends to G what error(L₀, p, t) makes of each patch's reference Lab, prediction and reference.
template <typename Error>
int ErrorWeights(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M, XYZGewichtVektor* G,
                 Error error)
{
    if (!Usable(*M))
        return -1;
    for (int i = 0; i < T->GetCount(); ++i) {
        const FarbTripel& t = (*T)[i];
        const CIE_Lab reference = LabOf(t, *white);
        const CIE_XYZ p = Linear(*M, *E->GetRGBErweiterung(i));
        const XYZGewicht g = error(reference, p, t, *white);
        // G is not emptied here, so weight i belongs to patch i only if G was empty before the
        // call.
        G->AddGewicht(g.first, g.second, g.third);
    }
    return 1;
}

double Distance(const CIE_Lab& reference, double X, double Y, double Z, const CIE_XYZ& white)
{
    const CIE_Lab lab = LabOf(CIE_XYZ(X, Y, Z), white);
    return reference.Abstand(&lab);
}

bool FitsRule(const DMatrix& M, const RGBrgbErweiterung000& R)
{
    // The number of elements counts, not the shape: with countrgb = 6, a 3 × 6 and a 2 × 9 matrix
    // both hold the required 18.
    return M.data != nullptr && static_cast<long>(M.rows) * M.cols >= 3L * R.countrgb;
}

CIE_XYZ RuleModel(RGBrgbErweiterung000& R, const Sensor_RGB& s, const DMatrix& M)
{
    CIE_XYZ p;
    R.ComputeXYZ1(s.first, s.second, s.third, &M, p.first, p.second, p.third);
    return p;
}

// Works on the common base, so one function serves CIE_XYZ and Sensor_RGB targets; it assigns just
// the three components.
void Store(const FarbTripel& value, FarbTripel& w)
{
    w.first = value.first;
    w.second = value.second;
    w.third = value.third;
}

} // namespace

int CCLabDifferenz(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M, CIE_LabVektor* D)
{
    if (!Usable(*M))
        return -1;
    return Differences(*T, *white, *D, [&](int i) { return Linear(*M, *E->GetRGBErweiterung(i)); });
}

int CCLabDifferenz(FarbTripelVektor* T, RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb, CIE_XYZ* white,
                   DMatrix* M, CIE_LabVektor* D)
{
    if (!Usable(*M))
        return -1;
    // Row 1 reads the first expansion, rows 0 and 2 the second. Both have the same type, so
    // swapping them would still compile.
    return Differences(*T, *white, *D, [&](int i) {
        return ChromaticityModel(*M, *E_RGB->GetRGBErweiterung(i), *E_rgb->GetRGBErweiterung(i));
    });
}

int CCLabDifferenz(FarbTripelVektor* T, Sensor_RGBVektor* S, RGBrgbErweiterung000* R, CIE_XYZ* white, DMatrix* M,
                   CIE_LabVektor* D)
{
    if (!FitsRule(*M, *R))
        return -1;
    return Differences(*T, *white, *D, [&](int i) { return RuleModel(*R, *S->GetElement(i), *M); });
}

int CCLabDifferenzXYZ(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M, XYZGewichtVektor* G)
{
    return ErrorWeights(
        T, E, white, M, G, [](const CIE_Lab& l0, const CIE_XYZ& p, const FarbTripel& t, const CIE_XYZ& w) {
            // Each distance replaces one component of the reference by its prediction. If Y alone
            // is predicted wrongly, the first and third triples equal the reference and the weight
            // is (0, e, 0).
            return XYZGewicht(Distance(l0, p.first, t.second, t.third, w), Distance(l0, t.first, p.second, t.third, w),
                              Distance(l0, t.first, t.second, p.third, w));
        });
}

int CCLabDifferenzXYZ1(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M, XYZGewichtVektor* G)
{
    return ErrorWeights(T, E, white, M, G,
                        [](const CIE_Lab& l0, const CIE_XYZ& p, const FarbTripel&, const CIE_XYZ& w) {
                            const double e = Distance(l0, p.first, p.second, p.third, w);
                            return XYZGewicht(e, e, e);
                        });
}

int CCLabDifferenzXYZ2(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M, XYZGewichtVektor* G)
{
    return ErrorWeights(T, E, white, M, G,
                        [](const CIE_Lab& l0, const CIE_XYZ& p, const FarbTripel&, const CIE_XYZ& w) {
                            const double e = Distance(l0, p.first, p.second, p.third, w);
                            // Squaring stresses badly matched patches: distances of 1 and 3 become
                            // weights of 1 and 9.
                            return XYZGewicht(e * e, e * e, e * e);
                        });
}

int CCGetWeiss(RGBErweiterungVektor* E, DMatrix* M, CIE_XYZ* w)
{
    return CCGetWeiss(kCCWhitePatch, E, M, w);
}

int CCGetWeiss(int i, RGBErweiterungVektor* E, DMatrix* M, CIE_XYZ* w)
{
    if (!Usable(*M))
        return -1;
    Store(Linear(*M, *E->GetRGBErweiterung(i)), *w);
    return 1;
}

int CCGetWeiss(RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb, DMatrix* M, CIE_XYZ* w)
{
    return CCGetWeiss(kCCWhitePatch, E_RGB, E_rgb, M, w);
}

int CCGetWeiss(int i, RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb, DMatrix* M, CIE_XYZ* w)
{
    if (!Usable(*M))
        return -1;
    Store(ChromaticityModel(*M, *E_RGB->GetRGBErweiterung(i), *E_rgb->GetRGBErweiterung(i)), *w);
    return 1;
}

int CCGetWeiss1(Sensor_RGBVektor* S, RGBrgbErweiterung000* R, DMatrix* M, CIE_XYZ* w)
{
    return CCGetWeiss1(kCCWhitePatch, S, R, M, w);
}

int CCGetWeiss1(int i, Sensor_RGBVektor* S, RGBrgbErweiterung000* R, DMatrix* M, CIE_XYZ* w)
{
    if (!FitsRule(*M, *R))
        return -1;
    Store(RuleModel(*R, *S->GetElement(i), *M), *w);
    return 1;
}

int CCGetWeiss(CIE_XYZVektor* v, CIE_XYZ* w)
{
    return CCGetWeiss(kCCWhitePatch, v, w);
}

int CCGetWeiss(Sensor_RGBVektor* v, Sensor_RGB* w)
{
    return CCGetWeiss(kCCWhitePatch, v, w);
}

int CCGetWeiss(int i, CIE_XYZVektor* v, CIE_XYZ* w)
{
    // No matrix takes part in these copies, so there is no check and no failure code.
    Store(*v->GetElement(i), *w);
    return 1;
}

int CCGetWeiss(int i, Sensor_RGBVektor* v, Sensor_RGB* w)
{
    Store(*v->GetElement(i), *w);
    return 1;
}
