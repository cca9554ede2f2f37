#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Bitmaps of the resource modules by id. The application shell installs the lookup into its
// resource tables; until then no bitmap is found.
struct ResourceBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    // Rows top-down, width x bitsPerPixel / 8 bytes each, pixels in the order blue, green, red
    // (and a fourth byte at 32 bits per pixel).
    std::vector<std::uint8_t> bits;
};

// Fills `out` with bitmap `id` of `module` (null: the current resource module); false when the
// module has no such bitmap.
using BitmapLookup = std::function<bool(int id, const void* module, ResourceBitmap& out)>;

// An empty lookup removes the installed one.
void SetBitmapLookup(BitmapLookup lookup);
bool LoadResourceBitmap(int id, const void* module, ResourceBitmap& out);
