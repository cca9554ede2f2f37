/*
 * Gives the measurement code access to one registered image window through free functions. Without
 * a window they fall back to 0, the caller's own value or doing nothing.
 */
#include "app/measure/OverlayWindow.h"

#include "app/measure/FormTypes.h"

namespace {

// Not owned; whoever registers the window must clear the pointer before the window goes.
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
    // A 640 x 480 image gives 640, or 480 when bit 0x20 or 0x80 is set.
    return (g_window->ColorMode() & 0xA0) != 0 ? geometry.imageHeight : geometry.imageWidth;
}

void RepaintOverlayWindow()
{
    if (g_window)
        g_window->RepaintOverlay();
}

FormView WindowView(const FormView& fallback)
{
    if (!g_window)
        return fallback;
    const OverlayGeometry g = g_window->Geometry();
    FormView view;
    // Width 640 at zoom 2 gives scale 1280; scrollX 10 then gives offsetX -20.
    view.scale = static_cast<float>(GetReferenceWidth()) * g.zoom;
    view.offsetX = -g.zoom * static_cast<float>(g.scrollX);
    view.offsetY = -g.zoom * static_cast<float>(g.scrollY);
    view.roundX = view.offsetX + 0.5f;
    view.roundY = view.offsetY + 0.5f;
    view.visible = {0, 0, g.visibleWidth, g.visibleHeight};
    return view;
}

void SetOverlayWindowCursor(OverlayCursor cursor)
{
    if (g_window)
        g_window->SetOverlayCursor(cursor);
}

QPoint WindowToView(QPoint windowPoint)
{
    if (!g_window)
        return windowPoint;
    const OverlayGeometry g = g_window->Geometry();
    return windowPoint - QPoint(g.originX, g.originY);
}
