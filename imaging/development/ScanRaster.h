#pragma once
// Where exposure i of a sensor-shift scan lies in the grid of block 11000 (int 0 rows, int 1
// columns, int 2 order): row by row (order 0) or column by column. False when the grid has no
// room along the order (a count below 1), so the exposure has no place.
#include <array>

namespace gravimund::entwicklung {

struct ScanPlatz {
    int x = 0;
    int y = 0;
};

bool PlatzImRaster(int i, const std::array<int, 3>& raster, ScanPlatz& platz);

}  // namespace gravimund::entwicklung
