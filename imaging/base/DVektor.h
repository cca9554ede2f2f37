#pragma once
// A vector of doubles that owns its storage. Copies are deep.
#include "gravimund_export.h"

class GRAVIMUND_API DVektor {
public:
    explicit DVektor(int size = 1);
    DVektor(const DVektor& other);
    DVektor& operator=(const DVektor& other);
    virtual ~DVektor();

    // Releases the old storage and allocates size doubles (uninitialised), or none when size ≤ 0.
    // Returns 1.
    int Create(int size);
    // size doubles, all set to value. Returns 1.
    int Create(int size, double value);

    int size = 0;
    double* data = nullptr;
};
