#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One image of a list: width x height pixels of blue, green, red, alpha. An image added with
// the key colour has alpha 0 where the key colour was and 255 elsewhere.
struct AlphaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
};

// The three image sets of a toolbar from one bitmap strip: normal, darkened for the hot state
// and grey for the disabled state. The lists are always 32-bit; a 24-bit bitmap is still added
// masked with the light-grey key colour.
class CAlphaImageList {
public:
    static constexpr std::uint8_t kKey = 192;

    virtual ~CAlphaImageList() = default;

    bool Create(int width, int height, int initialCount);
    // Bitmap `id` of the resource tables cut into images of the list size.
    bool LoadBitmap(int id);
    // The same from pixels in hand: rows top-down, `rowBytes` apart, 24 or 32 bits per pixel.
    bool AddBitmap(const std::uint8_t* bits, size_t rowBytes, int width, int height, int bitsPerPixel);

    int Depth() const { return depth_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<AlphaImage>& Normal() const { return normal_; }
    const std::vector<AlphaImage>& Hot() const { return hot_; }
    const std::vector<AlphaImage>& Disabled() const { return disabled_; }

    // The derived colours of one channel value.
    static std::uint8_t Grey(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static std::uint8_t Darkened(std::uint8_t c);

private:
    int depth_ = 0;
    int width_ = -1;
    int height_ = -1;
    bool created_ = false;
    std::vector<AlphaImage> normal_;
    std::vector<AlphaImage> hot_;
    std::vector<AlphaImage> disabled_;
};
