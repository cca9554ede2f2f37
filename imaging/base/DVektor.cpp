/*
 * Implements an owning vector on shared templates: both constructors and assignment delegate
 * storage handling, and the destructor releases it with delete[].
 */
#include "imaging/base/DVektor.h"

#include "imaging/base/PlaneStorage.h"

DVektor::DVektor(int newSize)
{
    Create(newSize);
}

DVektor::DVektor(const DVektor& other)
{
    gravimund::CopyVector(*this, other);
}

DVektor& DVektor::operator=(const DVektor& other)
{
    gravimund::CopyVector(*this, other);
    return *this;
}

DVektor::~DVektor()
{
    delete[] data;
}

int DVektor::Create(int newSize)
{
    gravimund::CreateVector(*this, newSize);
    return 1;
}

int DVektor::Create(int newSize, double value)
{
    gravimund::CreateVector(*this, newSize);
    // The new storage is uninitialised, so each element is set here.
    for (int i = 0; i < size; ++i)
        data[i] = value;
    return 1;
}
