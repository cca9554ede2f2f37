/*
 * Fits a 3 x n matrix that maps the n terms of each patch to its three target values, by least
 * squares weighted with Lab derivatives. Products of derivatives become per-patch weights, the
 * weights scale sums over the patches into n x n blocks and right-hand sides, and these are joined
 * into one system of 3n unknowns. The three rows must be solved together because the mixed weights
 * couple them. The helpers return 1 on success and a negative code on a size mismatch, and most
 * expect outputs already sized.
 */
#include "imaging/colour/CCKoeffizientenMatrix_Krl.h"

#include <algorithm>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/CIE_LabAbleitung.h"
#include "imaging/colour/CheckedInverse.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/RGBErweiterungVektor.h"

namespace {

constexpr double kJointTolerance = 1e-4;

bool Square(const DMatrix& m, int n)
{
    return m.rows == n && m.cols == n;
}

// g[i] = Σ_k (Σ_c w_c[k] · T_k.c) · e_k[i] over the components whose weight vector is given.
int RightHandSide(CIE_XYZVektor& T, RGBErweiterungVektor& E, DVektor* wX, DVektor* wY, DVektor* wZ, DVektor& g)
{
    const int n = E.GetRGBLen();
    const int patches = E.GetCount();
    // The size checks come before the first write, so a failing call leaves g as it was.
    if (patches != T.GetCount() || g.size != n)
        return -1;
    DVektor* weights[3] = {wX, wY, wZ};
    for (DVektor* w : weights)
        if (w != nullptr && w->size < patches)
            return -1;
    std::fill(g.data, g.data + n, 0.0);
    for (int k = 0; k < patches; ++k) {
        const CIE_XYZ& t = *T.GetElement(k);
        const double values[3] = {t.first, t.second, t.third};
        // The weighted target is the same for all n terms of a patch, so it is summed once and
        // then multiplied into each.
        double s = 0;
        for (int c = 0; c < 3; ++c)
            if (weights[c] != nullptr)
                s += weights[c]->data[k] * values[c];
        const double* e = E.GetRGBErweiterung(k)->terms;
        for (int i = 0; i < n; ++i)
            g.data[i] += s * e[i];
    }
    return 1;
}

} // namespace

// Multiplies element by element over the size of a: (2, 3) and (4, 5) give (8, 15). out is not
// resized, and entries beyond that size stay unchanged. Since each index is handled alone, out may
// be one of the inputs.
int CCWichtungsVektor_Krl(DVektor* a, DVektor* b, DVektor* out)
{
    if (b->size < a->size || out->size < a->size)
        return -1;
    for (int i = 0; i < a->size; ++i)
        out->data[i] = a->data[i] * b->data[i];
    return 1;
}

// A = Σ_k w[k] · e_k · e_kᵀ, which is symmetric. One patch with e = (1, 2) and weight 3 adds 3, 6,
// 6, 12. A must already be n x n.
int CCStatistikTeilMatrixKrl(RGBErweiterungVektor* E, DVektor* w, DMatrix* A)
{
    if (A->rows != A->cols)
        return -1;
    const int n = E->GetRGBLen();
    if (A->rows != n)
        return -2;
    if (w->size < E->GetCount())
        return -3;
    std::fill(A->data, A->data + static_cast<long>(n) * n, 0.0);
    for (int k = 0; k < E->GetCount(); ++k) {
        const double* e = E->GetRGBErweiterung(k)->terms;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                A->data[i * n + j] += w->data[k] * e[i] * e[j];
    }
    return 1;
}

// The first component has mixed terms only with the second, so the third gets no weight.
int CCStatistikVektor_XKrl(CIE_XYZVektor* T, RGBErweiterungVektor* E, DVektor* wXX, DVektor* wXY, DVektor* g)
{
    return RightHandSide(*T, *E, wXX, wXY, nullptr, *g);
}

// The middle component is coupled to both neighbours and is the one that needs all three weights.
int CCStatistikVektor_YKrl(CIE_XYZVektor* T, RGBErweiterungVektor* E, DVektor* wXY, DVektor* wYY, DVektor* wYZ,
                           DVektor* g)
{
    return RightHandSide(*T, *E, wXY, wYY, wYZ, *g);
}

// The mirror case of the first component: no term links the third to the first, hence the null
// weight.
int CCStatistikVektor_ZKrl(CIE_XYZVektor* T, RGBErweiterungVektor* E, DVektor* wYZ, DVektor* wZZ, DVektor* g)
{
    return RightHandSide(*T, *E, nullptr, wYZ, wZZ, *g);
}

// Lays the blocks out as rows (A, B, 0), (B, C, D), (0, D, F). B and D are used on both sides of
// the diagonal without transposing, which gives a symmetric system only because the blocks
// themselves are symmetric.
int CCMatrixZusammenbau_Krl(DMatrix* A, DMatrix* B, DMatrix* C, DMatrix* D, DMatrix* F, DMatrix* out)
{
    if (A->rows != A->cols)
        return -1;
    const int n = A->rows;
    if (!Square(*B, n) || !Square(*C, n) || !Square(*D, n) || !Square(*F, n))
        return -2;
    out->Create(3 * n, 3 * n);
    // The two null corners are skipped in the loop below and get their zeros from here.
    std::fill(out->data, out->data + 9L * n * n, 0.0);
    const DMatrix* blocks[3][3] = {{A, B, nullptr}, {B, C, D}, {nullptr, D, F}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (blocks[r][c] != nullptr)
                MatrixEinbau(*out, *blocks[r][c], r * n, c * n);
    return 1;
}

int CCVektorZusammenbau_Krl(DVektor* a, DVektor* b, DVektor* c, DVektor* out)
{
    const int n = a->size;
    if (b->size != n || c->size != n)
        return -1;
    // Joined in a local vector first, so out may be the same object as one of the inputs.
    DVektor joined(3 * n);
    const DVektor* parts[3] = {a, b, c};
    for (int p = 0; p < 3; ++p)
        std::copy(parts[p]->data, parts[p]->data + n, joined.data + p * n);
    *out = joined;
    return 1;
}

// The unknowns lie row after row, as the matrix does, so a plain copy is enough: with 3 columns,
// elements 3 to 5 become the second row.
int CCVektorMatrixTransformation_Krl(DVektor* v, DMatrix* M)
{
    if (static_cast<long>(v->size) != static_cast<long>(M->rows) * M->cols)
        return -1;
    if (M->rows != 3)
        return -2;
    std::copy(v->data, v->data + v->size, M->data);
    return 1;
}

// M must arrive as 3 x n and is written only by the last step, so any earlier return leaves it
// unchanged.
int CCKoeffizientenMatrix_Krl(CIE_XYZVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M)
{
    const int n = E->GetRGBLen();
    if (T->GetCount() != E->GetCount())
        return -1;
    if (M->rows != 3)
        return -2;
    // No patches would leave a system of zeros. This is tested before the column count, so an
    // empty set reports unsolvable even when M has the wrong width.
    if (E->GetCount() == 0)
        return kCCFitUnsolvable;
    if (M->cols != n)
        return -1;

    // L depends on Y alone, a on X and Y, and b on Y and Z, so five derivatives suffice and no
    // product links X with Z.
    DVektor aX, aY, LY, bY, bZ;
    CreateCIE_LabAbleitung_aX(T, white, &aX);
    CreateCIE_LabAbleitung_aY(T, white, &aY);
    CreateCIE_LabAbleitung_LY(T, white, &LY);
    CreateCIE_LabAbleitung_bY(T, white, &bY);
    CreateCIE_LabAbleitung_bZ(T, white, &bZ);
    const int patches = T->GetCount();
    // Sized here because CCWichtungsVektor_Krl rejects an output that is too short.
    DVektor wXX(patches), wXY(patches), wYY(patches), wYZ(patches), wZZ(patches), square(patches);
    // These are the coefficients of (aX·dX + aY·dY)² + (LY·dY)² + (bY·dY + bZ·dZ)² when multiplied
    // out. The Y square collects three parts, aY² + LY² + bY², and each mixed product appears once
    // in each of the two rows it couples.
    CCWichtungsVektor_Krl(&aX, &aX, &wXX);
    CCWichtungsVektor_Krl(&aX, &aY, &wXY);
    CCWichtungsVektor_Krl(&aY, &aY, &wYY);
    // square is scratch for LY² and then bY²; the first must be added to wYY before the second
    // overwrites it.
    CCWichtungsVektor_Krl(&LY, &LY, &square);
    VektorAddition(wYY, square, wYY);
    CCWichtungsVektor_Krl(&bY, &bY, &square);
    VektorAddition(wYY, square, wYY);
    CCWichtungsVektor_Krl(&bY, &bZ, &wYZ);
    CCWichtungsVektor_Krl(&bZ, &bZ, &wZZ);

    DMatrix XX(n, n), XY(n, n), YY(n, n), YZ(n, n), ZZ(n, n);
    CCStatistikTeilMatrixKrl(E, &wXX, &XX);
    CCStatistikTeilMatrixKrl(E, &wXY, &XY);
    CCStatistikTeilMatrixKrl(E, &wYY, &YY);
    CCStatistikTeilMatrixKrl(E, &wYZ, &YZ);
    CCStatistikTeilMatrixKrl(E, &wZZ, &ZZ);
    DVektor gX(n), gY(n), gZ(n);
    // The right-hand sides use the same weights as the blocks; different ones would shift the
    // solution away from the least-squares minimum.
    CCStatistikVektor_XKrl(T, E, &wXX, &wXY, &gX);
    CCStatistikVektor_YKrl(T, E, &wXY, &wYY, &wYZ, &gY);
    CCStatistikVektor_ZKrl(T, E, &wYZ, &wZZ, &gZ);

    // Left empty because CCMatrixZusammenbau_Krl gives it its 3n x 3n size.
    DMatrix system;
    CCMatrixZusammenbau_Krl(&XX, &XY, &YY, &YZ, &ZZ, &system);
    DVektor g;
    CCVektorZusammenbau_Krl(&gX, &gY, &gZ, &g);
    DVektor solution;
    if (!gravimund::colour::SolveChecked(system, g, kJointTolerance, solution))
        return kCCFitUnsolvable;
    return CCVektorMatrixTransformation_Krl(&solution, M);
}
