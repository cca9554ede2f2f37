#pragma once

#include "camaccess/api/ShadingBlocks.h"
#include "Toolkit/Common/TKMemory.h"

#include <cstdint>

namespace vyk::lumbrix {

// One shading reference block brought to the geometry of a readout mode or of a binning, held
// for one shading computation. Block() is null while the buffer is empty; every failure
// empties it.
class ReferenceBuffer {
public:
    // The block reduced for the mode (a null block empties the buffer and gives 0): 0, 2 for a
    // block that does not pass its check, the geometry's code for a reference of the wrong size,
    // or the reduction's.
    std::int32_t ReduceBlack(std::int32_t mode, const void* block);
    std::int32_t ReduceWhite(std::int32_t mode, const void* block);
    // The block binned (kind 1 rows, kind 2 rows and columns by the factors a and b, means of
    // c × d samples): 0, 2 for a block that does not pass its check, or the binning's result.
    std::int32_t BinBlack(std::int32_t kind, bool bayer, std::int32_t a, std::int32_t b, std::int32_t c,
                          std::int32_t d, bool even, const void* block);
    std::int32_t BinWhite(std::int32_t kind, bool bayer, std::int32_t a, std::int32_t b, std::int32_t c,
                          std::int32_t d, bool even, const void* block);

    void* Block() const { return m_pBlock; }
    void Clear();

private:
    // Empties the buffer, checks the block, takes the target size from geometry (a non-zero
    // answer is the result), sizes the buffer and fills its samples with fill (likewise).
    template <typename Geometry, typename Fill>
    std::int32_t Make(ShadingBlockKind kind, const void* block, Geometry&& geometry, Fill&& fill);
    std::int32_t Reduce(ShadingBlockKind kind, std::int32_t mode, const void* block);
    std::int32_t Bin(ShadingBlockKind kind, std::int32_t binKind, bool bayer, std::int32_t a, std::int32_t b,
                     std::int32_t c, std::int32_t d, bool even, const void* block);
    // Sizes the buffer for a W × H block of the source's kind and bits and copies the source's
    // header (at most what the source holds); false without memory.
    bool Prepare(const ShadingBlock& source, std::int32_t width, std::int32_t height);
    // The black block's extra row (its first W samples) and the closing tag.
    void Finish(const ShadingBlock& source) const;

    TKMemory m_memory;
    void* m_pBlock = nullptr;
};

}  // namespace vyk::lumbrix
