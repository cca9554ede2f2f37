#pragma once

// The shots of a FireWire acquisition (up to 36, the shots of a micro-scan) as client
// records: buffers allocated here or the client's own, adopted at the start.

#include "driver/cameras/PuxImageList.h"

#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <span>

namespace vyk::driver {

class ShotImageList : public PuxImageList<36> {
public:
    // Owned planes of the geometry for n entries (at most 36); false, with nothing kept,
    // when one cannot be allocated.
    bool AllocateAll(uint32_t n, const LumxImageInfo& geometry);

    // The number of client records the next start adopts.
    void SetPendingCount(uint32_t n) { pending_ = n; }
    uint32_t PendingCount() const { return pending_; }
    void AdoptPendingImages(std::span<puxImg* const> clientRecords);

    void SetBits(uint32_t bits) { bits_ = bits; }
    uint32_t Bits() const { return bits_; }

    // The entry whose planes are the record's; it takes the record's valid-bit mask, sample
    // size and exposure (with convert, the record's ticks are the register form of a pair).
    PuxImageBuffer* FindShot(const LUMX_IMAGE& record, bool convert);
    // The position of the entry whose planes are the image's; -1 for none or a null image.
    int32_t IndexOfShot(const puxImg* image) const;

private:
    uint32_t pending_ = 0;
    uint32_t bits_ = 0;
};

}  // namespace vyk::driver
