#pragma once
// HFFarbinterpolationD001 with the table-blended green of the row-doubling line.
#include <vector>

#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationD001.h"

class GRAVIMUND_API HFFarbinterpolationD002 : public HFFarbinterpolationD001 {
public:
    explicit HFFarbinterpolationD002(int period = 10);

    int GruenAufFarbeInterpolation(int mosaicOffset, int outputOffset) override;

    // 65537 shifts by the sum of the shifted gradients, as the row-doubling line builds them.
    std::vector<int> table;
};
