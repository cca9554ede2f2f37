#include "app/shell/AcquisitionWindow.h"

#include <algorithm>

namespace {

constexpr int kMinimumSize = 100;

// trunc(size x fraction), cut towards zero to a multiple of step.
int Scaled(int size, double fraction, int step)
{
    const int value = static_cast<int>(size * fraction);
    return value / step * step;
}

} // namespace

RelativeRect TurnToSensor(const RelativeRect& c, int code)
{
    switch (code) {
    case 1: return {1 - c.right, 1 - c.left, c.top, c.bottom};
    case 2: return {1 - c.right, 1 - c.left, 1 - c.bottom, 1 - c.top};
    case 3: return {c.left, c.right, 1 - c.bottom, 1 - c.top};
    case 4: return {c.top, c.bottom, c.left, c.right};
    case 5: return {c.top, c.bottom, 1 - c.right, 1 - c.left};
    case 6: return {1 - c.bottom, 1 - c.top, 1 - c.right, 1 - c.left};
    case 7: return {1 - c.bottom, 1 - c.top, c.left, c.right};
    default: return c;
    }
}

AcquisitionWindow CropWindow(const RelativeRect& crop, int code, int width, int height, int mode, bool driverRoute)
{
    const RelativeRect r = TurnToSensor(crop, code);
    const int rowStep = (mode == 47 || mode == 48) ? 10 : 4;
    AcquisitionWindow w;
    w.x = std::min(std::max(Scaled(width, r.left, 4), 0), width - kMinimumSize);
    w.y = std::min(std::max(Scaled(height, r.top, rowStep), 0), height - kMinimumSize);
    w.width = std::min(std::max(Scaled(width, r.right - r.left, 4), kMinimumSize), width - w.x);
    w.height = std::min(std::max(Scaled(height, r.bottom - r.top, rowStep), kMinimumSize), height - w.y);
    return driverRoute ? EvenWindow(w) : w;
}

AcquisitionWindow EvenWindow(AcquisitionWindow w)
{
    w.x &= ~1;
    w.y &= ~1;
    w.width += w.width & 1;
    w.height += w.height & 1;
    return w;
}
