#pragma once
// HFFarbinterpolationB004 with the green along the direction of the smaller gradient (spread plus curvature).
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationB004.h"

class GRAVIMUND_API HFFarbinterpolationB006 : public HFFarbinterpolationB004 {
public:
    explicit HFFarbinterpolationB006(int period = 12);

    gravimund::hfinterp::CellRule Rule() const override;
};
