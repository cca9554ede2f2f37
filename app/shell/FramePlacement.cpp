#include "app/shell/FramePlacement.h"

#include "app/shell/VykPreferences.h"

#include <QWidget>

#include <algorithm>

void MoveToStoredRect(const VykPreferences& preferences, QWidget* frame)
{
    const int* rect = preferences.windowRect;
    if (rect[2] > 0 && rect[3] > 0)
        frame->setGeometry(rect[0], rect[1], rect[2], rect[3]);
    frame->update();
}

QRect CentredFrameRect(const QSize& size, const QRect& available)
{
    const int left = available.x() + std::max(0, (available.width() - size.width()) / 2);
    const int top = available.y() + std::max(0, (available.height() - size.height()) / 2);
    return {left, top, size.width(), size.height()};
}
