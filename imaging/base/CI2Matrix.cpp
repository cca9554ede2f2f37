/*
 * Forwards 16-bit plane handling to shared templates; the destructor releases nothing, so a
 * created block lives until Clear or another Create.
 */
#include "imaging/base/CI2Matrix.h"

#include "imaging/base/PlaneStorage.h"

CI2Matrix::~CI2Matrix() = default;

int CI2Matrix::Create(int newRows, int newCols)
{
    return gravimund::CreatePlane(*this, newRows, newCols, 1);
}

int CI2Matrix::Init(int newRows, int newCols, uint16_t* newData)
{
    return gravimund::InitPlane(*this, newRows, newCols, newData);
}

int CI2Matrix::Clear()
{
    return gravimund::ClearPlane(*this);
}
