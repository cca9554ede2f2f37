// Reference blocks come back from clients' reference files: the shading computation and the
// white reference from a raw image check every block they read, and write no further than their
// tables and blocks. Input: 16 bytes of arguments (mode choice, binning kind, four factors,
// flags, shading kind, target value, two block lengths), then a black block, a second black
// block and a white block.
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CBildverarbeitung.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using vyk::lumbrix::CBildverarbeitung;

constexpr std::array<std::int32_t, 16> kModes = {0, 1, 256, 257, 273, 275, 277, 290, 291, 292, 293, 294, 308, 310, 312, 321};

// A block of the given bytes whose size word is no larger than they are; none below four bytes.
struct FuzzBlock {
    std::vector<std::uint32_t> words;
    std::size_t bytes = 0;

    FuzzBlock(const std::uint8_t* data, std::size_t size) : words((size + 3) / 4), bytes(size)
    {
        if (size >= 4) {
            std::memcpy(words.data(), data, size);
            words[0] = std::min<std::uint32_t>(words[0], static_cast<std::uint32_t>(size));
        }
    }
    void* Data() { return bytes >= 4 ? words.data() : nullptr; }
};

CBildverarbeitung& Context()
{
    static CBildverarbeitung context;
    return context;
}

std::uint32_t Word(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 16) {
        return 0;
    }
    const std::int32_t mode = kModes[data[0] % kModes.size()];
    const std::int32_t kind = data[1] % 4;
    const std::int32_t xFactor = data[2] % 5;
    const std::int32_t yFactor = data[3] % 5;
    const std::int32_t xCount = data[4] % 5;
    const std::int32_t yCount = data[5] % 5;
    const bool bayer = (data[6] & 1) != 0;
    const bool even = (data[6] & 2) != 0;
    const auto target = static_cast<std::int32_t>(Word(data + 8));
    std::size_t rest = size - 16;
    const std::size_t first = std::min<std::size_t>(data[12] | data[13] << 8, rest);
    const std::size_t second = std::min<std::size_t>(data[14] | data[15] << 8, rest - first);
    const std::uint8_t* p = data + 16;
    FuzzBlock black1(p, first);
    FuzzBlock black2(p + first, second);
    FuzzBlock white(p + first + second, rest - first - second);
    const std::vector<std::uint32_t> whiteBefore = white.words;

    // The tables follow the size call on the geometry of the first block given.
    const FuzzBlock& geometry = white.bytes >= 24 ? white : black1;
    std::int32_t dimX = 0;
    std::int32_t dimY = 0;
    if (geometry.bytes >= 24) {
        const auto w = static_cast<std::int32_t>(geometry.words[4]);
        const auto h = static_cast<std::int32_t>(geometry.words[5]);
        if (Context().GetShadingDataSize(mode, kind, xFactor, yFactor, xCount, yCount, w, h, even, 0, &dimX, &dimY) !=
                0 ||
            dimX <= 0 || dimY <= 0 || std::int64_t{dimX} * dimY > (1 << 22)) {
            dimX = 0;
            dimY = 0;
        }
    }
    const std::size_t entries = static_cast<std::size_t>(dimX) * static_cast<std::size_t>(dimY);
    std::vector<std::uint16_t> gains(entries);
    std::vector<std::int16_t> offsets(entries);
    LumxShadingData record{};
    record.GainTable = gains.data();
    record.DarkTable = offsets.data();
    record.DimX = dimX;
    record.DimY = dimY;
    record.ShadingType = data[7] % 6;
    record.user_rawfactors = (data[6] & 4) != 0;
    for (std::size_t i = 0; i < 4; ++i) {
        record.rawfactors[i] = 0.5 + 0.25 * static_cast<double>((data[6] >> (4 + i)) & 1);
    }
    const std::int32_t result = LUMX_ComputeShadingDataEx4(mode, kind, xFactor, yFactor, xCount, yCount, bayer, even,
                                                           black1.Data(), black2.Data(), white.Data(), target, &record);
    // The white block is the caller's: whatever the computation changes in it, it restores.
    const bool recorded = result == 0 ? record.ExposureTicks == target : record.ExposureTicks == 0;
    if (white.words != whiteBefore || !recorded) {
        __builtin_trap();
    }

    // A white block from a raw image of the first block's size (at most 64 × 64) against it.
    const std::int32_t width = black1.bytes >= 24 ? std::clamp<std::int32_t>(black1.words[4], 1, 64) : 4;
    const std::int32_t height = black1.bytes >= 24 ? std::clamp<std::int32_t>(black1.words[5], 1, 64) : 4;
    std::vector<std::uint16_t> plane(static_cast<std::size_t>(width) * height, static_cast<std::uint16_t>(target & 0xFFF));
    LUMX_IMAGE image{};
    image.Plane = plane.data();
    image.Channels = 1;
    image.Width = static_cast<std::uint32_t>(width);
    image.Height = static_cast<std::uint32_t>(height);
    image.BitsPerSample = 12;
    image.Ticks = static_cast<std::uint32_t>(target);
    const std::size_t whiteBytes = static_cast<std::size_t>(vyk::lumbrix::ComputeFrameBufferSize(width, height, 2));
    std::vector<std::uint32_t> flat(whiteBytes / 4 + 1, 0);
    flat[0] = static_cast<std::uint32_t>(whiteBytes);
    LUMX_WhiteShading2FromRawImage(&image, black1.Data(), flat.data());
    return 0;
}
