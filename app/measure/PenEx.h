#pragma once

#include "app/measure/FormTypes.h"

#include <QPen>

// A solid pen of a width and a colour. Created or empty.
class PenEx {
public:
    // Wider pens are refused: the hit regions add the width to view coordinates.
    static constexpr int kMaxWidth = 10000;

    // The black pen of width 1.
    static PenEx BuiltInDefault();

    // False (and nothing changes) for a width outside 0..kMaxWidth.
    bool Create(int width, COLORREF colour);
    bool IsCreated() const { return created_; }
    void Reset() { *this = PenEx(); }

    int Width() const { return width_; }
    COLORREF Colour() const { return colour_; }
    QPen Pen() const;

private:
    int width_ = 1;
    COLORREF colour_ = 0;
    bool created_ = false;
};
