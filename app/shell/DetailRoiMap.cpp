#include "app/shell/DetailRoiMap.h"

#include <algorithm>

namespace {

constexpr int kC9ReferenceWidth = 1228;

// Orientation index of the colour mode applied to the unturned sensor rectangle.
WinRect Orient(int index, int x0, int y0, int x1, int y1, int w, int h)
{
    switch (index) {
    case 1: return {w - x1, y0, w - x0, y1};
    case 2: return {w - x1, h - y1, w - x0, h - y0};
    case 3: return {x0, h - y1, x1, h - y0};
    case 4: return {y0, x0, y1, x1};
    case 5: return {y0, h - x1, y1, h - x0};
    case 6: return {w - y1, h - x1, w - y0, h - x0};
    case 7: return {w - y1, x0, w - y0, x1};
    default: return {x0, y0, x1, y1};
    }
}

int Start(double centre, double extent) { return static_cast<int>(centre - extent * 0.5 + 0.5); }

// The camera's odd edges: right and bottom lowered, an odd left or top moved back by one.
void EvenEdges(WinRect& r)
{
    if (r.Width() % 2 != 0)
        r.right -= 1;
    if (r.left % 2 != 0)
        r.Offset(-1, 0);
    if (r.Height() % 2 != 0)
        r.bottom -= 1;
    if (r.top % 2 != 0)
        r.Offset(0, -1);
}

// An extent moved back inside [0, span] where it fits. The readout keeps the focus window's size
// at the sensor's edges as the focus window does at the image's: cut there, it would read out
// less than the detail window shows, and a later drag moves the readout without resizing it.
void KeepInside(int& from, int& to, int span)
{
    if (to > span) {
        from -= to - span;
        to = span;
    }
    if (from < 0) {
        to -= from;
        from = 0;
    }
}

int DownTo4(int v) { return v >= 0 ? v / 4 * 4 : -((-v + 3) / 4 * 4); }
int UpTo4(int v) { return -DownTo4(-v); }

void DriverGrid(WinRect& r, int width, int height)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, DownTo4(width));
    r.bottom = std::min(r.bottom, DownTo4(height));
    r.left = DownTo4(r.left);
    r.top = DownTo4(r.top);
    r.right = UpTo4(r.right);
    r.bottom = UpTo4(r.bottom);
}

} // namespace

DetailRoiResult MapDetailRoi(const DetailRoiInput& in)
{
    DetailRoiResult out;
    out.sensor = in.focus;
    const int f = in.imageWidth - 2 * in.border;
    const int g = in.imageHeight - 2 * in.border;
    if (in.detailWindow && f > 0 && g > 0) {
        const bool unturned = (in.colorMode & 0x50) != 0;
        const int h = unturned ? f : g;
        const int refW = in.typeC9 ? kC9ReferenceWidth : in.cameraWidth;
        float s = 1.0f;
        int m = 1;
        if (in.magnified) {
            s = std::max(static_cast<float>(in.cameraWidth) / static_cast<float>(h), 1.0f);
            m = std::max(static_cast<int>(static_cast<double>(refW) / h + 0.5), 1);
        }
        const int ew = std::min(in.clientWidth / m, f);
        const int eh = std::min(in.clientHeight / m, g);
        int left = Start(in.imageWidth * in.centreX, ew);
        if (left + ew > f)
            left = f - ew;
        int top = Start(in.centreY * in.imageHeight, eh);
        if (top + eh > g)
            top = g - eh;
        left = std::max(left, 0);
        top = std::max(top, 0);
        out.focusSet = true;
        out.focus = {left, top, left + ew, top + eh};

        const int camW = in.cameraWidth;
        const int camH = in.cameraHeight;
        const double across = unturned ? in.centreX * camW : camH * in.centreX;
        const int k = unturned ? camH : camW;
        int x0, x1, y0, y1;
        if (in.typeC9) {
            const float i = static_cast<float>(ew) * s;
            const float v = s * static_cast<float>(eh);
            x0 = Start(across, i);
            x1 = x0 + static_cast<int>(i + 0.5);
            y0 = Start(in.centreY * k, v);
            y1 = y0 + static_cast<int>(v + 0.5);
        } else {
            const int i = ew * m;
            const int v = m * eh;
            x0 = Start(across, i);
            x1 = x0 + i;
            y0 = Start(k * in.centreY, v);
            y1 = y0 + v;
        }
        KeepInside(x0, x1, unturned ? camW : camH);
        KeepInside(y0, y1, k);
        out.sensor = Orient(in.orientation, x0, y0, x1, y1, camW, camH);
    }
    if (in.typeC9)
        EvenEdges(out.sensor);
    if (in.driverRoute)
        DriverGrid(out.sensor, in.cameraWidth, in.cameraHeight);
    return out;
}
