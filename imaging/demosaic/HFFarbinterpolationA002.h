#pragma once
// HFFarbinterpolationA001 with red and blue by colour differences against the green. Red values
// that need a green of the next cell or of the next row pair are produced one cell or one row
// pair late, at the previous site; every value is limited to [lowest, highest].
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationA001.h"

class GRAVIMUND_API HFFarbinterpolationA002 : public HFFarbinterpolationA001 {
public:
    explicit HFFarbinterpolationA002(int period = 12);

    int RotAufHellgruenInterpolation() override;
    int RotAufDunkelgruenInterpolation() override;
    int RotAufBlauInterpolation() override;
    int BlauAufHellgruenInterpolation() override;
    int BlauAufDunkelgruenInterpolation() override;
    int BlauAufRotInterpolation() override;

protected:
    gravimund::hfinterp::CellRule InteriorRule() const override;
};
