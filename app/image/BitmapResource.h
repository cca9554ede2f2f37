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
// Makes the program's own bitmap tables the lookup of the current resource module.
void InstallProgramBitmapLookup();
bool LoadResourceBitmap(int id, const void* module, ResourceBitmap& out);
// Toolbar resource `id` of the program's own tables (version, image width, image height, item count, command ids).
bool LoadResourceToolBar(int id, std::vector<std::uint16_t>& out);
