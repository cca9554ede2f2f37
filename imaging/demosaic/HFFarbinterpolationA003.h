#pragma once
// HFFarbinterpolationA002 with a gradient-weighted green at the red and blue sites.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationA002.h"

class GRAVIMUND_API HFFarbinterpolationA003 : public HFFarbinterpolationA002 {
public:
    explicit HFFarbinterpolationA003(int period = 12);

    int GruenAufBlauInterpolation() override;
    int GruenAufRotInterpolation() override;

protected:
    gravimund::hfinterp::CellRule InteriorRule() const override;
};
