/*
 * Splits an exposure index into quotient and remainder: with order 0 and 3 columns, index 5 gives
 * x 2 and y 1. A negative index is refused as well, and platz then stays unchanged.
 */
#include "imaging/development/ScanRaster.h"

namespace gravimund::entwicklung {

bool PlatzImRaster(int i, const std::array<int, 3>& raster, ScanPlatz& platz)
{
    const bool spaltenweise = raster[2] != 0;
    const int teiler = spaltenweise ? raster[0] : raster[1];
    if (teiler < 1 || i < 0)
        return false;
    platz = spaltenweise ? ScanPlatz{i / teiler, i % teiler} : ScanPlatz{i % teiler, i / teiler};
    return true;
}

}  // namespace gravimund::entwicklung
