#pragma once
// HFFarbinterpolationB004 with both means weighted by the other direction's gradient.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationB004.h"

class GRAVIMUND_API HFFarbinterpolationB007 : public HFFarbinterpolationB004 {
public:
    explicit HFFarbinterpolationB007(int period = 12);

    gravimund::hfinterp::CellRule Rule() const override;
};
