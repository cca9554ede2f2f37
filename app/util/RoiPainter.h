#pragma once

#include "app/util/DashedLine.h"

#include <QImage>
#include <QPainter>

// Draws region outlines into a picture being painted. Xor: white dashes invert the pixels
// beneath and black dashes leave them (the look of C42Roi); Plain: solid white and black
// dashes (VykRoi).
class RoiPainter : public DashCanvas {
public:
    enum class Mode { Xor, Plain };
    RoiPainter(QImage& target, Mode mode);
    void DrawLine(WinPoint from, WinPoint to, bool white) override;

private:
    QPainter painter_;
    Mode mode_;
};
