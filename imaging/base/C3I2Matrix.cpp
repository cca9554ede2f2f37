/*
 * Hands allocation, wrapping and release of a 16-bit image to the shared plane helpers, creating
 * it with 3 samples per pixel.
 */
#include "imaging/base/C3I2Matrix.h"

#include "imaging/base/PlaneStorage.h"

C3I2Matrix::~C3I2Matrix() = default;

int C3I2Matrix::Create(int newRows, int newCols)
{
    return gravimund::CreatePlane(*this, newRows, newCols, 3);
}

int C3I2Matrix::Init(int newRows, int newCols, uint16_t* newData)
{
    return gravimund::InitPlane(*this, newRows, newCols, newData);
}

int C3I2Matrix::Clear()
{
    return gravimund::ClearPlane(*this);
}
