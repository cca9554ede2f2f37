/*
 * Fits three coefficient rows by weighted least squares, one independent linear system per output
 * component. FitComponent builds the matrix and the right-hand side from the same terms and
 * weights and solves them; JoinRows then checks the lengths and copies the rows into the result.
 * The two public fits differ in which expansion feeds each row and in whether the middle row may
 * be shorter.
 */
#include "imaging/colour/CCNormalgleichungen.h"

#include <algorithm>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/CheckedInverse.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/TripelKomponente.h"
#include "imaging/colour/XYZGewicht.h"

using gravimund::colour::Component;

namespace {

constexpr double kFitTolerance = 1e-6;

// One component's coefficients: 1, kCCFitUnsolvable, or the code of the right-hand side.
int FitComponent(FarbTripelVektor* T, RGBErweiterungVektor* E, XYZGewichtVektor* W, int c, DVektor& row)
{
    const int n = E->GetRGBLen();
    DMatrix a(n, n);
    // The return code is not looked at because a is built as n × n, which satisfies both size
    // checks.
    CCStatistikMatrixMitG(E, W, c, &a);
    DVektor b(n);
    const int code = CCStatistikVektorMitG(T, E, W, c, &b);
    if (code != 1)
        return code;
    return gravimund::colour::SolveChecked(a, b, kFitTolerance, row) ? 1 : kCCFitUnsolvable;
}

// Writes the three rows; r1 may be shorter when padded.
int JoinRows(DVektor* r0, DVektor* r1, DVektor* r2, DMatrix* M, bool padded)
{
    const int n = r0->size;
    if (padded ? r1->size > n : r1->size != n)
        return -1;
    if (r2->size != n)
        return -2;
    if (M->cols != n)
        return -3;
    if (M->rows != 3)
        return -4;
    const DVektor* rows[3] = {r0, r1, r2};
    // With 9 terms in r0 and 6 in r1, columns 6 to 8 of row 1 become 0 and add nothing to a
    // prediction.
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < n; ++j)
            M->data[r * n + j] = j < rows[r]->size ? rows[r]->data[j] : 0.0;
    return 1;
}

} // namespace

int CCStatistikMatrixMitG(RGBErweiterungVektor* E, XYZGewichtVektor* W, int c, DMatrix* A)
{
    if (A->rows != A->cols)
        return -1;
    const int n = E->GetRGBLen();
    if (A->rows != n)
        return -2;
    std::fill(A->data, A->data + static_cast<long>(n) * n, 0.0);
    for (int k = 0; k < E->GetCount(); ++k) {
        const double* e = E->GetRGBErweiterung(k)->terms;
        // A patch with w = 3 and terms (1, 2) adds 3, 6, 6 and 12. Without the clearing above,
        // values already in A would enter the sums.
        const double w = Component(*W->GetElement(k), c);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                A->data[i * n + j] += w * e[i] * e[j];
    }
    return 1;
}

int CCStatistikVektorMitG(FarbTripelVektor* T, RGBErweiterungVektor* E, XYZGewichtVektor* W, int c, DVektor* b)
{
    const int n = E->GetRGBLen();
    if (E->GetCount() != T->GetCount() || b->size != n)
        return -1;
    std::fill(b->data, b->data + n, 0.0);
    for (int k = 0; k < E->GetCount(); ++k) {
        const double* e = E->GetRGBErweiterung(k)->terms;
        // The weight has to be the one used in the matrix, or the two sides would belong to
        // different fits.
        const double tw = Component((*T)[k], c) * Component(*W->GetElement(k), c);
        for (int i = 0; i < n; ++i)
            b->data[i] += tw * e[i];
    }
    return 1;
}

int CCVektorZusammenfassung(DVektor* r0, DVektor* r1, DVektor* r2, DMatrix* M)
{
    return JoinRows(r0, r1, r2, M, false);
}

int CCVektorZusammenfassung1(DVektor* r0, DVektor* r1, DVektor* r2, DMatrix* M)
{
    return JoinRows(r0, r1, r2, M, true);
}

int CCKoeffizientenMatrixMitG(FarbTripelVektor* T, RGBErweiterungVektor* E, XYZGewichtVektor* W, DMatrix* M)
{
    // The rows are kept locally until all three are solved, so a failure in the last component
    // leaves M untouched.
    DVektor rows[3];
    for (int c = 0; c < 3; ++c) {
        const int code = FitComponent(T, E, W, c, rows[c]);
        if (code != 1)
            return code;
    }
    return CCVektorZusammenfassung(&rows[0], &rows[1], &rows[2], M);
}

int CCKoeffizientenMatrixMitG(FarbTripelVektor* T, RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb,
                              XYZGewichtVektor* W, DMatrix* M)
{
    DVektor rows[3];
    RGBErweiterungVektor* expansions[3] = {E_rgb, E_RGB, E_rgb};
    for (int c = 0; c < 3; ++c) {
        const int code = FitComponent(T, expansions[c], W, c, rows[c]);
        if (code != 1)
            return code;
    }
    // The shape of M is first tested here, so a wrong M is reported only after three fits have
    // been solved.
    return CCVektorZusammenfassung1(&rows[0], &rows[1], &rows[2], M);
}
