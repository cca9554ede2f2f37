#pragma once

// The shots of a FireWire acquisition seen as the camera access library's image records: each
// entry describes the planes of one entry of the shot list without owning them.

#include "driver/cameras/ImageBuffers.h"
#include "driver/cameras/ShotImageList.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

class LumxShotList {
public:
    static constexpr uint32_t kCapacity = 36;

    LumxShotList();
    LumxShotList(const LumxShotList&) = delete;
    LumxShotList& operator=(const LumxShotList&) = delete;
    ~LumxShotList() { ReleaseAll(); }

    void ReleaseAll();
    // The bits per sample that the next fill writes into the records.
    void SetBits(uint32_t bits) { bits_ = bits; }
    // One record per shot of the list (at most 36); the remaining entries are emptied. The
    // stored bits are used up.
    void FillFromShots(const ShotImageList& shots);

    uint32_t Count() const { return count_; }
    LumxImageBuffer& Entry(size_t i) { return entries_.at(i); }
    // The records of all entries, as the library takes them.
    LUMX_IMAGE* const* Records() const { return records_.data(); }

private:
    std::array<LumxImageBuffer, kCapacity> entries_;
    std::array<LUMX_IMAGE*, kCapacity> records_{};
    uint32_t count_ = 0;
    uint32_t bits_ = 0;
};

}  // namespace vyk::driver
