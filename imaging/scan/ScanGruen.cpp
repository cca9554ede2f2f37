/*
 * Blends two greens sample by sample, weighting each by the other's local unevenness so that the
 * calmer green counts more. One routine measures unevenness as the distance from a Gaussian mean
 * and fills separate region-sized outputs; the other takes the Laplacian and overwrites its first
 * plane. They share no state, and both check the plane sizes before writing.
 */
#include "imaging/scan/ScanGruen.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/base/BereichsCopy.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/scan/ScanPlanes.h"

using namespace gravimund::scan;

int ScanGruenFusion(const CBereich* region, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* out1, CI2Matrix* out2)
{
    if (!SameSize(a, b) || !Inside(region, a) || !RegionSized(region, out1) || !RegionSized(region, out2))
        return 1;
    const bool whole = RegionRows(*region) == a->rows && RegionCols(*region) == a->cols;
    OwnedPlane copyA;
    OwnedPlane copyB;
    const CI2Matrix* ga = a;
    const CI2Matrix* gb = b;
    // With the region cut out first, the filter sees region samples only, and index i means the
    // same position in inputs and outputs.
    if (!whole) {
        copyA.Create(RegionRows(*region), RegionCols(*region));
        copyB.Create(RegionRows(*region), RegionCols(*region));
        BVA_CopyMatrix(region, a, &copyA.plane);
        BVA_CopyMatrix(region, b, &copyB.plane);
        ga = &copyA.plane;
        gb = &copyB.plane;
    }
    GaussFilter000 gauss;
    // The outputs hold the smoothed greens until the loop has read them, so out1 and out2 must be
    // different planes.
    gauss.GaussMittelung(1, ga, out1);
    gauss.GaussMittelung(1, gb, out2);
    const int64_t n = static_cast<int64_t>(out1->rows) * out1->cols;
    for (int64_t i = 0; i < n; ++i) {
        const int va = ga->data[i];
        const int vb = gb->data[i];
        const int da = std::abs(va - out1->data[i]);
        const int db = std::abs(vb - out2->data[i]);
        const int mean = (va + vb) / 2;
        const int sum = da + db;
        // Values 100 and 200 with da 10 and db 30 give (100 × 30 + 200 × 10) / 40 = 125, nearer
        // the steadier 100.
        out1->data[i] = static_cast<uint16_t>(
            sum == 0 ? mean : (static_cast<int64_t>(va) * db + static_cast<int64_t>(vb) * da) / sum);
        out2->data[i] = static_cast<uint16_t>(mean);
    }
    return 0;
}

int ScanGruenKruemmung(const CBereich* region, CI2Matrix* a, const CI2Matrix* b)
{
    if (region == nullptr || !SameSize(a, b))
        return 1;
    const int firstRow = std::max(region->firstRow, 1);
    const int firstCol = std::max(region->firstCol, 1);
    const int lastRow = std::min(firstRow + RegionRows(*region) - 1, a->rows - 2);
    const int lastCol = std::min(firstCol + RegionCols(*region) - 1, a->cols - 2);
    const auto laplace = [](const CI2Matrix& m, int r, int c) {
        return std::abs(4 * At(m, r, c) - At(m, r, c - 1) - At(m, r, c + 1) - At(m, r - 1, c) - At(m, r + 1, c));
    };
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            const int la = laplace(*a, r, c);
            const int lb = laplace(*b, r, c);
            const int va = At(*a, r, c);
            const int vb = At(*b, r, c);
            // The samples above and to the left are already blended when a's next Laplacians read
            // them, so the loop order shapes the result.
            At(*a, r, c) = static_cast<uint16_t>(
                la + lb < 1 ? (va + vb) / 2
                            : (static_cast<int64_t>(va) * lb + static_cast<int64_t>(vb) * la) / (la + lb));
        }
    return 0;
}
