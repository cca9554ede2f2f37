/*
 * Provides a splitter whose handles cannot be dragged: createHandle gives Qt a handle that ignores
 * the mouse, while SetPaneSizes sets the panes from code.
 */
#include "app/util/CFixedSplitterWnd.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

class FixedHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->ignore(); }
};

} // namespace

CFixedSplitterWnd::CFixedSplitterWnd(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(true);
}

void CFixedSplitterWnd::SetPaneSizes(const QList<int>& sizes, int minimum)
{
    QList<int> clamped;
    // A size of 0 would collapse a pane, so with minimum 20 sizes 0 and 300 become 20 and 300.
    for (int size : sizes)
        clamped.append(std::max(size, minimum));
    setSizes(clamped);
}

QSplitterHandle* CFixedSplitterWnd::createHandle()
{
    auto* handle = new FixedHandle(orientation(), this);
    // Replaces the resize cursor, as there is nothing to drag.
    handle->setCursor(Qt::ArrowCursor);
    return handle;
}
