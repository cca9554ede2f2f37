#pragma once
// HFFarbinterpolationB004 with the two means blended by the gradients shifted right by 4, through
// a table of shifts built by the constructor.
#include <vector>

#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationB004.h"

class GRAVIMUND_API HFFarbinterpolationB008 : public HFFarbinterpolationB004 {
public:
    explicit HFFarbinterpolationB008(int period = 12);

    gravimund::hfinterp::CellRule Rule() const override;

    // 65537 shifts by the sum of the shifted gradients; entries from 24576 on are never read.
    std::vector<int> table;
};
