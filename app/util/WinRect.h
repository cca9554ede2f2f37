#pragma once

// Rectangles and points of window and picture coordinates. Right and bottom lie one past the
// last pixel, so the client rectangle of a 300 x 200 window is (0, 0, 300, 200).
struct WinPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WinPoint&) const = default;
};

struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Left and top inside, right and bottom outside.
    bool Contains(WinPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // The same rectangle with left <= right and top <= bottom.
    WinRect Normalized() const
    {
        WinRect r = *this;
        if (r.left > r.right) {
            r.left = right;
            r.right = left;
        }
        if (r.top > r.bottom) {
            r.top = bottom;
            r.bottom = top;
        }
        return r;
    }
    bool operator==(const WinRect&) const = default;
};
