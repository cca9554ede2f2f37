#include "imaging/base/C3I2Matrizen.h"

#include "imaging/base/PlaneStorage.h"

C3I2Matrizen::~C3I2Matrizen() = default;

int C3I2Matrizen::Create(int newRows, int newCols)
{
    const int failed = gravimund::CreatePlanes(*this, newRows, newCols);
    capacityRows = failed ? 0 : rows;
    capacityCols = failed ? 0 : cols;
    return failed;
}

int C3I2Matrizen::Init(int newRows, int newCols, uint16_t* first, uint16_t* second, uint16_t* third)
{
    capacityRows = newRows;
    capacityCols = newCols;
    return gravimund::InitPlanes(*this, newRows, newCols, first, second, third);
}

int C3I2Matrizen::Clear()
{
    capacityRows = 0;
    capacityCols = 0;
    return gravimund::ClearPlanes(*this);
}

int C3I2Matrizen::UpdateBuffers(int newRows, int newCols)
{
    // Both dimensions must fit: an image with more rows or columns than the planes were made
    // for gets new planes even when its sample count would fit.
    if (plane1 && plane2 && plane3 && newRows >= 0 && newCols >= 0 && newRows <= capacityRows &&
        newCols <= capacityCols) {
        rows = newRows;
        cols = newCols;
        return 0;
    }
    return Create(newRows, newCols);
}
