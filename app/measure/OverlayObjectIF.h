#pragma once

#include <QPoint>
#include <QPointF>

class QPainter;

// The active measurement or annotation overlay of the image window: the window forwards its
// mouse, paint, view-change and activation events. The operations keep their order.
class OverlayObjectIF {
public:
    virtual ~OverlayObjectIF() = default;
    virtual void OnLButtonDown(QPointF imagePoint, QPoint windowPoint, unsigned keyFlags) = 0;
    virtual void OnMouseMove(QPointF imagePoint, QPoint windowPoint) = 0;
    virtual void OnLButtonUp() = 0;
    virtual void OnContextMenu(QPoint windowPoint) = 0;
    // Draws into the window's display image.
    virtual void Draw(QPainter* dc) = 0;
    virtual void OnViewChanged() = 0;
    virtual void Activate(bool on) = 0;
};
