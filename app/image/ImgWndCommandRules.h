#pragma once

#include "app/image/ZoomRatio.h"

#include <cstdint>

// What the image window's command rules read: the window's own state and what the command
// processor and the camera controller report.
struct ImgWndSnapshot {
    bool cmdProc = true;
    bool live = false;
    bool cameraReady = false;
    bool colourCamera = false;
    bool focusStack = false;
    int tool = 0;
    int colourPreset = 1;
    int guiMode = 0;
    bool detailShown = false;
    bool detailMagnified = false;
    bool cropMode = false;
    // The camera and resolution mode allow a live crop.
    bool cropAllowed = false;
    bool scrollBars = false;
    bool stretch = false;
    ZoomRatio zoom;
    int cameraCount = 0;
    // The controller's slot that holds the active camera; -1 none.
    int activeSlot = -1;
    bool calibrationOpen = false;
    bool toolActive = false;
    bool aeRegionActive = false;
    int whiteState = 0;
    bool galleryShown = false;
    // The window's check bits (ImgWndBits) of the commands it switches itself.
    std::uint32_t checked = 0;
};

struct CommandState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};

// Command ids of the image window that the rules know.
namespace ImgWndCmd {
inline constexpr int kPrint = 34058;
inline constexpr int kLoadImage = 57601;
inline constexpr int kGallery = 35008;
inline constexpr int kTrueSize = 34064;
inline constexpr int kZoomIn = 34063;
inline constexpr int kStretch = 34065;
inline constexpr int kZoomOut = 34066;
inline constexpr int kWhiteBalance = 34072;
inline constexpr int kCrop = 34079;
inline constexpr int kBlackBalance = 34082;
inline constexpr int kToRgb = 34086;
inline constexpr int kToBw = 34087;
inline constexpr int kFocusWindow = 35007;
inline constexpr int kHelp = 35010;
inline constexpr int kAutoExposure = 35014;
inline constexpr int kAutoExposureRegion = 35015;
inline constexpr int kResetWhite = 35016;
inline constexpr int kResetBlack = 35017;
inline constexpr int kSelectCamera = 35018;
inline constexpr int kHand = 35022;
inline constexpr int kAutoWhite = 36021;
inline constexpr int kAutoWhiteCalibration = 36025;
// The camera list's entries 40 ... 44.
inline constexpr int kFirstCamera = 40;
inline constexpr int kLastCamera = 44;
} // namespace ImgWndCmd

// The ratio a fixed zoom command (35023 2:1 ... 35035 1:8) sets; false for other ids.
bool FixedZoomOf(int id, ZoomRatio& out);
// Enabled and checked of command `id` in `state`; false for ids whose state the window keeps
// by other rules (the measurement commands).
bool ImgWndCommandRule(const ImgWndSnapshot& state, int id, CommandState& out);
