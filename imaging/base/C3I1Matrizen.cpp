/*
 * Hands creation, wrapping and release to the shared helpers for three separate planes, so one
 * call always covers all three planes together.
 */
#include "imaging/base/C3I1Matrizen.h"

#include "imaging/base/PlaneStorage.h"

C3I1Matrizen::~C3I1Matrizen() = default;

int C3I1Matrizen::Create(int newRows, int newCols)
{
    return gravimund::CreatePlanes(*this, newRows, newCols);
}

int C3I1Matrizen::Init(int newRows, int newCols, uint8_t* first, uint8_t* second, uint8_t* third)
{
    return gravimund::InitPlanes(*this, newRows, newCols, first, second, third);
}

int C3I1Matrizen::Clear()
{
    return gravimund::ClearPlanes(*this);
}
