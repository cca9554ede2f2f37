#pragma once
// The four-column passes over a run of cells that lie inside the buffers, eight cells at a time
// in AVX2 lanes (one cell per 32-bit lane). They compute what the per-cell steps of
// HFFarbinterpolationD001 and D002 compute for the same cells, to the bit, and read and write
// only what those steps read and write; callers use them only where the processor has AVX2.
#include <cstdint>

namespace gravimund::hfinterp {

inline constexpr int kCellBatch = 8;
// The widest period the batches serve.
inline constexpr int kMaxBatchPeriod = 16;

// A run of at least kCellBatch neighbouring cells of one row of cells, period at most
// kMaxBatchPeriod.
struct FourColumnCells {
    // The first cell's red site; the mosaic's row stride.
    const std::uint16_t* mosaic;
    long mosaicStride;
    // The first cell's output (0,0) in each plane; the planes' row stride.
    std::uint16_t* red;
    std::uint16_t* green;
    std::uint16_t* blue;
    long planeStride;
    int period;
    int sites[4];
    int count;
    int lowest;
    int highest;
    // The shift table of the table-blended green, or nullptr for the directional green.
    const int* shifts;
};

// Green at every site of output rows 0 and 2: the mosaic's green copied, the rule elsewhere.
void FourColumnGreen(const FourColumnCells& cells);
// Red and blue at the green sites, red at red and blue at blue sites.
void FourColumnAtGreen(const FourColumnCells& cells);
// Red at the blue sites and blue at the red sites.
void FourColumnAtColour(const FourColumnCells& cells);
// count samples of row, each the mean of the samples a stride above and below.
void OddRowMeans(std::uint16_t* row, long stride, int count);

}  // namespace gravimund::hfinterp
