#include "app/image/JpegDecoder.h"

#include "fuzz/app_image/FuzzImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Frames up to this size are decoded; larger ones only cost time, not coverage.
constexpr std::uint64_t kMaxDecodedPixels = 1u << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SilencePrompts();
    const std::span<const std::uint8_t> stream(data, size);
    JpegDecoder decoder;
    int width = 0;
    int height = 0;
    std::size_t headerLength = 0;
    if (!decoder.ReadHeader(stream, width, height, headerLength)
        || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxDecodedPixels) {
        return 0;
    }
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(height));
    decoder.Decode(stream.subspan(headerLength), bits);
    return 0;
}
