/*
 * Applies fitted colour models to three sample planes, overwriting them with the results.
 * Farbe_Trf2 sends blocks of pixels through T into double buffers and then limits each buffer back
 * into its plane. Farbe_Trf3 and Farbe_Trf4 share ChromaticityModel and differ in the member
 * function they hand it. Both paths run their checks before the first write, which is what keeps
 * the planes unchanged on −1.
 */
#include "imaging/colour/Farbe_Trf.h"

#include <algorithm>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/FarbTransformation000.h"
#include "imaging/colour/PlaneTriple.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/SampleLimitKernel.h"

namespace {

using ComputeForm = int (RGBrgbErweiterung000::*)(double, double, double, const DMatrix*, double&, double&,
                                                  double&);

int ChromaticityModel(ComputeForm compute, DMatrix* C, DMatrix* M, RGBrgbErweiterung000* e, CI2Matrix* P1,
                      CI2Matrix* P2, CI2Matrix* P3)
{
    const long n = gravimund::colour::PlaneTripleSize(P1, P2, P3);
    if (n < 0 || M->data == nullptr || static_cast<long>(M->rows) * M->cols < 9)
        return -1;
    double xyz[3];
    // A trial call on (0, 0, 0) finds out whether C fits e while the planes are still untouched;
    // the loop can then ignore the result. Empty planes skip the trial and give 1.
    if (n > 0 && (e->*compute)(0, 0, 0, C, xyz[0], xyz[1], xyz[2]) < 0)
        return -1;
    const double* m = M->data;
    for (long i = 0; i < n; ++i) {
        (e->*compute)(P1->data[i], P2->data[i], P3->data[i], C, xyz[0], xyz[1], xyz[2]);
        // The outputs replace the inputs, which is possible because xyz already holds all that is
        // needed of this pixel.
        uint16_t* out[3] = {P1->data + i, P2->data + i, P3->data + i};
        for (int k = 0; k < 3; ++k) {
            const double v = m[3 * k] * xyz[0] + m[3 * k + 1] * xyz[1] + m[3 * k + 2] * xyz[2];
            *out[k] = gravimund::colour::LimitedSample(v, 16383);
        }
    }
    return 1;
}

}  // namespace

int Farbe_Trf2(FarbTransformation000* T, CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int max)
{
    const long n = gravimund::colour::PlaneTripleSize(P1, P2, P3);
    double out[3];
    // The trial transformation runs even for empty planes, so a T without a rule gives −1 there
    // too.
    if (n < 0 || T->Transformation(0, 0, 0, out) < 0)
        return -1;
    // Blocks of pixels: every pixel is read before the block is written, and only itself.
    constexpr long kBlock = 256;
    double x[kBlock], y[kBlock], z[kBlock];
    const gravimund::colour::SampleLimitKernel limit =
        gravimund::colour::ChooseSampleLimit(gravimund::simd::BestForm());
    for (long first = 0; first < n; first += kBlock) {
        // The last block may be shorter: n = 600 gives blocks of 256, 256 and 88.
        const long count = std::min(kBlock, n - first);
        T->TransformationSamples(count, P1->data + first, P2->data + first, P3->data + first, x, y, z);
        limit(count, x, max, P1->data + first);
        limit(count, y, max, P2->data + first);
        limit(count, z, max, P3->data + first);
    }
    return 1;
}

int Farbe_Trf3(DMatrix* C, DMatrix* M, RGBrgbErweiterung000* e, CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3)
{
    return ChromaticityModel(&RGBrgbErweiterung000::ComputeXYZ, C, M, e, P1, P2, P3);
}

int Farbe_Trf4(DMatrix* C, DMatrix* M, RGBrgbErweiterung000* e, CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3)
{
    return ChromaticityModel(&RGBrgbErweiterung000::ComputeXYZ1, C, M, e, P1, P2, P3);
}
