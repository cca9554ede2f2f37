/*
 * Matches the library's image records to the entries of the shot list by comparing plane
 * addresses. Planes are allocated here or adopted from the client, whose pending count has to be
 * set before the adoption and is used up by it. Afterwards FindShot copies format and exposure
 * into the matching entry.
 */
#include "driver/cameras/ShotImageList.h"

#include "driver/api/timing.h"

#include <algorithm>

namespace vyk::driver {

namespace {

constexpr uint64_t kLineClocks = 1791;
constexpr uint64_t kBaseClocks = 2303;

// The same planes as the kind needs them; empty planes match nothing.
bool samePlanes(int32_t kind, const puxImg& entry, const void* grey, const void* red, const void* green,
                const void* blue)
{
    if (!HasPlanesOfKind(kind, grey, red, green, blue)) {
        return false;
    }
    if (kind == kKindColour) {
        return entry.pRed == red && entry.pGreen == green && entry.pBlue == blue;
    }
    return entry.pBw == grey;
}

}  // namespace

bool ShotImageList::AllocateAll(uint32_t n, const LumxImageInfo& geometry)
{
    n = std::min(n, kCapacity);
    // AllocateEach counts up from the present value, so a count left from an earlier acquisition
    // would make the final comparison fail.
    count_ = 0;
    if (!AllocateEach(n, [&](PuxImageBuffer& entry) { return entry.AllocateForShot(geometry); })) {
        return false;
    }
    ResetFrom(n);
    return count_ == n;
}

void ShotImageList::AdoptPendingImages(std::span<puxImg* const> clientRecords)
{
    AdoptImages(clientRecords.first(std::min<size_t>(pending_, clientRecords.size())));
    pending_ = 0;
}

PuxImageBuffer* ShotImageList::FindShot(const LUMX_IMAGE& record, bool convert)
{
    const int32_t kind = int32_t(record.Channels);
    const auto end = entries_.begin() + count_;
    const auto found = std::find_if(entries_.begin(), end, [&](const PuxImageBuffer& entry) {
        return samePlanes(kind, entry.Record(), record.Plane, record.Red, record.Green, record.Blue);
    });
    if (found == end) {
        return nullptr;
    }
    puxImg& shot = found->Record();
    shot.bitmask = record.BitMask;
    // Up to 8 bits fit one byte per sample; 9 and more take two.
    shot.bytesperPixel = record.BitsPerSample < 9 ? 1 : 2;
    if (convert) {
        // The 64-bit constants widen the product beyond 32 bits. Ticks 10 with AdditionalTicks 303
        // gives 17910 + 2303 - 303 = 19910.
        const Tt pair = TicksToTt(record.Ticks * kLineClocks + kBaseClocks - record.AdditionalTicks);
        shot.stdTicks = pair.stdTicks;
        shot.addTicks = pair.addTicks;
    } else {
        shot.stdTicks = record.Ticks;
        shot.addTicks = 0;
    }
    return &*found;
}

int32_t ShotImageList::IndexOfShot(const puxImg* image) const
{
    if (!image) {
        return -1;
    }
    for (uint32_t i = 0; i < count_; ++i) {
        if (samePlanes(image->channels, entries_[i].Record(), image->pBw, image->pRed, image->pGreen, image->pBlue)) {
            return int32_t(i);
        }
    }
    return -1;
}

}  // namespace vyk::driver
