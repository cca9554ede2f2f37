#pragma once

#include "app/util/WinRect.h"

#include <QColor>
#include <QRect>

#include <cstdint>

// A colour as the measurement files and classes keep it: 0x00BBGGRR.
using COLORREF = std::uint32_t;
// "No colour": style setters ignore it, a multiple selection answers it.
inline constexpr COLORREF kNoColor = 0xFFFFFFFF;

inline QColor ToQColor(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The same pixels as a Qt rectangle.
inline QRect ToQRect(const WinRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The rectangle whose outline Qt draws on the pixels of `r`: a one-pixel outline of a Qt
// rectangle covers one pixel more than its size.
inline QRect ToOutlineRect(const WinRect& r)
{
    return QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// One point of a form: view pixels, and the stored truth relative to the image (image pixel
// divided by the reference width, for x and y alike).
struct FormPoint {
    int x = 0;
    int y = 0;
    float x_rel = 0;
    float y_rel = 0;
};

// How relative coordinates map to view pixels.
struct FormView {
    // Image width in view pixels.
    float scale = 0;
    // The offsets plus 0.5.
    float roundX = 0.5f;
    float roundY = 0.5f;
    // Where relative 0 lies in view pixels.
    float offsetX = 0;
    float offsetY = 0;
    // (0, 0, visible width, visible height).
    WinRect visible;
};
