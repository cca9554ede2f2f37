#pragma once

#include "app/image/JpegEncodeKernels.h"
#include "app/image/JpegTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Baseline sequential JPEG encoder: a 24-bit DIB becomes a JFIF stream with 4:2:0 chroma taken
// by point sampling, the standard tables scaled for the quality, and fixed-point arithmetic
// only. One object per stream.
class JpegEncoder {
public:
    // Builds every table for `quality`; values outside 1..100 are brought into that range.
    void Init(int quality);

    // Encodes a bottom-up DIB of width x height pixels (blue, green, red; rows padded to four
    // bytes) and appends the whole stream to `out`. False for an empty size or too few bits.
    bool Encode(std::span<const std::uint8_t> bits, std::vector<std::uint8_t>& out, int width, int height);

    int GetQuality() const { return quality_; }
    int GetScale() const { return scale_; }
    // The quantisation tables as written into the stream, in natural order.
    const std::array<std::uint8_t, 64>& GetLuminanceTable() const { return luminanceQuant_; }
    const std::array<std::uint8_t, 64>& GetChrominanceTable() const { return chrominanceQuant_; }

private:
    using CodeTable = std::array<jpeg::HuffmanCode, 256>;

    void WriteHeaders(std::vector<std::uint8_t>& out, int width, int height) const;

    int quality_ = 0;
    int scale_ = 0;
    std::array<std::uint8_t, 64> luminanceQuant_{};
    std::array<std::uint8_t, 64> chrominanceQuant_{};
    // The divisors (entry x scale factor + 1024) >> 11 take the DCT's scaling out.
    jpeg::BlockQuantiser luminanceQuantisers_{};
    jpeg::BlockQuantiser chrominanceQuantisers_{};
    CodeTable dcLuminance_{}, acLuminance_{}, dcChrominance_{}, acChrominance_{};
};
