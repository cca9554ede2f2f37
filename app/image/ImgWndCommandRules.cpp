#include "app/image/ImgWndCommandRules.h"

#include "app/image/ImgWndView.h"

using namespace ImgWndCmd;

namespace {

struct FixedZoom {
    int id;
    ZoomRatio zoom;
};
constexpr FixedZoom kFixedZooms[] = {
    {35023, {2, 1, 1.0f}}, {35025, {4, 1, 1.0f}}, {35031, {8, 1, 1.0f}},
    {35033, {1, 2, 1.0f}}, {35034, {1, 4, 1.0f}}, {35035, {1, 8, 1.0f}},
};

bool IsOverlayOrPickTool(int tool)
{
    return tool >= 1 && tool <= 12;
}

// The balance commands run on live images of the full view.
bool BalanceAllowed(const ImgWndSnapshot& s)
{
    return s.live && !s.detailMagnified && !s.focusStack;
}

bool WhiteBalanceAllowed(const ImgWndSnapshot& s)
{
    return BalanceAllowed(s) && s.tool != 4 && s.colourPreset == 1;
}

bool Checked(const ImgWndSnapshot& s, int id)
{
    return (s.checked & ImgWndBits::ForCommand(id)) != 0;
}

} // namespace

bool FixedZoomOf(int id, ZoomRatio& out)
{
    for (const FixedZoom& fixed : kFixedZooms)
        if (fixed.id == id) {
            out = fixed.zoom;
            return true;
        }
    return false;
}

namespace {

CommandState Rule(const ImgWndSnapshot& s, int id, bool& known)
{
    known = true;
    if (ZoomRatio fixed; FixedZoomOf(id, fixed))
        return {true, s.zoom == fixed};
    if (id >= kFirstCamera && id <= kLastCamera)
        return {true, s.activeSlot == id - kFirstCamera};
    switch (id) {
    case kStretch: return {!s.focusStack, Checked(s, id)};
    case kTrueSize: return {!s.focusStack, !s.stretch && s.zoom == ZoomRatio{}};
    case kZoomIn: return {!s.stretch && s.zoom.Nom <= 9, false};
    case kZoomOut: return {!s.stretch && s.zoom.Denom <= 9, false};
    case kHand: return {s.scrollBars && !s.detailShown && !IsOverlayOrPickTool(s.tool), Checked(s, id)};
    case kWhiteBalance: return {WhiteBalanceAllowed(s), Checked(s, id)};
    case kAutoWhite: return {WhiteBalanceAllowed(s), WhiteBalanceAllowed(s) && s.whiteState == 3};
    case kResetWhite: return {BalanceAllowed(s) && s.colourPreset == 1, false};
    case kAutoWhiteCalibration: return {s.colourPreset == 1, false};
    case kBlackBalance: return {BalanceAllowed(s) && s.tool != 1, Checked(s, id)};
    case kResetBlack: return {BalanceAllowed(s), false};
    case kFocusWindow:
        return {s.cameraReady && s.live && !s.cropMode && !s.calibrationOpen && !s.aeRegionActive && !s.toolActive,
                s.detailShown};
    case kAutoExposure: return {s.live && !s.focusStack, Checked(s, id)};
    case kAutoExposureRegion:
        return {s.live && !s.focusStack && !s.calibrationOpen && !s.cropMode && !s.detailShown, Checked(s, id)};
    case kCrop:
        return {s.cmdProc && (s.live || s.cropMode) && s.cropAllowed && !s.focusStack && !s.calibrationOpen &&
                    !s.aeRegionActive && !s.detailShown,
                s.cropMode};
    case kToRgb:
    case kToBw:
        return {s.cameraReady && s.colourCamera && s.guiMode == 2 && s.colourPreset != 0 && (id == kToRgb || s.tool != 1),
                false};
    case kSelectCamera: return {!s.focusStack && s.cameraCount >= 1, false};
    case kHelp: return {true, false};
    case kPrint:
    case kLoadImage: return {!s.focusStack, false};
    case kGallery: return {true, s.galleryShown};
    default: known = false; return {};
    }
}

} // namespace

bool ImgWndCommandRule(const ImgWndSnapshot& state, int id, CommandState& out)
{
    bool known = false;
    const CommandState rule = Rule(state, id, known);
    if (known)
        out = rule;
    return known;
}
