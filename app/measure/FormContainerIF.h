#pragma once

#include <QPoint>

class QPainter;

// The active measurement or annotation overlay of the image window, as the window calls it.
// Stand-in interface until the measurement code is built; the operations keep their order.
class FormContainerIF {
public:
    virtual ~FormContainerIF() = default;
    virtual void OnLButtonDown(QPointF imagePoint, QPoint windowPoint, unsigned keyFlags) = 0;
    virtual void OnMouseMove(QPointF imagePoint, QPoint windowPoint) = 0;
    virtual void OnLButtonUp() = 0;
    virtual void OnContextMenu(QPoint windowPoint) = 0;
    virtual void Draw(QPainter* dc) = 0;
    virtual void OnViewChanged() = 0;
    virtual void Activate(bool on) = 0;
};
