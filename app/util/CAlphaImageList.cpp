/*
 * Cuts a bitmap strip into images of equal size and derives a hot and a disabled version of each,
 * pixel by pixel. Create must succeed first, as it sets the image size that LoadBitmap and
 * AddBitmap need. LoadBitmap fetches a resource, checks its buffer and hands it to AddBitmap,
 * which appends to the three lists together, so one index means the same image in all of them.
 */
#include "app/util/CAlphaImageList.h"

#include "app/image/BitmapResource.h"

#include <algorithm>
#include <cmath>

std::uint8_t CAlphaImageList::Grey(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // The square root brightens the weighted sum: grey 64 becomes 127.
    return static_cast<std::uint8_t>(std::sqrt((0.299 * r + 0.587 * g + 0.114 * b) / 255) * 255);
}

std::uint8_t CAlphaImageList::Darkened(std::uint8_t c)
{
    // The exponent above 1 darkens the middle tones and leaves 0 and 255 alone: 128 becomes 97.
    return static_cast<std::uint8_t>(std::pow(c / 255.0, 1.4) * 255);
}

bool CAlphaImageList::Create(int width, int height, int initialCount)
{
    // Old images and size go before the check, so a refused call leaves a list that accepts no
    // bitmap.
    normal_.clear();
    hot_.clear();
    disabled_.clear();
    width_ = height_ = -1;
    created_ = false;
    if (width <= 0 || height <= 0 || initialCount < 0)
        return false;
    depth_ = 32;
    normal_.reserve(static_cast<size_t>(initialCount));
    width_ = width;
    height_ = height;
    created_ = true;
    return true;
}

bool CAlphaImageList::LoadBitmap(int id)
{
    if (!created_ || width_ <= 0)
        return false;
    ResourceBitmap bitmap;
    if (!LoadResourceBitmap(id, nullptr, bitmap))
        return false;
    const size_t rowBytes = static_cast<size_t>(bitmap.width) * (bitmap.bitsPerPixel / 8);
    // AddBitmap gets a bare pointer, so the buffer length has to be checked here.
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.bits.size() < rowBytes * bitmap.height)
        return false;
    return AddBitmap(bitmap.bits.data(), rowBytes, bitmap.width, bitmap.height, bitmap.bitsPerPixel);
}

bool CAlphaImageList::AddBitmap(const std::uint8_t* bits, size_t rowBytes, int width, int height, int bitsPerPixel)
{
    if (!created_ || width_ <= 0 || !bits || width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        rowBytes < static_cast<size_t>(width) * (bitsPerPixel / 8))
        return false;
    const bool alpha = depth_ == 32 && bitsPerPixel == 32;
    const int step = bitsPerPixel / 8;
    // Only whole images count: a strip 100 wide cut at 16 gives 6 images and drops 4 columns.
    const int count = width / width_;
    const int rows = std::min(height, height_);
    for (int index = 0; index < count; ++index) {
        // The pixels start as zero, so rows missing from a low strip stay fully transparent.
        AlphaImage normal{width_, height_, std::vector<std::uint8_t>(static_cast<size_t>(width_) * height_ * 4)};
        AlphaImage hot = normal;
        AlphaImage disabled = normal;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width_; ++x) {
                const std::uint8_t* p = bits + y * rowBytes + static_cast<size_t>(index * width_ + x) * step;
                const size_t at = (static_cast<size_t>(y) * width_ + x) * 4;
                // The key colour applies only without an alpha channel. Such pixels get alpha 0
                // and keep the key colour in all three versions.
                const bool key = !alpha && p[0] == kKey && p[1] == kKey && p[2] == kKey;
                const std::uint8_t a = alpha ? p[3] : (key ? 0 : 255);
                const std::uint8_t grey = key ? kKey : Grey(p[2], p[1], p[0]);
                const std::uint8_t src[4] = {p[0], p[1], p[2], a};
                const std::uint8_t dark[4] = {key ? kKey : Darkened(p[0]), key ? kKey : Darkened(p[1]),
                                              key ? kKey : Darkened(p[2]), a};
                const std::uint8_t grey4[4] = {grey, grey, grey, a};
                std::copy(src, src + 4, normal.bgra.begin() + at);
                std::copy(dark, dark + 4, hot.bgra.begin() + at);
                std::copy(grey4, grey4 + 4, disabled.bgra.begin() + at);
            }
        normal_.push_back(std::move(normal));
        hot_.push_back(std::move(hot));
        disabled_.push_back(std::move(disabled));
    }
    return count > 0;
}
