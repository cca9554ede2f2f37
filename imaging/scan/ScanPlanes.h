#pragma once
// Small checks and views shared by the assembly output routines.
#include <cstdint>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

namespace gravimund::scan {

inline bool HasSamples(const CI2Matrix* m)
{
    return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0;
}

inline bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return HasSamples(a) && HasSamples(b) && a->rows == b->rows && a->cols == b->cols;
}

inline int RegionRows(const CBereich& r)
{
    return r.lastRow - r.firstRow + 1;
}

inline int RegionCols(const CBereich& r)
{
    return r.lastCol - r.firstCol + 1;
}

// A non-empty region inside the plane.
inline bool Inside(const CBereich* r, const CI2Matrix* plane)
{
    return r != nullptr && HasSamples(plane) && r->firstRow >= 0 && r->firstCol >= 0 && r->firstRow <= r->lastRow &&
           r->firstCol <= r->lastCol && r->lastRow < plane->rows && r->lastCol < plane->cols;
}

// A plane of the region's size.
inline bool RegionSized(const CBereich* r, const CI2Matrix* plane)
{
    return r != nullptr && HasSamples(plane) && plane->rows == RegionRows(*r) && plane->cols == RegionCols(*r);
}

inline uint16_t& At(CI2Matrix& m, int row, int col)
{
    return m.data[static_cast<int64_t>(row) * m.cols + col];
}

inline int At(const CI2Matrix& m, int row, int col)
{
    return m.data[static_cast<int64_t>(row) * m.cols + col];
}

// The whole plane as a region.
inline CBereich Whole(const CI2Matrix& m)
{
    CBereich r;
    r.Init(0, 0, m.cols - 1, m.rows - 1);
    return r;
}

// A plane that frees its samples when it goes.
struct OwnedPlane {
    OwnedPlane() = default;
    OwnedPlane(const OwnedPlane&) = delete;
    OwnedPlane& operator=(const OwnedPlane&) = delete;
    ~OwnedPlane() { plane.Clear(); }
    // 0, or throws 2 when the samples cannot be allocated.
    void Create(int rows, int cols)
    {
        if (plane.Create(rows, cols) != 0)
            throw 2;
    }
    CI2Matrix plane;
};

} // namespace gravimund::scan
