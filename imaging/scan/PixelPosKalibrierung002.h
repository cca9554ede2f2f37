#pragma once
// A linear correction along each row (rows must run along x): the row's length error and its
// tilt are spread over the row in proportion to each exposure's distance from the row's start.
#include "imaging/scan/PixelPosKalibrierung000.h"

class GRAVIMUND_API PixelPosKalibrierung002 : public PixelPosKalibrierung000 {
public:
    using PixelPosKalibrierung000::PixelPosKalibrierung000;

    int PiezoPosUpdate(int nx, int ny, PiezoPxlPos* measured, PiezoPxlPos* target) override;
};
