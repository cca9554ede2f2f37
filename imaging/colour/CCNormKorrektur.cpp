/*
 * Derives for each patch and component the factor f · Ref / Mes that evens out uneven lighting,
 * and either multiplies it into the measurement or writes it as an image. Factors does the shared
 * work: it lays both vectors out as chart matrices, interpolates them with the fill step and
 * divides them; Calibrate and Shading then use the result. The Layout tables supply sizes and
 * functions, so both charts run through the same code.
 */
#include "imaging/colour/CCNormKorrektur.h"

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/CCNormmatrix.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/TripelKomponente.h"

namespace {

// compare overwrites its second matrix with the factors. toVector must undo the patch order of
// toMatrix, or factors would land on the wrong patches.
struct Layout {
    int rows;
    int cols;
    int (*toMatrix)(FarbTripelVektor*, int, DMatrix*);
    int (*toVector)(DMatrix*, DVektor*);
    int (*fill)(DMatrix*);
    int (*compare)(DMatrix*, DMatrix*);
    int shadingRow;
    int shadingCol;
    // The vectors must hold exactly the chart's patches, not at least as many.
    bool exactCount;

    int Patches() const { return rows * cols; }
};

const Layout kCC240{
    12, 20,   CC240VektorZuNormmatrix, CC240NormmatrixZuNormVektor, CC240NormMatrixBelegung0, CC240NormMatrixXyzRgb0, 6,
    10, false};
const Layout kCC140{
    10, 14,  CCVektorZuNormmatrix, CCNormmatrixZuNormVektor, CC140NormMatrixBelegung0, CC140NormMatrixXyzRgb0, 4,
    4,  true};

bool Shaped(const DMatrix& M, int rows, int cols)
{
    return M.data != nullptr && M.rows == rows && M.cols == cols;
}

// f · Ref[k] / Mes[k] over every element.
void Compare(const DMatrix& ref, DMatrix& mes, double f)
{
    // f comes in by value because mes is overwritten here, including the cells f was derived from.
    // With f = 2, Ref = 50 and Mes = 80 the factor is 1.25.
    const long n = static_cast<long>(ref.rows) * ref.cols;
    for (long k = 0; k < n; ++k)
        mes.data[k] = f * ref.data[k] / mes.data[k];
}

// The correction factors of component c as a filled, compared norm matrix.
DMatrix Factors(const Layout& layout, FarbTripelVektor& ref, FarbTripelVektor& mes, int c)
{
    DMatrix a(layout.rows, layout.cols), b(layout.rows, layout.cols);
    layout.toMatrix(&ref, c, &a);
    layout.toMatrix(&mes, c, &b);
    layout.fill(&a);
    layout.fill(&b);
    layout.compare(&a, &b);
    return b;
}

bool Holds(const Layout& layout, FarbTripelVektor& ref, FarbTripelVektor& mes)
{
    const int n = layout.Patches();
    // CCVektorZuNormmatrix refuses a count other than rows · cols, hence the exact test for the
    // 140-patch chart; the larger chart uses just the first 240 triples.
    return layout.exactCount ? ref.GetCount() == n && mes.GetCount() == n : ref.GetCount() >= n && mes.GetCount() >= n;
}

int Calibrate(const Layout& layout, FarbTripelVektor& ref, FarbTripelVektor& mes)
{
    if (!Holds(layout, ref, mes))
        return -1;
    for (int c = 0; c < 3; ++c) {
        // Each component has factors of its own, so correcting one in mes does not disturb the
        // next.
        DMatrix factors = Factors(layout, ref, mes, c);
        DVektor f(layout.Patches());
        layout.toVector(&factors, &f);
        for (int k = 0; k < layout.Patches(); ++k)
            gravimund::colour::Component(mes[k], c) *= f.data[k];
    }
    return 1;
}

int Shading(const Layout& layout, FarbTripelVektor& ref, FarbTripelVektor& mes, CI2Matrix* const (&out)[3])
{
    if (!Holds(layout, ref, mes))
        return -1;
    for (CI2Matrix* img : out)
        if (img->data == nullptr || img->rows != layout.rows || img->cols != layout.cols)
            return -1;
    for (int c = 0; c < 3; ++c) {
        DMatrix f = Factors(layout, ref, mes, c);
        // The shading patch is scaled to 10000, so a factor 1.25 times as large becomes 12500.
        CCNormmatrixZuBildMatrix(10000, layout.shadingRow, layout.shadingCol, &f, out[c]);
    }
    return 1;
}

} // namespace

int CC240NormMatrixXyzRgb0(DMatrix* Ref, DMatrix* Mes)
{
    if (!Shaped(*Ref, 12, 20) || !Shaped(*Mes, 12, 20))
        return -1;
    double mes = 0, ref = 0;
    for (int r : {5, 6})
        for (int c : {9, 10}) {
            mes += Mes->data[r * 20 + c];
            ref += Ref->data[r * 20 + c];
        }
    Compare(*Ref, *Mes, mes / ref);
    return 1;
}

int CC140NormMatrixXyzRgb0(DMatrix* Ref, DMatrix* Mes)
{
    if (!Shaped(*Ref, 10, 14) || !Shaped(*Mes, 10, 14))
        return -1;
    // The centre cell itself comes out as 1, because f cancels its own ratio.
    Compare(*Ref, *Mes, Mes->data[4 * 14 + 4] / Ref->data[4 * 14 + 4]);
    return 1;
}

int CC240NormMatrixXyzRgb1(DMatrix* Ref, DMatrix* Mes, double a, double b)
{
    if (!Shaped(*Ref, 12, 20) || !Shaped(*Mes, 12, 20))
        return -1;
    // The caller's b and a take the place of the centre sums of Mes and Ref.
    Compare(*Ref, *Mes, b / a);
    return 1;
}

int CC240Kalibrierung2(FarbTripelVektor* Ref, FarbTripelVektor* Mes)
{
    return Calibrate(kCC240, *Ref, *Mes);
}

int CC140Kalibrierung2(FarbTripelVektor* Ref, FarbTripelVektor* Mes)
{
    return Calibrate(kCC140, *Ref, *Mes);
}

int CC240ShadingMatrix(FarbTripelVektor* Ref, FarbTripelVektor* Mes, CI2Matrix* out0, CI2Matrix* out1, CI2Matrix* out2)
{
    return Shading(kCC240, *Ref, *Mes, {out0, out1, out2});
}

int CC140ShadingMatrix(FarbTripelVektor* Ref, FarbTripelVektor* Mes, CI2Matrix* out0, CI2Matrix* out1, CI2Matrix* out2)
{
    return Shading(kCC140, *Ref, *Mes, {out0, out1, out2});
}
