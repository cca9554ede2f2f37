#pragma once

#include <cstdint>
#include <vector>

// The bitmap entries of our resource libraries: a 40-byte info header (size, width, height,
// planes, bits per pixel, compression 0, image size, resolution and colour counts; all little
// endian) followed by the rows bottom-up, each padded to four bytes, pixels blue, green, red
// (and alpha at 32 bits per pixel). A negative height stores the rows top-down.

// A decoded bitmap: rows top-down without padding.
struct RcBitmapImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint8_t> bits;
};

// 32-bit rows top-down (width x height x 4 bytes) as a bitmap entry.
std::vector<std::uint8_t> EncodeRcBitmap(int width, int height, const std::vector<std::uint8_t>& bgra);
// An entry of 24 or 32 bits per pixel, uncompressed; false for another kind, a header that
// does not fit or too few bytes for the rows.
bool DecodeRcBitmap(const void* data, std::size_t size, RcBitmapImage& out);
