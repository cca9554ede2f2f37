#pragma once

#include "app/resources/RcBitmap.h"

#include <cstdint>
#include <functional>
#include <vector>

// Bitmaps of the resource modules by id. The application shell installs the lookup into its
// resource tables; until then no bitmap is found. Rows top-down, width x bitsPerPixel / 8
// bytes each, pixels in the order blue, green, red (and a fourth byte at 32 bits per pixel).
using ResourceBitmap = RcBitmapImage;

// Fills `out` with bitmap `id` of `module` (null: the current resource module); false when the
// module has no such bitmap.
using BitmapLookup = std::function<bool(int id, const void* module, ResourceBitmap& out)>;

// An empty lookup removes the installed one.
void SetBitmapLookup(BitmapLookup lookup);
// Makes the program's own bitmap tables the lookup of the current resource module.
void InstallProgramBitmapLookup();
bool LoadResourceBitmap(int id, const void* module, ResourceBitmap& out);
// Fills `out` with toolbar resource `id` (version, image width, image height, item count,
// command ids); an empty lookup removes the installed one.
using ToolBarLookup = std::function<bool(int id, std::vector<std::uint16_t>& out)>;
void SetToolBarLookup(ToolBarLookup lookup);
// Toolbar resource `id` through the installed lookup, else from the program's own tables;
// false when neither holds a well-formed one.
bool LoadResourceToolBar(int id, std::vector<std::uint16_t>& out);
