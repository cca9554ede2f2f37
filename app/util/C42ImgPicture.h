#pragma once

#include "app/util/C42Roi.h"
#include "app/util/WinRect.h"

#include <cstdint>
#include <memory>
#include <span>

// One 32-bit picture (blue, green, red, unused; rows without gaps).
struct PictureBuffer {
    std::unique_ptr<std::uint8_t[]> pixels;
    int width = 0;
    int height = 0;
    int bytes = 0;
};

// The picture-in-a-control of C42ImgWnd without the widget: the main and the alternate
// buffer, the scale into the client area, the picture rectangle and the region in picture and
// window coordinates. The client rectangle comes from the window (SetClient).
class C42ImgPicture {
public:
    static constexpr std::uint32_t kBackground = 0x00D4D0C8; // RGB(212, 208, 200) as 0x00RRGGBB

    // The window exists from the first SetClient on.
    void SetClient(const WinRect& client)
    {
        client_ = client;
        hasWindow_ = true;
    }
    const WinRect& Client() const { return client_; }
    bool HasWindow() const { return hasWindow_; }

    // 1 with keepAspect, 0 without, -1 when not scaled, -2 without window; sy and sx stay 1
    // unless scaled.
    int GetScale(double& sy, double& sx) const;
    // The picture rectangle; right and bottom are its last pixel. Unchanged without window.
    void GetImageRect(WinRect& rect) const;
    void RoiToWindow();
    void RoiToImg();
    bool AllocBuffer(bool alternate, int width, int height);
    // Fills the alternate buffer (or the main one) from 3-byte DIB rows (top-down, `rowBytes`
    // apart).
    bool UpdateFromDib(std::span<const std::uint8_t> bits, int rowBytes, int width, int height, bool alternate = true);
    // The buffer painted now: the alternate one with useAlt, else the main one.
    const PictureBuffer& Source() const { return useAlt ? alt : main; }

    WinRect roiImage;
    C42Roi roi;
    bool useAlt = false;
    bool scaled = false;
    bool keepAspect = false;
    bool clearBackground = false;
    PictureBuffer main;
    int border = 0;
    PictureBuffer alt;

private:
    WinRect client_;
    bool hasWindow_ = false;
};
