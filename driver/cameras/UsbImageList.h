#pragma once

// The images of a USB acquisition (up to 8): buffers allocated here, one by one or all in one
// block owned by the first entry, or the client's own records.

#include "driver/cameras/PuxImageList.h"

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::driver {

class UsbImageList : public PuxImageList<8> {
public:
    // Colour images keep their three planes in one block from now on.
    void UseSingleBlocks();
    bool SingleBlocks() const { return singleBlock_; }
    // Owned planes of the geometry for n entries (at most 8); shared puts all of them in one
    // allocation of the first entry. False, with nothing kept, when memory runs out.
    bool AllocateAll(uint32_t n, const LumxImageInfo& geometry, bool shared);

private:
    bool AllocateShared(uint32_t n, const LumxImageInfo& geometry);

    bool singleBlock_ = false;
};

}  // namespace vyk::driver
