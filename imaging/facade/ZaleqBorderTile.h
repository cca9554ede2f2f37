#pragma once
// One border tile of a tiled run: the side's source tile (mosaic coordinates, with its own Bayer
// offset) and target part (output coordinates), a heap copy of the mosaic around the tile and the
// tile's output planes. The planes are owned here, so every exit of a tile frees them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/RandBereiche000.h"
#include "imaging/facade/ZaleqResults.h"

namespace gravimund {

// Border sides as the tiled runs number them, and their bits in a border mode.
enum TileSide { kSideLeft = 0, kSideRight = 1, kSideBottom = 2, kSideTop = 3 };

struct TileSideInfo {
    int side;
    int modeBit;
    const char* entry;
};

// The order in which the tiled runs process the sides.
inline constexpr std::array<TileSideInfo, 4> kTileOrder = {{
    {kSideLeft, 2, "Linker Rand"},
    {kSideRight, 4, "Rechter Rand"},
    {kSideTop, 8, "Oberer Rand"},
    {kSideBottom, 16, "Unterer Rand"},
}};

// Mode 1 selects every side; any other mode is a mask of side bits.
constexpr bool SideSelected(int mode, const TileSideInfo& side)
{
    return mode == 1 || (mode & side.modeBit) != 0;
}

class ZaleqBorderTile {
public:
    static constexpr int kMaxOutputs = 3;

    // Takes the side's source tile and target part from the border geometry.
    ZaleqBorderTile(RandBereiche000& borders, int side);
    ZaleqBorderTile(const ZaleqBorderTile&) = delete;
    ZaleqBorderTile& operator=(const ZaleqBorderTile&) = delete;
    ~ZaleqBorderTile();

    int Rows() const { return source_.lastRow - source_.firstRow + 1; }
    int Cols() const { return source_.lastCol - source_.firstCol + 1; }
    CBereich& Target() { return target_; }
    const CBereich_Offset& Source() const { return source_; }
    // The tile as an image of its own: (0, 0) to (rows - 1, columns - 1), the tile's offset.
    CBereich_Offset& LocalRegion() { return local_; }

    // The mosaic copy of the tile's size and outputs outputs of outRows × outCols; raises 2 when
    // one cannot be allocated (those already made are freed with the tile).
    void Allocate(int outputs, int outRows, int outCols);
    // The mosaic copy alone, in store, which the caller keeps across calls so that repeated runs
    // in place reuse one block; raises 2 when store cannot grow to the tile.
    void AllocateIn(std::vector<std::uint16_t>& store);
    // Fills the mosaic copy from the mosaic; false when the tile cannot be filled.
    bool Fill(const CI2Matrix& mosaic);
    CI2Matrix* Copy() { return &planes_[0]; }
    CI2Matrix* Output(int index) { return &planes_[1 + index]; }
    // Copies the target part of each output into the matching plane; false when any copy had
    // to be clipped.
    bool CopyBack(std::span<CI2Matrix* const> planes);
    // The target part of the mosaic copy itself back into the mosaic (a run that works in
    // place); false when the copy had to be clipped.
    bool CopyBackInPlace(CI2Matrix& mosaic);

    // The course of an allocated tile: filled from the mosaic, run(*this) computes the outputs,
    // and their target parts go back into planes. 8 when the tile cannot be filled or a copy
    // back had to clip; run's result when it is not 0.
    template <class Run>
    int Process(const CI2Matrix& mosaic, std::span<CI2Matrix* const> planes, Run run)
    {
        if (!Fill(mosaic))
            return kBorderCopyFailed;
        if (const int result = run(*this); result != 0)
            return result;
        return CopyBack(planes) ? 0 : kBorderCopyFailed;
    }

private:
    RandBereiche000& borders_;
    CBereich_Offset source_;
    CBereich target_;
    CBereich_Offset local_;
    std::array<CI2Matrix, 1 + kMaxOutputs> planes_;
    int outputs_ = 0;
    bool copyInStore_ = false;
};

// Test seam: after the given number of further successful tile-plane allocations on this
// thread, every one fails until the seam is switched off (-1, the default).
void FailTilePlaneAllocationsAfter(int successes);
// Test seam: after the given number of further in-place tile runs on this thread, the next one
// raises 2 at its start, as an allocation failure inside it would (-1, the default: never).
void FailTileRunsAfter(int successes);
// Called by an in-place tile run before it works on the tile; raises the seam's failure.
void StartTileRun();

}  // namespace gravimund
