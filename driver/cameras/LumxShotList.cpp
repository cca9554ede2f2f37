/*
 * Presents a shot list to the camera access library as its own image records. The pointer table is
 * wired once at construction; each fill then copies plane addresses and sizes, so it must be
 * repeated when those change.
 */
#include "driver/cameras/LumxShotList.h"

#include <algorithm>

namespace vyk::driver {

LumxShotList::LumxShotList()
{
    for (size_t i = 0; i < kCapacity; ++i) {
        records_[i] = &entries_[i].Record();
    }
}

void LumxShotList::ReleaseAll()
{
    for (uint32_t i = 0; i < count_; ++i) {
        entries_[i].Reset();
    }
    count_ = 0;
}

void LumxShotList::FillFromShots(const ShotImageList& shots)
{
    const uint32_t n = std::min(shots.Count(), kCapacity);
    for (uint32_t i = 0; i < n; ++i) {
        const PuxImageBuffer& shot = shots.Entry(i);
        const puxImg& image = shot.Record();
        LumxImageBuffer& entry = entries_[i];
        entry.Attach(image.channels, shot.Capacity(), {image.pBw, image.pRed, image.pGreen, image.pBlue});
        LUMX_IMAGE& record = entry.Record();
        record.Width = uint32_t(image.dimX);
        record.Height = uint32_t(image.dimY);
        record.Channels = uint32_t(image.channels);
        record.BitsPerSample = bits_;
    }
    for (uint32_t i = n; i < kCapacity; ++i) {
        entries_[i].Clear();
    }
    count_ = n;
    // The bit depth serves one fill: without another SetBits, the next fill writes 0 into
    // BitsPerSample.
    bits_ = 0;
}

}  // namespace vyk::driver
