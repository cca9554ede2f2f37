#include "camaccess/api/ShadingBlocks.h"

#include "camaccess/api/LibraryClock.h"

#include <bit>
#include <cstring>

namespace vyk::lumbrix {

namespace {

std::uint32_t TagOf(ShadingBlockKind kind) { return kind == ShadingBlockKind::Black ? kBlackBlockTag : kWhiteBlockTag; }

std::uint32_t HeaderUnits(ShadingBlockKind kind) { return kind == ShadingBlockKind::Black ? 30 : 46; }

std::uint32_t LoadAt(const void* block, std::size_t offset)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, static_cast<const std::uint8_t*>(block) + offset, 4);
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void StoreAt(void* block, std::size_t offset, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    std::memcpy(static_cast<std::uint8_t*>(block) + offset, bytes, 4);
}

// Words 0..6 and the closing tag, common to both kinds.
void WriteFrame(ShadingBlockKind kind, std::int32_t width, std::int32_t height, std::int32_t bits, void* block)
{
    const auto size = static_cast<std::uint32_t>(ShadingBlockSize(kind, width, height, bits));
    SetBlockWord(block, 0, size);
    SetBlockWord(block, 1, TagOf(kind));
    SetBlockWord(block, 2, HeaderUnits(kind));
    SetBlockWord(block, 3, 4);
    SetBlockWord(block, 4, static_cast<std::uint32_t>(width));
    SetBlockWord(block, 5, static_cast<std::uint32_t>(height));
    SetBlockWord(block, 6, static_cast<std::uint32_t>(bits));
    StoreAt(block, size - 4, TagOf(kind));
}

}  // namespace

std::int64_t ShadingBlockSize(ShadingBlockKind kind, std::int32_t width, std::int32_t height, std::int32_t bits)
{
    const std::int64_t bytes = (std::int64_t{bits} + 7) / 8;
    if (kind == ShadingBlockKind::Black) {
        return (bytes * (std::int64_t{height} + 1) * width + 67) / 4 * 4;
    }
    return (std::int64_t{width} * bytes * height + 99) / 4 * 4;
}

std::uint32_t BlockWord(const void* block, std::size_t index) { return LoadAt(block, index * 4); }

void SetBlockWord(void* block, std::size_t index, std::uint32_t value) { StoreAt(block, index * 4, value); }

double BlockDouble(const void* block, std::size_t offset)
{
    const auto* bytes = static_cast<const std::uint8_t*>(block) + offset;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | bytes[i];
    }
    return std::bit_cast<double>(bits);
}

void SetBlockDouble(void* block, std::size_t offset, double value)
{
    auto* bytes = static_cast<std::uint8_t*>(block) + offset;
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) {
        bytes[i] = static_cast<std::uint8_t>(bits);
    }
}

void InitBlackShadingData(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t idLow,
                          std::uint32_t idHigh, void* block)
{
    WriteFrame(ShadingBlockKind::Black, width, height, bits, block);
    SetBlockWord(block, 9, LibraryClock::UnixSeconds());
    SetBlockWord(block, 10, idLow);
    SetBlockWord(block, 11, idHigh);
    SetBlockWord(block, 12, 0);
}

void InitWhiteShadingData(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t idLow,
                          std::uint32_t idHigh, void* block)
{
    WriteFrame(ShadingBlockKind::White, width, height, bits, block);
    SetBlockWord(block, 20, idLow);
    SetBlockWord(block, 21, idHigh);
    SetBlockWord(block, 22, LibraryClock::UnixSeconds());
}

std::int64_t BlackLevelAt(const void* black, bool twoExposure, std::uint32_t ticks)
{
    const std::int64_t longLevel = static_cast<std::int32_t>(BlockWord(black, 8));
    const std::int64_t longTicks = BlockWord(black, 7);
    const std::int64_t shortTicks = BlockWord(black, 13);
    if (!twoExposure || longTicks == shortTicks) {
        return longLevel;
    }
    std::int64_t e = ticks;
    if (e > longTicks) {
        e = longTicks;
    } else if (e < shortTicks) {
        e = shortTicks;
    }
    const std::int64_t shortLevel = static_cast<std::int32_t>(BlockWord(black, 14));
    return static_cast<std::int64_t>(shortLevel + static_cast<double>(longLevel - shortLevel) * (e - shortTicks) /
                                                      (longTicks - shortTicks) +
                                     0.5);
}

std::int32_t WhiteLevelRule(const void* white, std::int64_t blackLevel)
{
    const auto bits = static_cast<std::int32_t>(BlockWord(white, 6));
    const std::int64_t range = (std::int64_t{1} << bits) - 2;
    std::int32_t result = 0;
    for (std::size_t phase = 8; phase <= 11; ++phase) {
        if (static_cast<std::int32_t>(BlockWord(white, phase)) >= range * 98 / 100 - blackLevel) {
            result = 32;
        }
    }
    for (std::size_t phase = 8; phase <= 11; ++phase) {
        if (static_cast<std::int32_t>(BlockWord(white, phase)) <= range * 10 / 100 - blackLevel) {
            result = 31;
        }
    }
    return result;
}

std::int32_t CheckShadingBlock(const void* block, ShadingBlockKind kind)
{
    // The size word first: nothing beyond the header is read from a block too short for one.
    if (!block || BlockWord(block, 0) < HeaderUnits(kind) * 2 + 4 || BlockWord(block, 1) != TagOf(kind) ||
        BlockWord(block, 2) != HeaderUnits(kind)) {
        return 2;
    }
    const auto width = static_cast<std::int32_t>(BlockWord(block, 4));
    const auto height = static_cast<std::int32_t>(BlockWord(block, 5));
    const auto bits = static_cast<std::int32_t>(BlockWord(block, 6));
    if (width <= 0 || height <= 0 || bits < 1 || bits > 16) {
        return 2;
    }
    const std::uint32_t size = BlockWord(block, 0);
    if (size < ShadingBlockSize(kind, width, height, bits) || LoadAt(block, size - 4) != TagOf(kind)) {
        return 2;
    }
    return 0;
}

}  // namespace vyk::lumbrix
