#pragma once
// Three 32-bit words, zero after construction; the library carries it without operating on it.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CI6Matrix {
public:
    int32_t words[3] = {0, 0, 0};
};
