#pragma once

#include <cstdint>
#include <vector>

// The program's own bitmap and toolbar tables, used while the shared resource library does
// not hold them.

// Ids of the tables.
enum ProgramBitmapId : int {
    IDR_IMGWND_TOOLBAR = 130, // toolbar resource and its image strip
    IDB_SPLASH = 132,         // the start-up picture of the splash
    IDI_PROGRAM = 228,        // the program icon
    IDB_NAVI_PLACEHOLDER = 311,
};

// Bitmap `id`: width, height, bits per pixel and rows top-down without padding; false when the
// table has none.
bool ProgramBitmap(int id, int& width, int& height, int& bitsPerPixel, std::vector<std::uint8_t>& bits);
// Toolbar resource `id` as 16-bit words: version, image width, image height, item count and
// one command id per item (0 a separator); empty when the table has none.
std::vector<std::uint16_t> ProgramToolBar(int id);
