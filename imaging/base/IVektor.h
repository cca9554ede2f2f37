#pragma once
// A vector of ints that owns its storage. Copies are deep.
#include "gravimund_export.h"

class GRAVIMUND_API IVektor {
public:
    explicit IVektor(int size = 1);
    IVektor(const IVektor& other);
    IVektor& operator=(const IVektor& other);
    virtual ~IVektor();

    // Releases the old storage and allocates size ints (uninitialised), or none when size ≤ 0.
    // Returns 1.
    int Create(int size);
    // size ints, all set to value. Returns 1.
    int Create(int size, int value);
    // A copy of the other's size and elements. Returns 1.
    int Create(const IVektor& other);

    int size = 0;
    int* data = nullptr;
};
