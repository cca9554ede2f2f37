/*
 * Builds the FPGA images in memory and hands out read-only views of them by index. FpgaImageSkip
 * then tells a caller how many leading bytes to drop, so that the remaining part starts at the
 * length word with or without a header.
 */
#include "driver/resources/FpgaImages.h"

#include <array>
#include <cstring>
#include <vector>

namespace vyk::driver {

namespace {

constexpr std::array<uint8_t, 8> kSyncWord = {0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x99, 0xAA, 0x66};
constexpr size_t kHeaderSize = 256;
constexpr size_t kBitstreamBytes = 64;

// Writes the value little-endian; the vector must already reach at least at + 4 bytes.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

bool HasImage(int32_t index) { return (index >= 0 && index <= 5) || index == 17; }

std::vector<uint8_t> MakeImage(int32_t index)
{
    const size_t header = index == 0 ? 0 : kHeaderSize;
    // Index 0 takes 4 + 64 = 68 bytes, the others 256 + 4 + 64 = 324.
    std::vector<uint8_t> bytes(header + 4 + kBitstreamBytes, 0);
    if (header) {
        std::memcpy(bytes.data(), "VTBR", 4);
        put32(bytes, 4, 2);                                   // header version = major
        put32(bytes, 8, static_cast<uint32_t>(index));        // minor: the index
        put32(bytes, 12, 2026);
        put32(bytes, 16, 1);
        put32(bytes, 20, 1);
        std::memcpy(bytes.data() + 252, "RBTV", 4);
    }
    // The length counts bits, 64 * 8 = 512, and covers neither the header nor this word.
    put32(bytes, header, static_cast<uint32_t>(kBitstreamBytes * 8));
    std::memcpy(bytes.data() + header + 4, kSyncWord.data(), kSyncWord.size());
    for (size_t i = kSyncWord.size(); i < kBitstreamBytes; ++i) {
        // The index shifts the pattern so that the images differ, and the cast keeps the low byte:
        // for index 3, i = 8 gives 59 and i = 63 gives 444, stored as 188.
        bytes[header + 4 + i] = static_cast<uint8_t>(i * 7 + size_t(index));
    }
    return bytes;
}

}  // namespace

std::span<const uint8_t> FpgaImage(int32_t index)
{
    // Built once, on first use, and kept for the life of the process.
    static const std::array<std::vector<uint8_t>, 18> images = [] {
        // 18 slots reach up to index 17; indexes 6 to 16 keep empty vectors and so answer an empty
        // span.
        std::array<std::vector<uint8_t>, 18> all;
        for (int32_t i = 0; i < int32_t(all.size()); ++i) {
            if (HasImage(i)) {
                all[size_t(i)] = MakeImage(i);
            }
        }
        return all;
    }();
    return index >= 0 && index < int32_t(images.size()) ? std::span<const uint8_t>(images[size_t(index)])
                                                        : std::span<const uint8_t>();
}

uint32_t FpgaImageSkip(std::span<const uint8_t> image)
{
    // The size is tested first, which keeps both comparisons inside the image; one shorter than
    // 256 bytes answers 0.
    return image.size() >= kHeaderSize && std::memcmp(image.data(), "VTBR", 4) == 0 &&
                   std::memcmp(image.data() + 252, "RBTV", 4) == 0
               ? uint32_t(kHeaderSize)
               : 0u;
}

}  // namespace vyk::driver
