#pragma once

#include "app/measure/RulerIF.h"

#include <string>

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

// The text annotation's own interface, reached through QueryInterface(kTextInterface).
class MarkupTextIF {
public:
    static constexpr int kTextInterface = 1;

    virtual ~MarkupTextIF() = default;
    // Also assigned to `out` when given.
    virtual std::string GetText(std::string* out = nullptr) = 0;
    // Marks the overlay modified and repaints the box.
    virtual void SetText(const std::string& text) = 0;
};
