/*
 * Manages an owned plane of floats through shared templates; the destructor releases the block
 * with delete[] only while owned is set.
 */
#include "imaging/base/CF4Matrix.h"

#include "imaging/base/PlaneStorage.h"

CF4Matrix::~CF4Matrix()
{
    if (owned)
        delete[] data;
}

int CF4Matrix::Create(int newRows, int newCols)
{
    return gravimund::CreateOwnedPlane(*this, newRows, newCols);
}

int CF4Matrix::Reset()
{
    return gravimund::ResetPlane(*this);
}
