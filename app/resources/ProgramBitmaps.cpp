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

std::vector<std::uint16_t> ProgramToolBar(int id)
{
    const RcBlock* block = FindRcBlock(SharedImageTable(), kRcToolBar, id);
    if (!block)
        return {};
    std::vector<std::uint16_t> words(block->size / sizeof(std::uint16_t));
    std::memcpy(words.data(), block->data, words.size() * sizeof(std::uint16_t));
    return words;
}
