#pragma once
// HFFarbinterpolationB001 with the green along the direction of the smaller curvature plus
// difference, and red and blue between two cells by colour differences in place of plain means.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationB001.h"

class GRAVIMUND_API HFFarbinterpolationB004 : public HFFarbinterpolationB001 {
public:
    explicit HFFarbinterpolationB004(int period = 12);

    gravimund::hfinterp::CellRule Rule() const override;
};
