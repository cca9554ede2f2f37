/*
 * Forwards 8-bit plane handling to shared templates; since copies share the block, Clear must be
 * called through just one of them.
 */
#include "imaging/base/CI1Matrix.h"

#include "imaging/base/PlaneStorage.h"

CI1Matrix::~CI1Matrix() = default;

int CI1Matrix::Create(int newRows, int newCols)
{
    return gravimund::CreatePlane(*this, newRows, newCols, 1);
}

int CI1Matrix::Init(int newRows, int newCols, uint8_t* newData)
{
    return gravimund::InitPlane(*this, newRows, newCols, newData);
}

int CI1Matrix::Clear()
{
    return gravimund::ClearPlane(*this);
}
