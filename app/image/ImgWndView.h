#pragma once

#include "app/image/ZoomRatio.h"
#include "app/shell/ImgScroll.h"
#include "app/shell/VykRoi.h"
#include "app/util/WinRect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class VykImg;

// What the image window's view logic asks of the window and the command processor.
class ImgWndHost {
public:
    virtual ~ImgWndHost() = default;
    // The shown image (kind 2) and the second image of the split view (kind 6); may be null.
    virtual VykImg* ShownImage() = 0;
    virtual VykImg* SecondImage() = 0;
    // Runs `read` while no live frame is converted into a buffer: the shown buffer may be
    // recycled for the next frame while the window still looks at it.
    virtual void WhileNoFrameIsConverted(const std::function<void()>& read) { read(); }
    virtual bool IsFocusStackActive() = 0;
    virtual bool IsLive() = 0;
    // Crop mode is on.
    virtual bool IsNaviActive() = 0;
    virtual bool IsDetailShown() = 0;
    // Auto exposure or a capture runs.
    virtual bool IsNaviBusy() = 0;
    virtual unsigned GetColorMode() = 0;
    // The active camera and resolution mode want the crop window aligned (modes 47 and 48).
    virtual bool IsAlignedCropMode() = 0;
    virtual void UpdateZoomStatus() = 0;
    // On: the navigation window gets the shown image and the view rectangle, then goes on.
    virtual void SetNavigation(bool on) = 0;
    // After every layout: scroll bars and the active overlay follow.
    virtual void ViewChanged() = 0;
    virtual void InvalidateImageArea() = 0;
    virtual void UpdateToolBar() = 0;
};

// Enable and check bits of the toolbar commands.
namespace ImgWndBits {
inline constexpr std::uint32_t kStretch = 0x00000001;
inline constexpr std::uint32_t kAnnotation = 0x00000002;
inline constexpr std::uint32_t kSelect = 0x00000004;
inline constexpr std::uint32_t kPrint = 0x00000008;
inline constexpr std::uint32_t kTrueSize = 0x00000010;
inline constexpr std::uint32_t kZoomIn = 0x00000020;
inline constexpr std::uint32_t kZoomOut = 0x00000040;
inline constexpr std::uint32_t kHand = 0x00000080;
inline constexpr std::uint32_t kWhiteBalance = 0x00000100;
inline constexpr std::uint32_t kBlackBalance = 0x00000800;
inline constexpr std::uint32_t kCrop = 0x00001000;
inline constexpr std::uint32_t kColorMode = 0x00002000;
inline constexpr std::uint32_t kGallery = 0x00008000;
inline constexpr std::uint32_t kScale = 0x00010000;
inline constexpr std::uint32_t kMeasure = 0x00020000;
inline constexpr std::uint32_t kFocusWindow = 0x00080000;
inline constexpr std::uint32_t kResetWhite = 0x00100000;
inline constexpr std::uint32_t kResetBlack = 0x00200000;
inline constexpr std::uint32_t kAutoExposure = 0x00400000;
inline constexpr std::uint32_t kAutoExposureRegion = 0x00800000;
inline constexpr std::uint32_t kLoadImage = 0x40000000;
inline constexpr std::uint32_t kSelectCamera = 0x80000000;
// The bit of a toolbar command id; 0 for ids without one.
std::uint32_t ForCommand(int id);
} // namespace ImgWndBits

struct ImgPoint {
    double x = -1;
    double y = -1;
};

struct FitResult {
    int dw = 0;
    int dh = 0;
    int ox = 0;
    int oy = 0;
};

// The image window without the widget: zoom, view geometry, scroll bars, the five regions and
// the coordinate maps. GUI thread only.
class ImgWndView : public VykRoiViewIF, public ImgScrollViewIF {
public:
    explicit ImgWndView(ImgWndHost& host);

    void RecalcView(int width, int height, bool keepCentre);
    FitResult FitZoom(float a, float b, float c, float d);
    void SetViewOrigin(int x, int y);
    void SetTruePixelSize();
    void DoStretch(bool on);
    void RestoreZoom(bool restore);
    void ZoomIn(int n);
    void ZoomOut(int d);
    int GetZoomCode();
    // The stored zoom code as WM_RESTORE_ZOOM applies it.
    void ApplyZoomCode(int code, bool stretchFlag);
    ImgPoint WindowToImage(WinPoint p, bool relative) const;
    WinPoint WindowToImageInt(WinPoint p, bool relative) const;
    WinPoint OrientPoint(int x, int y);
    void CenterRoi(int kind);
    std::array<double, 4> GetRelativeCropRect() const;
    void SetRoiFromRelative(std::array<double, 4>& rect);
    // The focus window's pixels as 4-byte entries of `columns` x `rows`.
    bool GetPixelBlock(std::span<std::uint8_t> out, int columns, int rows);
    bool GetPixelBlock2(std::span<std::uint8_t> out, int columns, int rows);
    void UpdateNaviState();

    // Region of kind 1 ... 5.
    VykRoi& Roi(int kind) { return regions_[static_cast<size_t>(kind - 1)]; }

    // VykRoiViewIF, ImgScrollViewIF
    RoiViewGeometry RoiGeometry() const override;
    void InvalidateImageArea() override { host_.InvalidateImageArea(); }
    RoiViewGeometry ScrollGeometry() const override { return RoiGeometry(); }
    void ScrollTo(int x, int y) override;

    // The stored geometry.
    struct Geometry {
        int originX = 0, originY = 0;
        int srcW = 0, srcH = 0;
        int dispW = 0, dispH = 0;
        int v1x = 0, v1y = 0, v1w = 0, v1h = 0;
        int v2x = 0, v2y = 0, v2w = 0, v2h = 0;
    };
    const Geometry& View() const { return g_; }

    WinRect area;
    int announcedWidth = 0;
    int announcedHeight = 0;
    // The style's scroll-bar extents (vertical bar width, horizontal bar height).
    int scrollCx = 16;
    int scrollCy = 16;
    int stretch = 0;
    ZoomRatio zoom;
    ZoomRatio zoomSaved;
    int zoomCode = 0;
    std::uint32_t enabled = 0;
    std::uint32_t checked = 0;
    bool naviOn = false;
    ImgScroll scroll;

private:
    void Set(std::uint32_t& mask, std::uint32_t bits, bool on) { mask = on ? (mask | bits) : (mask & ~bits); }
    bool CopyFocusBlock(VykImg* image, std::span<std::uint8_t> out, int columns, int rows);

    ImgWndHost& host_;
    Geometry g_;
    std::array<VykRoi, 5> regions_;
};
