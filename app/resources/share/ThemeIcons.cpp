#include "app/resources/share/ThemeIcons.h"

namespace {

using enum ThemeIconSlot;

// The icons come from the Breeze icon theme (KDE, GNU LGPL version 3 or later), installed by
// Debian's breeze-icon-theme package; its licence text goes with the installed program. Images
// no command shows (the strip's indices 2, 8, 11, 18, 19, 29, 31-33, 36-39 and 43) keep their
// drawings.
constexpr ThemeIcon kIcons[] = {
    {ImageWindowTool, 0, 16, "zoom-original"},          // True Pixel Size
    {ImageWindowTool, 1, 16, "zoom-fit-best"},          // Stretch to Window
    {ImageWindowTool, 3, 16, "zoom-in"},                // Zoom In
    {ImageWindowTool, 4, 16, "zoom-out"},               // Zoom Out
    {ImageWindowTool, 5, 16, "transform-crop"},         // Select Crop
    {ImageWindowTool, 6, 16, "color-picker-black"},     // Black Balance
    {ImageWindowTool, 7, 16, "color-picker-white"},     // White Balance
    {ImageWindowTool, 9, 16, "edit-reset"},             // Reset White / Black Balance
    {ImageWindowTool, 10, 16, "document-open"},         // Load Image
    {ImageWindowTool, 12, 16, "color-management"},      // Switch to RGB Mode
    {ImageWindowTool, 13, 16, "color-mode-black-white"}, // Switch to B/W Mode
    {ImageWindowTool, 14, 16, "measure"},               // Scale
    {ImageWindowTool, 15, 16, "crosshairs"},            // Focus
    {ImageWindowTool, 16, 16, "view-list-icons"},       // Gallery
    {ImageWindowTool, 17, 16, "help-contents"},         // Help
    {ImageWindowTool, 20, 16, "camera-web"},            // Select Camera
    {ImageWindowTool, 21, 16, "draw-line"},             // Measure: line
    {ImageWindowTool, 22, 16, "draw-circle"},           // Measure: circle
    {ImageWindowTool, 23, 16, "draw-ellipse"},          // Measure: ellipse
    {ImageWindowTool, 24, 16, "snap-angle"},            // Measure: angle
    {ImageWindowTool, 25, 16, "draw-rectangle"},        // Measure: rectangle
    {ImageWindowTool, 26, 16, "draw-polygon"},          // Measure: polygon
    {ImageWindowTool, 27, 16, "draw-freehand"},         // Measure: free form
    {ImageWindowTool, 28, 16, "edit-select"},           // Select Shape(s)
    {ImageWindowTool, 30, 16, "transform-browse"},      // Hand Tool
    {ImageWindowTool, 34, 16, "high-brightness"},       // Auto Exposure
    {ImageWindowTool, 35, 16, "select-rectangular"},    // ROI for Auto Exposure
    {ImageWindowTool, 40, 16, "draw-arrow"},            // Annotation: pointer
    {ImageWindowTool, 41, 16, "draw-text"},             // Annotation: text
    {ImageWindowTool, 42, 16, "document-print"},        // Print visible image
    {ImageWindowTool, 44, 16, "color-picker-grey"},     // Auto White Balance
    {ControlTool, 0, 32, "camera-photo"},               // Capture
    {ControlTool, 1, 32, "media-playback-start"},       // Live
    {ControlTool, 2, 32, "media-playback-pause"},       // Freeze
    {RefreshButton, 0, 16, "view-refresh"},
};

} // namespace

std::span<const ThemeIcon> ThemeIcons() { return kIcons; }

const std::uint8_t* RenderedThemeIcon(ThemeIconSlot slot, int index)
{
    for (const RenderedThemeIconPixels& rendered : RenderedThemeIcons()) {
        const ThemeIcon& icon = kIcons[rendered.icon];
        if (icon.slot == slot && icon.index == index)
            return rendered.bgra;
    }
    return nullptr;
}
