#include "imaging/colour/TM_EBU_von_XYZ_nach_RGB.h"

#include "imaging/base/DMatrix.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/FarbTripel.h"

namespace {

// Row k of out is s times column k of the inverse of the matrix whose rows are the primaries
// with the white in place of primary k.
int MatrixFor(const CIE_XYZ* R, const CIE_XYZ* G, const CIE_XYZ* B, const CIE_XYZ& white, double s, DMatrix& out)
{
    out.Create(3, 3);
    for (int k = 0; k < 3; ++k) {
        const FarbTripel* rows[3] = {R, G, B};
        rows[k] = &white;
        DMatrix m(3, 3), inverse(3, 3);
        for (int r = 0; r < 3; ++r) {
            m.data[3 * r] = rows[r]->first;
            m.data[3 * r + 1] = rows[r]->second;
            m.data[3 * r + 2] = rows[r]->third;
        }
        MInvers(m, inverse, 0.001, 1000);
        for (int c = 0; c < 3; ++c)
            out.data[3 * k + c] = inverse.data[3 * c + k] * s;
    }
    return 1;
}

}  // namespace

int TM_EBU_von_XYZ_nach_RGB(const CIE_XYZ* R, const CIE_XYZ* G, const CIE_XYZ* B, const CIE_XYZ* W, DMatrix* out)
{
    return MatrixFor(R, G, B, *W, 1, *out);
}

int TM_EBU_von_XYZ_nach_RGB(const CIE_XYZ* R, const CIE_XYZ* G, const CIE_XYZ* B, const CIE_XYZ* W, double a,
                            double s, DMatrix* out)
{
    const double Xw = W->first;
    const CIE_XYZ white(W->first * a / Xw, W->second * a / Xw, W->third * a / Xw);
    return MatrixFor(R, G, B, white, s, *out);
}
