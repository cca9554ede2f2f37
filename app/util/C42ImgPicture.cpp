/*
 * Maps a picture into a client area and back, and owns the two pixel buffers it is read from.
 * GetScale yields the factors, GetImageRect uses them to place the picture, and RoiToWindow and
 * RoiToImg use both to convert the region. All of them depend on the client rectangle and on the
 * buffer Source() selects, so these must be current before a conversion. AllocBuffer sizes a
 * buffer and UpdateFromDib fills it.
 */
#include "app/util/C42ImgPicture.h"

#include "app/util/C42Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

int C42ImgPicture::GetScale(double& sy, double& sx) const
{
    sy = 1;
    sx = 1;
    if (!scaled)
        return -1;
    if (!hasWindow_)
        return -2;
    const PictureBuffer& source = Source();
    // With a limit the picture is fitted one pixel smaller: a client width of 301 and a source
    // width of 150 give 300 / 150 = 2.
    const int less = roi.useLimit ? 1 : 0;
    if (source.width > 0 && source.height > 0) {
        sy = static_cast<double>(client_.Height() - less) / source.height;
        sx = static_cast<double>(client_.Width() - less) / source.width;
    }
    if (!keepAspect)
        return 0;
    // The smaller factor makes the whole picture fit in both directions.
    sx = sy = std::min(sx, sy);
    return 1;
}

void C42ImgPicture::GetImageRect(WinRect& rect) const
{
    if (!hasWindow_)
        return;
    if (!scaled) {
        rect = client_;
        return;
    }
    int w = client_.Width();
    int h = client_.Height();
    if (keepAspect) {
        double sy = 1, sx = 1;
        GetScale(sy, sx);
        w = static_cast<int>(Source().width * sx);
        h = static_cast<int>(Source().height * sy);
    }
    // Centres what the aspect ratio leaves over: a 100 x 100 source in a 400 x 300 client scales
    // by 3, giving x = 50 and right = 349.
    const int x = w < client_.Width() ? (client_.Width() - w) / 2 : 0;
    const int y = h < client_.Height() ? (client_.Height() - h) / 2 : 0;
    rect = {x, y, x + w - 1, y + h - 1};
}

void C42ImgPicture::RoiToWindow()
{
    double sy = 1, sx = 1;
    if (GetScale(sy, sx) < 0)
        return;
    WinRect picture;
    GetImageRect(picture);
    // border is the offset of the shown picture within roiImage's coordinates. With left 50, scale
    // 2 and border 4, an image position of 14 becomes 50 + 2 * 10 = 70; RoiToImg turns 70 back
    // into 14.
    WinRect r{static_cast<int>(picture.left + sx * (roiImage.left - border) + 0.5),
              static_cast<int>(picture.top + sy * (roiImage.top - border) + 0.5),
              static_cast<int>(picture.left + sx * (roiImage.right - border) + 0.5),
              static_cast<int>(picture.top + sy * (roiImage.bottom - border) + 0.5)};
    r.right = std::min(r.right, client_.right - 2);
    r.bottom = std::min(r.bottom, client_.bottom - 2);
    roi.SetRect(r);
}

void C42ImgPicture::RoiToImg()
{
    double sy = 1, sx = 1;
    if (GetScale(sy, sx) < 0)
        return;
    WinRect picture;
    GetImageRect(picture);
    const WinRect& r = roi.rect;
    roiImage = {static_cast<int>((r.left - picture.left) / sx + 0.5) + border,
                static_cast<int>((r.top - picture.top) / sy + 0.5) + border,
                static_cast<int>((r.right - picture.left) / sx + 0.5) + border,
                static_cast<int>((r.bottom - picture.top) / sy + 0.5) + border};
    char text[160];
    std::snprintf(text, sizeof text, "RoiToImg():                   rect: t=%i, l=%i, b=%i, r=%i", roiImage.top,
                  roiImage.left, roiImage.bottom, roiImage.right);
    C42Log::GetInstance().Write(text, LOG_DETAIL, 0x200);
}

bool C42ImgPicture::AllocBuffer(bool alternate, int width, int height)
{
    PictureBuffer& buffer = alternate ? alt : main;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height <= 0) {
        buffer = {};
        return true;
    }
    const long long bytes = static_cast<long long>(width) * height * 4;
    // The size is kept as an int, so 30000 x 20000 pixels, 2.4 billion bytes, are refused.
    if (bytes > 0x7FFFFFFF) {
        buffer = {};
        return false;
    }
    // Memory is reused when the byte count matches, even for another shape such as 100 x 50 and 50
    // x 100. The old pixels then remain; only new memory is zeroed.
    if (bytes != buffer.bytes || !buffer.pixels) {
        buffer.pixels.reset(new (std::nothrow) std::uint8_t[static_cast<size_t>(bytes)]);
        if (!buffer.pixels) {
            buffer.width = 0;
            buffer.bytes = 0;
            return false;
        }
        std::memset(buffer.pixels.get(), 0, static_cast<size_t>(bytes));
    }
    buffer.width = width;
    buffer.height = height;
    buffer.bytes = static_cast<int>(bytes);
    return true;
}

bool C42ImgPicture::UpdateFromDib(std::span<const std::uint8_t> bits, int rowBytes, int width, int height,
                                  bool alternate)
{
    // The last row needs no padding: two rows of 5 pixels, 16 bytes apart, need 16 + 15 = 31
    // bytes.
    if (width <= 0 || height <= 0 || rowBytes < width * 3 ||
        bits.size() < static_cast<size_t>(rowBytes) * (height - 1) + static_cast<size_t>(width) * 3)
        return false;
    PictureBuffer& target = alternate ? alt : main;
    if (!AllocBuffer(alternate, width, height) || !target.pixels)
        return false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = bits.data() + static_cast<size_t>(y) * rowBytes;
        std::uint8_t* to = target.pixels.get() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return true;
}
