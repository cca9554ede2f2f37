#include "app/resources/ProgramBitmaps.h"

#include "app/resources/RcBitmap.h"
#include "app/resources/share/SharedImages.h"

#include <cstring>

bool ProgramBitmap(int id, int& width, int& height, int& bitsPerPixel, std::vector<std::uint8_t>& bits)
{
    const RcBlock* block = FindRcBlock(SharedImageTable(), kRcBitmap, id);
    RcBitmapImage image;
    if (!block || !DecodeRcBitmap(block->data, block->size, image))
        return false;
    width = image.width;
    height = image.height;
    bitsPerPixel = image.bitsPerPixel;
    bits = std::move(image.bits);
    return true;
}

void ProgramCursorHotSpot(int id, int& x, int& y)
{
    struct HotSpot {
        int id, x, y;
    };
    static constexpr HotSpot kHotSpots[] = {{IDC_OVER_UNSELECTED, 1, 1}, {IDC_PICK, 2, 29}};
    x = 15;
    y = 15;
    for (const HotSpot& spot : kHotSpots)
        if (spot.id == id) {
            x = spot.x;
            y = spot.y;
        }
}

std::vector<std::uint16_t> ProgramToolBar(int id)
{
    const RcBlock* block = FindRcBlock(SharedImageTable(), kRcToolBar, id);
    if (!block)
        return {};
    std::vector<std::uint16_t> words(block->size / sizeof(std::uint16_t));
    std::memcpy(words.data(), block->data, words.size() * sizeof(std::uint16_t));
    return words;
}
