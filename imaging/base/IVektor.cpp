#include "imaging/base/IVektor.h"

#include "imaging/base/PlaneStorage.h"

IVektor::IVektor(int newSize)
{
    Create(newSize);
}

IVektor::IVektor(const IVektor& other)
{
    gravimund::CopyVector(*this, other);
}

IVektor& IVektor::operator=(const IVektor& other)
{
    gravimund::CopyVector(*this, other);
    return *this;
}

IVektor::~IVektor()
{
    delete[] data;
}

int IVektor::Create(int newSize)
{
    gravimund::CreateVector(*this, newSize);
    return 1;
}

int IVektor::Create(int newSize, int value)
{
    gravimund::CreateVector(*this, newSize);
    for (int i = 0; i < size; ++i)
        data[i] = value;
    return 1;
}

int IVektor::Create(const IVektor& other)
{
    gravimund::CopyVector(*this, other);
    return 1;
}
