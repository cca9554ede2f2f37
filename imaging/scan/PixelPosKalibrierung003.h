#pragma once
// A symmetric 2 × 2 model of the drive per row, fitted to the row's first and last exposure (and
// to the step to the next row), inverted to place each target (rows must run along x).
#include "imaging/scan/PixelPosKalibrierung000.h"

class GRAVIMUND_API PixelPosKalibrierung003 : public PixelPosKalibrierung000 {
public:
    using PixelPosKalibrierung000::PixelPosKalibrierung000;

    int PiezoPosUpdate(int nx, int ny, PiezoPxlPos* measured, PiezoPxlPos* target) override;
};
