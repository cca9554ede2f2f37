/*
 * Passes period, output layout and first-column bound to HighFrameBase and, after the base's
 * parameter check, adds the two diagonal offsets for a mosaic stored row after row.
 */
#include "imaging/demosaic/HFFarbinterpolationA000.h"

namespace {

constexpr char kFirstLine[] = "Basisklasse der HighFrame-Farbinterpolation [HFFarbinterpolationA000]";

}  // namespace

// The first column is stepped by the period while it is below 2.
HFFarbinterpolationA000::HFFarbinterpolationA000(int period, Output output)
    : HighFrameBase(period, 2, output, kFirstLine)
{
}

HFFarbinterpolationA000::HFFarbinterpolationA000(int period, Output output, int firstColumnBound,
                                                 const char* firstDescriptionLine)
    : HighFrameBase(period, firstColumnBound, output, firstDescriptionLine)
{
}

HFFarbinterpolationA000::~HFFarbinterpolationA000() = default;

int HFFarbinterpolationA000::ParameterInitUndCheck()
{
    HighFrameBase::ParameterInitUndCheck();
    // In row-major storage, one row down and one column left is mosaicCols - 1 samples on: 99 for
    // 100 columns, and 101 to the right.
    diagonalLeft = mosaicCols - 1;
    diagonalRight = mosaicCols + 1;
    return 1;
}
