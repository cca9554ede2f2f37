/*
 * Paints each dash of an outline as a filled rectangle, in XOR mode only the white ones.
 */
#include "app/util/RoiPainter.h"

#include <algorithm>
#include <cstdlib>

RoiPainter::RoiPainter(QImage& target, Mode mode) : painter_(&target), mode_(mode)
{
    // XOR with white flips the colour bits beneath and XOR with black changes nothing, so DrawLine
    // can skip black dashes.
    if (mode_ == Mode::Xor)
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

void RoiPainter::DrawLine(WinPoint from, WinPoint to, bool white)
{
    if (mode_ == Mode::Xor && !white)
        return;
    // One-pixel dashes from `from` up to, not including, `to`.
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    const QColor colour = white ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    if (steps == 0)
        return;
    // QRect includes both corners, so the end is pulled back by one step: from x = 2 to 5 covers
    // 2, 3 and 4. A pixel shared by two XOR dashes would be inverted twice and vanish.
    const QRect line = QRect(QPoint(std::min(from.x, to.x - dx), std::min(from.y, to.y - dy)),
                             QPoint(std::max(from.x, to.x - dx), std::max(from.y, to.y - dy)));
    painter_.fillRect(line, colour);
}
