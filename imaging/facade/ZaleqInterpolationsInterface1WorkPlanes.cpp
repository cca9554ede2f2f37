// Work planes 2 to 4 and the work region of the facade.
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

#include <climits>

#include "imaging/facade/ZaleqResults.h"

using gravimund::kAllocationFailed;
using gravimund::kNotServed;

namespace {

void SetWholeRegion(CBereich_Offset& region, int rows, int cols)
{
    region.Init(0, 0, cols - 1, rows - 1);
}

// Samples from first to last inclusive; -1, which no plane can be sized to, when that leaves int.
int Extent(int first, int last)
{
    const long long extent = static_cast<long long>(last) - first + 1;
    return extent >= 0 && extent <= INT_MAX ? static_cast<int>(extent) : -1;
}

}  // namespace

// The planes' previous buffers are released first (Create frees them), so allocating twice
// without ClearArbeitsMatrizen loses nothing.
int ZaleqInterpolationsInterface1::AllocArbeitsMatrizen(CBereich_Offset* region, CI2Matrix* image)
{
    if (region == nullptr || image == nullptr)
        return kNotServed;
    int failed = 0;
    for (CI2Matrix* plane : {&workPlane2, &workPlane3, &workPlane4})
        failed |= plane->Create(image->rows, image->cols);
    if (failed != 0) {
        ClearArbeitsMatrizen();
        return kAllocationFailed;
    }
    workRegion = *region;
    SetWholeRegion(workRegion, image->rows, image->cols);
    workRegion.bayerOffset = region->bayerOffset ^ (2 * (region->firstRow & 1) + (region->firstCol & 1));
    return 0;
}

int ZaleqInterpolationsInterface1::ClearArbeitsMatrizen()
{
    workPlane2.Clear();
    workPlane3.Clear();
    workPlane4.Clear();
    return 0;
}

int ZaleqInterpolationsInterface1::LeereArbeitsMatrizen()
{
    return ClearArbeitsMatrizen();
}

int ZaleqInterpolationsInterface1::SizeWorkPlanes(std::initializer_list<CI2Matrix*> planes, int cols, int rows)
{
    for (CI2Matrix* plane : planes) {
        if ((plane->rows != rows || plane->cols != cols || plane->data == nullptr) && plane->Create(rows, cols) != 0) {
            plane->Clear();
            return kAllocationFailed;
        }
    }
    SetWholeRegion(workRegion, rows, cols);
    return 0;
}

int ZaleqInterpolationsInterface1::SetArbeitsMatrixGroesse(int cols, int rows)
{
    return SizeWorkPlanes({&workPlane3}, cols, rows);
}

int ZaleqInterpolationsInterface1::SetArbeitsMatrizenGroesse(int cols, int rows)
{
    return SizeWorkPlanes({&workPlane2, &workPlane3, &workPlane4}, cols, rows);
}

int ZaleqInterpolationsInterface1::SetArbeitsMatrixBereich(CBereich_Offset* region)
{
    if (region == nullptr)
        return kNotServed;
    return SetArbeitsMatrixGroesse(Extent(region->firstCol, region->lastCol), Extent(region->firstRow, region->lastRow));
}

int ZaleqInterpolationsInterface1::SetArbeitsMatrizenBereich(CBereich_Offset* region)
{
    if (region == nullptr)
        return kNotServed;
    return SetArbeitsMatrizenGroesse(Extent(region->firstCol, region->lastCol), Extent(region->firstRow, region->lastRow));
}
