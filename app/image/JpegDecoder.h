#pragma once

#include "app/image/ImageFileLimits.h"
#include "app/image/JpegBitReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Baseline sequential JPEG decoder for three-component files with 4:2:0 or 4:4:4 sampling and
// optional restart intervals, into a bottom-up 24-bit DIB. Every field of the stream is checked
// against the bytes left before it is used; damaged entropy data decode to whatever they yield.
// One object per stream.
class JpegDecoder {
public:
    // The frame holds at most this many pixels: five frames of the largest camera.
    static constexpr std::uint64_t kMaxPixels = kMaxFilePixels;

    // Reads the headers up to the scan; on success gives the frame size and the length of the
    // headers (where the entropy-coded data begin). A zero width or height passes here and is
    // refused by Decode.
    bool ReadHeader(std::span<const std::uint8_t> data, int& width, int& height, std::size_t& headerLength);

    // Decodes the entropy-coded data into `bits`: rows of (3 x width) bytes rounded up to four,
    // the picture's top row last. False without a parsed header or with too small a buffer.
    bool Decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> bits);

    int GetRestartInterval() const { return restartInterval_; }
    // The restart markers Decode accepted in order.
    int GetRestartsAccepted() const { return restartsAccepted_; }

private:
    struct Component {
        int id = 0;
        int horizontal = 0;
        int vertical = 0;
        int quantTable = 0;
    };
    enum TableKind : std::size_t { kLuminance = 0, kChrominance = 1 };

    bool ParseHeaders(std::span<const std::uint8_t> data, std::size_t& headerLength);
    bool ReadFrame(std::span<const std::uint8_t> segment);
    bool ReadHuffmanTables(std::span<const std::uint8_t> segment);
    bool ReadQuantTables(std::span<const std::uint8_t> segment);
    bool HasScanTables() const;
    void BuildTables();
    // One block's coefficients, its inverse DCT into `samples` (rows `stride` apart).
    void DecodeBlock(JpegBitReader& reader, TableKind kind, int& predictor, std::uint8_t* samples,
                     std::ptrdiff_t stride) const;

    int width_ = 0;
    int height_ = 0;
    bool frameRead_ = false;
    bool headerRead_ = false;
    std::array<Component, 3> components_{};
    int mcuSize_ = 0;
    int blocksPerMcu_ = 0;
    std::array<std::array<std::uint8_t, 64>, 2> quant_{};
    std::array<bool, 2> quantDefined_{};
    std::array<std::array<std::uint16_t, 64>, 2> multipliers_{};
    // DC and AC tables by kind.
    std::array<JpegHuffmanTable, 2> dcTables_{};
    std::array<JpegHuffmanTable, 2> acTables_{};
    int restartInterval_ = 0;
    int restartsAccepted_ = 0;
};
