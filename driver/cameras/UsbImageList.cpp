/*
 * Fills the entries of a USB image list with memory, either entry by entry or as parts of one
 * allocation. AllocateAll caps the count, picks the way and publishes the count only once the
 * memory is there; AllocateShared does the pointer arithmetic for the one-block case.
 * UseSingleBlocks has to run before an allocation to affect it, because the layout is chosen from
 * singleBlock_ at that time.
 */
#include "driver/cameras/UsbImageList.h"

#include <algorithm>
#include <limits>

namespace vyk::driver {

void UsbImageList::UseSingleBlocks()
{
    singleBlock_ = true;
    for (PuxImageBuffer& entry : entries_) {
        entry.SetSingleBlock(true);
    }
}

bool UsbImageList::AllocateAll(uint32_t n, const LumxImageInfo& geometry, bool shared)
{
    n = std::min(n, kCapacity);
    // The count drops to 0 first, so a failed shared allocation leaves an empty list.
    count_ = 0;
    if (shared) {
        if (!AllocateShared(n, geometry)) {
            ReleaseAll();
            return false;
        }
        count_ = n;
    } else if (!AllocateEach(n, [&](PuxImageBuffer& entry) { return entry.AllocateForGeometry(geometry); })) {
        return false;
    }
    ResetFrom(n);
    return count_ == n;
}

// Entry 0 owns the one block; the others refer to their part of it: image after image for
// grey and DIB images and for single-block colour images (each red, green, blue), plane
// after plane within each of three colour blocks otherwise.
bool UsbImageList::AllocateShared(uint32_t n, const LumxImageInfo& geometry)
{
    const std::optional<uint32_t> plane = PlaneBytes(geometry);
    if (!plane) {
        return false;
    }
    // The product is formed in 64 bits so that a total beyond 32 bits is refused instead of
    // wrapping: 8 planes of 600000000 bytes are 4800000000 and fail.
    const uint64_t total = uint64_t(n) * *plane;
    if (total > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    const int32_t kind = geometry.Channels;
    PuxImageBuffer& first = entries_[0];
    if (!first.Allocate(kind, uint32_t(total))) {
        return false;
    }
    puxImg& owner = first.Record();
    const size_t e = *plane;
    if (kind != kKindColour) {
        auto* block = static_cast<uint8_t*>(owner.pBw);
        for (uint32_t i = 1; i < n; ++i) {
            entries_[i].Attach(kind, *plane, {block + i * e, nullptr, nullptr});
        }
    } else if (singleBlock_) {
        // The block was requested for planes of n * e bytes, so the owner's green and blue are
        // moved up right behind its red. With e = 1000, image 0 has its planes at 0, 1000 and
        // 2000, and image 2 starts at 6000.
        auto* block = static_cast<uint8_t*>(owner.pRed);
        owner.pGreen = block + e;
        owner.pBlue = block + 2 * e;
        for (uint32_t i = 1; i < n; ++i) {
            entries_[i].Attach(kind, *plane, {block + 3 * i * e, nullptr, nullptr});
        }
    } else {
        auto* red = static_cast<uint8_t*>(owner.pRed);
        auto* green = static_cast<uint8_t*>(owner.pGreen);
        auto* blue = static_cast<uint8_t*>(owner.pBlue);
        for (uint32_t i = 1; i < n; ++i) {
            entries_[i].Attach(kind, *plane, {red + i * e, green + i * e, blue + i * e});
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        puxImg& record = entries_[i].Record();
        record.channels = kind;
        record.dimX = geometry.Width;
        record.dimY = geometry.Height;
        record.bytesperPixel = uint32_t(geometry.BytesPerSample);
    }
    return true;
}

}  // namespace vyk::driver
