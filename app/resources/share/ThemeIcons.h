#pragma once

#include <cstdint>
#include <span>

// The toolbar and button images of the shared resource library that come from an icon theme:
// which image each icon replaces, at which size, and by its freedesktop name. A build-time tool
// (RenderThemeIcons.cpp) renders them; an image whose icon the theme lacks keeps its drawing.

enum class ThemeIconSlot {
    ImageWindowTool, // image `index` of the image window's toolbar strip (16 x 16)
    ControlTool,     // image `index` of the control panel's toolbar strip (32 x 32)
    RefreshButton,   // the picture on the refresh button's face
};

struct ThemeIcon {
    ThemeIconSlot slot;
    int index;
    int size;
    const char* name;
};

std::span<const ThemeIcon> ThemeIcons();

// An icon as rendered: its position in ThemeIcons() and size x size pixels, rows top-down,
// blue, green, red, alpha (not premultiplied).
struct RenderedThemeIconPixels {
    int icon;
    const std::uint8_t* bgra;
};

// What the build rendered (a generated table); empty when the theme or its renderer is missing.
std::span<const RenderedThemeIconPixels> RenderedThemeIcons();

// The rendered pixels of the icon for slot and index, or null when there are none.
const std::uint8_t* RenderedThemeIcon(ThemeIconSlot slot, int index);
