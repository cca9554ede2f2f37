/*
 * Hands allocation, wrapping and release of an interleaved image to the shared plane helpers,
 * passing 3 samples per pixel when creating.
 */
#include "imaging/base/C3I1Matrix.h"

#include "imaging/base/PlaneStorage.h"

C3I1Matrix::~C3I1Matrix() = default;

int C3I1Matrix::Create(int newRows, int newCols)
{
    return gravimund::CreatePlane(*this, newRows, newCols, 3);
}

int C3I1Matrix::Init(int newRows, int newCols, uint8_t* newData)
{
    return gravimund::InitPlane(*this, newRows, newCols, newData);
}

int C3I1Matrix::Clear()
{
    return gravimund::ClearPlane(*this);
}
