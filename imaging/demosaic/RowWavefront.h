#pragma once
// Plane-wide steps run as a wavefront of row chunks instead of one after another over the whole
// plane: within each chunk the steps run in their order, each a fixed number of rows behind the
// front, so the rows a step reads were written moments before and are still in the core's
// cache. A step that shares a plane with an earlier one, either of the two writing it, lags at
// least as far as that step plus the rows beyond a row that the reading one reads of the plane;
// then every row of every plane ends as the steps one after another leave it.
#include <functional>
#include <span>

namespace gravimund::demosaic {

struct WavefrontStep {
    int lag;
    // Writes rows firstRow … endRow − 1 of the step's whole-plane result.
    std::function<void(int firstRow, int endRow)> rows;
};

// Rows 0 … rows − 1, chunk rows per step call.
void RunRowWavefront(int rows, int chunk, std::span<const WavefrontStep> steps);

} // namespace gravimund::demosaic
