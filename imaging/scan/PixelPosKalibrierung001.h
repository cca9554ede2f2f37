#pragma once
// One scale per axis in piezo units per pixel: the row's own scale along the row and the scale of
// the step to the next row across it; the pixel error of each exposure passes through them.
#include "imaging/scan/PixelPosKalibrierung000.h"

class GRAVIMUND_API PixelPosKalibrierung001 : public PixelPosKalibrierung000 {
public:
    using PixelPosKalibrierung000::PixelPosKalibrierung000;

    int PiezoPosUpdate(int nx, int ny, PiezoPxlPos* measured, PiezoPxlPos* target) override;
};
