/*
 * Manages an owned plane of doubles through shared templates; the destructor releases the block
 * with delete[] only while owned is set.
 */
#include "imaging/base/CD4Matrix.h"

#include "imaging/base/PlaneStorage.h"

CD4Matrix::~CD4Matrix()
{
    if (owned)
        delete[] data;
}

int CD4Matrix::Create(int newRows, int newCols)
{
    return gravimund::CreateOwnedPlane(*this, newRows, newCols);
}

int CD4Matrix::Reset()
{
    return gravimund::ResetPlane(*this);
}
