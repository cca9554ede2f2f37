#include "app/image/VykImg.h"

#include "app/image/BitmapResource.h"
#include "app/image/Orientation.h"
#include "driver/api/pux.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

bool VykImg::LoadBitmapResource(int id, const void* module)
{
    ResourceBitmap bitmap;
    if (!LoadResourceBitmap(id, module, bitmap) || bitmap.bitsPerPixel != 32 || bitmap.width <= 0 || bitmap.height <= 0) {
        return false;
    }
    const std::size_t sourceRow = 4 * static_cast<std::size_t>(bitmap.width);
    if (bitmap.bits.size() / sourceRow < static_cast<std::size_t>(bitmap.height)) {
        return false;
    }
    FreePlanes();
    s_.width = bitmap.width;
    s_.height = bitmap.height;
    // Rows rounded to whole 4-byte words, as in every other DIB of the image.
    if (!InitDib(24, 0, 0, 0, 0) || !AllocBitmap()) {
        FreePlanes();
        return false;
    }
    for (int y = 0; y < s_.height; ++y) {
        const std::uint8_t* source = bitmap.bits.data() + static_cast<std::size_t>(y) * sourceRow;
        std::uint8_t* target = s_.dibRows[static_cast<std::size_t>(y)];
        for (int x = 0; x < s_.width; ++x) {
            std::memcpy(target + 3 * static_cast<std::size_t>(x), source + 4 * static_cast<std::size_t>(x), 3);
        }
    }
    return true;
}

bool VykImg::FromDriverImage(const puxImg* record, int mode, int orientation)
{
    if (record == nullptr) {
        return false;
    }
    const std::int32_t channels = record->channels;
    if ((channels != static_cast<std::int32_t>(PUX_CHANNELS_DIB) && channels != 1 && channels != 3) || (orientation > 0 && mode == 1)) {
        return false;
    }
    FreePlanes();
    s_.bitsPerSample = static_cast<std::uint32_t>(std::bit_width(record->bitmask));
    s_.planeType = kNoPlanes;
    kind = -1;
    name = "<puxImg>";
    exposure = {record->stdTicks, record->addTicks, record->exposuretime};
    frameWord = std::atomic_ref(const_cast<std::uint32_t&>(record->frameNumber)).load(std::memory_order_relaxed);
    auxWord = 0;
    auxFlag = false;
    const int code = OrientationCode(orientation);
    if (record->pBw == nullptr && record->pRed == nullptr && record->pGreen == nullptr && record->pBlue == nullptr) {
        return true;
    }
    if (channels == 1 || channels == 3) {
        // The driver's planes hold samples of at most 16 bits.
        if (code != 0 || s_.bitsPerSample > 16) {
            return false;
        }
        s_.width = record->dimX;
        s_.height = record->dimY;
    }
    if (channels == 1) {
        if (record->pBw == nullptr) {
            return false;
        }
        s_.planeType = kGreyPlane;
        if (!AllocPlanesOrFree()) {
            return false;
        }
        if (!HasGrey()) {
            FreePlanes();
            return false;
        }
        std::memcpy(s_.grey.data.get(), record->pBw, std::min(record->channelBytes, s_.planeBytes));
        s_.planesChanged = true;
    } else if (channels == 3) {
        s_.planeType = kColourPlanes;
        if (record->pRed == nullptr || record->pGreen == nullptr || record->pBlue == nullptr) {
            return false;
        }
        if (!AllocPlanesOrFree()) {
            return false;
        }
        std::memcpy(s_.red.data.get(), record->pRed, s_.planeBytes);
        std::memcpy(s_.green.data.get(), record->pGreen, s_.planeBytes);
        std::memcpy(s_.blue.data.get(), record->pBlue, s_.planeBytes);
        s_.planesChanged = true;
    } else {
        if (OrientationSwapsSize(orientation)) {
            s_.width = record->dimY;
            s_.height = record->dimX;
        } else {
            s_.width = record->dimX;
            s_.height = record->dimY;
        }
        s_.bytesPerSample = static_cast<int>((s_.bitsPerSample + 7) / 8);
        if (!PlaneSize(s_.planeBytes)) {
            s_.planeBytes = 0;
        }
        if (!AllocBitmap()) {
            return false;
        }
        if (s_.bytesPerSample != 1 || record->pBw == nullptr) {
            FreePlanes();
            return false;
        }
        // Never more than the DIB holds, whatever the record claims.
        std::memcpy(s_.dibBits, record->pBw, std::min(record->channelBytes, s_.dibBitsSize));
    }
    if (mode == 2 && !HasGrey() && s_.planeType == kColourPlanes) {
        ComputeLuminance();
    }
    return true;
}
