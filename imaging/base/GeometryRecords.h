#pragma once
// Plain geometry records that algorithms fill and read; they have no operations beyond
// construction, copying and (CGBereich) Set.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CGBereich {
public:
    // Copies the four ints. Returns 1.
    int Set(const CGBereich& other);

    int32_t values[4] = {0, 0, 0, 0};
};

class GRAVIMUND_API CBildGeometrie {
public:
    int32_t values[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Filled and read by the region-mapped demosaicing variants.
class GRAVIMUND_API CBereichsAbbildung {
public:
    int32_t values[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// Positions read by the scan assembly; default (0, 0, 2, 2).
class GRAVIMUND_API RGBRotPosition {
public:
    RGBRotPosition() = default;
    RGBRotPosition(int v0, int v1, int v2, int v3) : values{v0, v1, v2, v3} {}

    int32_t values[4] = {0, 0, 2, 2};
};

class GRAVIMUND_API RGBScanPosition {
public:
    RGBScanPosition() = default;
    RGBScanPosition(int v0, int v1, int v2, int v3) : values{v0, v1, v2, v3} {}

    int32_t values[4] = {0, 0, 2, 2};
};
