#pragma once
// Base of the HighFrame classes whose period is chosen at construction (12 by default). The
// facade sets the period of its objects before each run.
#include "gravimund_export.h"
#include "imaging/demosaic/HighFrameBase.h"

class GRAVIMUND_API HFFarbinterpolationA000 : public HighFrameBase {
public:
    HFFarbinterpolationA000(const HFFarbinterpolationA000&) = default;
    HFFarbinterpolationA000& operator=(const HFFarbinterpolationA000&) = default;
    ~HFFarbinterpolationA000() override;

    // The diagonal neighbours' offsets in the mosaic, set by ParameterInitUndCheck.
    int diagonalLeft = 0;
    int diagonalRight = 0;

    int ParameterInitUndCheck() override;

protected:
    explicit HFFarbinterpolationA000(int period = 12, Output output = Output::SameRows);
    // A class of another geometry that shares this walk: its own first-column bound and line.
    HFFarbinterpolationA000(int period, Output output, int firstColumnBound, const char* firstDescriptionLine);
};
