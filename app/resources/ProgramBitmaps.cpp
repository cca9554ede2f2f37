#include "app/resources/ProgramBitmaps.h"

#include <cstdlib>

namespace {

constexpr int kImage = 16;
constexpr int kImageCount = 45;

// The toolbar's default layout: the image window's normal button table.
constexpr std::uint16_t kToolBarItems[] = {
    34058, 0,     57601, 35008, 0,     34065, 34064, 34063, 34066, 35022, 0,
    34072, 36021, 35016, 0,     34082, 35017, 0,     35007, 35014, 35015, 0,
    34079, 34087, 0,     35006, 35004, 35005, 35003, 0,     35018, 35010,
};

void Put(std::vector<std::uint8_t>& bits, int stride, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    std::uint8_t* p = bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 255;
}

// One small drawing per image index: a coloured frame or disc with index-dependent marks, on a
// transparent ground.
void DrawToolImage(std::vector<std::uint8_t>& bits, int stride, int index)
{
    const std::uint8_t b = static_cast<std::uint8_t>(60 + (index * 53) % 180);
    const std::uint8_t g = static_cast<std::uint8_t>(60 + (index * 97) % 180);
    const std::uint8_t r = static_cast<std::uint8_t>(60 + (index * 31) % 180);
    const int x0 = index * kImage;
    for (int y = 1; y < kImage - 1; ++y)
        for (int x = 1; x < kImage - 1; ++x) {
            const int dx = 2 * x - (kImage - 1);
            const int dy = 2 * y - (kImage - 1);
            const bool disc = index % 2 == 0 && dx * dx + dy * dy <= 13 * 13;
            const bool frame = index % 2 == 1 && (x == 1 || y == 1 || x == kImage - 2 || y == kImage - 2);
            if (disc || frame)
                Put(bits, stride, x0 + x, y, b, g, r);
        }
    // Marks: index / 2 % 8 + 1 short bars across the middle.
    const int marks = index / 2 % 8 + 1;
    for (int m = 0; m < marks; ++m)
        for (int y = 5; y < 11; ++y)
            Put(bits, stride, x0 + 3 + m + (m > 3 ? 1 : 0), y, 32, 32, 32);
}

// A diagonal blend from `from` to `to` (blue, green, red) in 32 bits; the icon gets a light
// lens ring.
void DrawBlend(int width, int height, const std::uint8_t from[3], const std::uint8_t to[3], bool ring,
               std::vector<std::uint8_t>& bits)
{
    bits.assign(static_cast<size_t>(width) * height * 4, 255);
    const int span = width + height - 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int weight = (x + y) * 256 / span;
            std::uint8_t* p = bits.data() + (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((from[c] * (256 - weight) + to[c] * weight) / 256);
            const int dx = 2 * x - width + 1;
            const int dy = 2 * y - height + 1;
            const int outer = width * width * 3 / 4;
            if (ring && dx * dx + dy * dy < outer && dx * dx + dy * dy > outer / 2)
                p[0] = p[1] = p[2] = 230;
        }
}

} // namespace

bool ProgramBitmap(int id, int& width, int& height, int& bitsPerPixel, std::vector<std::uint8_t>& bits)
{
    if (id == IDR_IMGWND_TOOLBAR) {
        width = kImage * kImageCount;
        height = kImage;
        bitsPerPixel = 32;
        bits.assign(static_cast<size_t>(width) * height * 4, 0);
        for (int i = 0; i < kImageCount; ++i)
            DrawToolImage(bits, width * 4, i);
        return true;
    }
    if (id == IDB_SPLASH || id == IDI_PROGRAM) {
        static const std::uint8_t kLightTeal[3] = {236, 236, 200};
        static const std::uint8_t kDeepTeal[3] = {128, 120, 40};
        const bool splash = id == IDB_SPLASH;
        width = splash ? 420 : 32;
        height = splash ? 170 : 32;
        bitsPerPixel = 32;
        DrawBlend(width, height, splash ? kLightTeal : kDeepTeal, splash ? kDeepTeal : kLightTeal, !splash, bits);
        return true;
    }
    if (id == IDB_NAVI_PLACEHOLDER) {
        // A light panel with a grey cross: "no overview image".
        width = 160;
        height = 120;
        bitsPerPixel = 32;
        bits.assign(static_cast<size_t>(width) * height * 4, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = bits.data() + (static_cast<size_t>(y) * width + x) * 4;
                const bool cross = std::abs(x * height - y * width) < width * 2 ||
                                   std::abs((width - 1 - x) * height - y * width) < width * 2;
                p[0] = cross ? 128 : 240;
                p[1] = cross ? 128 : 240;
                p[2] = cross ? 128 : 240;
            }
        return true;
    }
    return false;
}

std::vector<std::uint16_t> ProgramToolBar(int id)
{
    if (id != IDR_IMGWND_TOOLBAR)
        return {};
    std::vector<std::uint16_t> words = {1, kImage, kImage, static_cast<std::uint16_t>(std::size(kToolBarItems))};
    words.insert(words.end(), std::begin(kToolBarItems), std::end(kToolBarItems));
    return words;
}
