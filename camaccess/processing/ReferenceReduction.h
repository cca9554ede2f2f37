#pragma once

// Bringing a full-frame shading reference to the geometry of a readout mode that skips,
// combines or crops sensor rows, or of a binning. Samples are 8-bit for one byte per sample,
// else 16-bit; images are row-major with their width as stride.

#include <cstdint>

namespace vyk::lumbrix {

struct ShadingGeometry {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // 0 none; 1 to 4 row skipping; 5 and 8 cropping; 6 and 7 the binned readouts.
    std::int32_t reduction = 0;
};

// True for the readout modes with a fixed reduced geometry.
bool IsReducingMode(std::int32_t mode);

// The reduced geometry of a w × h reference for the mode or the binning (kind 1 rows by the
// y factor, kind 2 also columns by the x factor, the height rounded down to even with the even
// flag). 0; 1, 2 or 3 when a row-skipping mode's reference has not the expected size (1 also
// for a geometry without samples); 4 for a binning in a reducing mode.
std::int32_t ShadingGeometryForMode(std::int32_t mode, std::int32_t kind, std::int32_t xFactor, std::int32_t yFactor,
                                    std::int32_t width, std::int32_t height, bool even, ShadingGeometry& out);

// Reduction r of a w × h source into a W × H target: 0, or 1 when the target cannot hold the
// result or the source lacks a row or column the reduction reads.
std::int32_t ReduceReference(std::int32_t r, const void* source, std::int32_t width, std::int32_t height,
                             void* target, std::int32_t targetWidth, std::int32_t targetHeight,
                             std::int32_t bytesPerSample);

// Reductions 6 and 7 of a 3120 × 2330 source: 2 × 2 target cells, each sample the sum of four
// source samples of its colour shifted right by 2 and limited to 4095.
std::int32_t BinnedReadoutReference(std::int32_t r, const void* source, std::int32_t width, std::int32_t height,
                                    void* target, std::int32_t targetWidth, std::int32_t targetHeight,
                                    std::int32_t bytesPerSample);

// Binning without the Bayer flag: kind 0 copies; kind 1 means d rows; kind 2 means c × d
// samples from (a·x, b·y), or with the even flag of the same Bayer colour. Counts are at least
// 1 and at most their factors. 0, or 1 for a target smaller than the result.
std::int32_t BinReference(std::int32_t kind, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, bool even,
                          const void* source, std::int32_t width, std::int32_t height, void* target,
                          std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t bytesPerSample);

// Binning with the Bayer flag: kind 1 means d rows of one parity, kind 2 c × d consecutive
// samples; the result's rows rounded down to even. 0, or 1 for a target smaller than the result.
std::int32_t BinBayerReference(std::int32_t kind, std::int32_t c, std::int32_t d, const void* source,
                               std::int32_t width, std::int32_t height, void* target, std::int32_t targetWidth,
                               std::int32_t targetHeight, std::int32_t bytesPerSample);

}  // namespace vyk::lumbrix
