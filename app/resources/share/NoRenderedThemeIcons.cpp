#include "app/resources/share/ThemeIcons.h"

// No icon rendered: every image keeps its drawing.
std::span<const RenderedThemeIconPixels> RenderedThemeIcons() { return {}; }
