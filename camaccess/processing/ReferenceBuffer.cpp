#include "camaccess/processing/ReferenceBuffer.h"

#include "camaccess/processing/ReferenceReduction.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

// The header bytes a reduced block takes over from its source.
std::size_t HeaderCopy(ShadingBlockKind kind) { return kind == ShadingBlockKind::Black ? 64 : 608; }

}  // namespace

std::int32_t ReferenceBuffer::ReduceBlack(std::int32_t mode, const void* block)
{
    return Reduce(ShadingBlockKind::Black, mode, block);
}

std::int32_t ReferenceBuffer::ReduceWhite(std::int32_t mode, const void* block)
{
    return Reduce(ShadingBlockKind::White, mode, block);
}

std::int32_t ReferenceBuffer::BinBlack(std::int32_t kind, bool bayer, std::int32_t a, std::int32_t b, std::int32_t c,
                                       std::int32_t d, bool even, const void* block)
{
    return Bin(ShadingBlockKind::Black, kind, bayer, a, b, c, d, even, block);
}

std::int32_t ReferenceBuffer::BinWhite(std::int32_t kind, bool bayer, std::int32_t a, std::int32_t b, std::int32_t c,
                                       std::int32_t d, bool even, const void* block)
{
    return Bin(ShadingBlockKind::White, kind, bayer, a, b, c, d, even, block);
}

void ReferenceBuffer::Clear()
{
    m_memory.Free();
    m_pBlock = nullptr;
}

template <typename Geometry, typename Fill>
std::int32_t ReferenceBuffer::Make(ShadingBlockKind kind, const void* block, Geometry&& geometry, Fill&& fill)
{
    Clear();
    if (!block) {
        return 0;
    }
    if (CheckShadingBlock(block, kind) != 0) {
        return 2;
    }
    const ShadingBlock source(const_cast<void*>(block), kind);
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (const std::int32_t code = geometry(source, width, height); code != 0) {
        return code;
    }
    if (!Prepare(source, width, height)) {
        return 2;
    }
    if (const std::int32_t result = fill(source, ShadingBlock(m_pBlock, kind), width, height); result != 0) {
        Clear();
        return result;
    }
    Finish(source);
    return 0;
}

std::int32_t ReferenceBuffer::Reduce(ShadingBlockKind kind, std::int32_t mode, const void* block)
{
    std::int32_t reduction = 0;
    return Make(
        kind, block,
        [&](const ShadingBlock& source, std::int32_t& width, std::int32_t& height) {
            ShadingGeometry geometry;
            const std::int32_t code =
                ShadingGeometryForMode(mode, 0, 1, 1, source.Width(), source.Height(), false, geometry);
            width = geometry.width;
            height = geometry.height;
            reduction = geometry.reduction;
            return code;
        },
        [&](const ShadingBlock& source, const ShadingBlock& target, std::int32_t width, std::int32_t height) {
            return ReduceReference(reduction, source.Samples(), source.Width(), source.Height(), target.Samples(),
                                   width, height, source.BytesPerSample());
        });
}

std::int32_t ReferenceBuffer::Bin(ShadingBlockKind kind, std::int32_t binKind, bool bayer, std::int32_t a,
                                  std::int32_t b, std::int32_t c, std::int32_t d, bool even, const void* block)
{
    return Make(
        kind, block,
        [&](const ShadingBlock& source, std::int32_t& width, std::int32_t& height) {
            width = binKind == 2 ? source.Width() / std::max(a, 1) : source.Width();
            height = binKind == 1 || binKind == 2 ? source.Height() / std::max(b, 1) : source.Height();
            if (bayer) {
                height &= ~1;
            }
            return width <= 0 || height <= 0 ? 1 : 0;
        },
        [&](const ShadingBlock& source, const ShadingBlock& target, std::int32_t width, std::int32_t height) {
            return bayer ? BinBayerReference(binKind, c, d, source.Samples(), source.Width(), source.Height(),
                                             target.Samples(), width, height, source.BytesPerSample())
                         : BinReference(binKind, a, b, c, d, even, source.Samples(), source.Width(), source.Height(),
                                        target.Samples(), width, height, source.BytesPerSample());
        });
}

bool ReferenceBuffer::Prepare(const ShadingBlock& source, std::int32_t width, std::int32_t height)
{
    const std::int64_t size = ShadingBlockSize(source.Kind(), width, height, source.Bits());
    if (size > UINT32_MAX || m_memory.Resize(static_cast<std::uint32_t>(size)) != 0) {
        Clear();
        return false;
    }
    m_pBlock = m_memory.GetPtr();
    // The header with whatever follows it in the source, no further than either block reaches.
    const std::size_t copy = std::min({HeaderCopy(source.Kind()), std::size_t{source.Size()},
                                       static_cast<std::size_t>(size)});
    std::memcpy(m_pBlock, source.Bytes(), copy);
    SetBlockWord(m_pBlock, 0, static_cast<std::uint32_t>(size));
    SetBlockWord(m_pBlock, 4, static_cast<std::uint32_t>(width));
    SetBlockWord(m_pBlock, 5, static_cast<std::uint32_t>(height));
    return true;
}

void ReferenceBuffer::Finish(const ShadingBlock& source) const
{
    const ShadingBlock target(m_pBlock, source.Kind());
    if (source.Kind() == ShadingBlockKind::Black) {
        const std::size_t row = static_cast<std::size_t>(std::min(target.Width(), source.Width()));
        std::memcpy(target.ExtraRow(), source.ExtraRow(), row * static_cast<std::size_t>(source.BytesPerSample()));
    }
    SetBlockWord(m_pBlock, target.Size() / 4 - 1, source.Kind() == ShadingBlockKind::Black ? kBlackBlockTag
                                                                                            : kWhiteBlockTag);
}

}  // namespace vyk::lumbrix
