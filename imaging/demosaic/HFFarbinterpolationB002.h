#pragma once
// HFFarbinterpolationB001 with each direction's mean weighted by the other direction's difference (the upper neighbour
// when both are 0).
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationB001.h"

class GRAVIMUND_API HFFarbinterpolationB002 : public HFFarbinterpolationB001 {
public:
    explicit HFFarbinterpolationB002(int period = 12);

    gravimund::hfinterp::CellRule Rule() const override;
};
