#pragma once

#include "app/measure/RulerIF.h"

// What every annotation offers besides the form: the scale bar's operations as placeholders
// (lengths and counts of -1, a frame of 1) and the unit name.
using MarkupIF = ScaleLengthIF;

// The pointer annotation's own interface, reached through QueryInterface(kPointerInterface).
class MarkupPointerIF {
public:
    static constexpr int kPointerInterface = 2;
    // Arrow bits: a head at the start (point 0) and at the end (point 1).
    static constexpr int kStartHead = 0x1;
    static constexpr int kEndHead = 0x2;

    virtual ~MarkupPointerIF() = default;
    // Also stored through `out` when given.
    virtual int GetArrows(int* out = nullptr) = 0;
    // The overlay is not marked modified.
    virtual void SetArrows(int bits) = 0;
};
