#include "app/measure/OverlayWindow.h"

namespace {

OverlayWindowIF* g_window = nullptr;

} // namespace

void SetOverlayWindow(OverlayWindowIF* window)
{
    g_window = window;
}

OverlayWindowIF* GetOverlayWindow()
{
    return g_window;
}

int GetReferenceWidth()
{
    if (!g_window)
        return 0;
    const OverlayGeometry geometry = g_window->Geometry();
    return (g_window->ColorMode() & 0xA0) != 0 ? geometry.imageHeight : geometry.imageWidth;
}

void RepaintOverlayWindow()
{
    if (g_window)
        g_window->RepaintOverlay();
}
