#pragma once

// The camera's own multi-shot as the exposure search and the host references run it: an image
// list of the acquisition's geometry that the shots fill, the list of exposures written with
// function bit 39, and the shot on the acquisition worker, waited for on the caller's thread.

#include "driver/api/pux.h"

#include <cstdint>
#include <span>

namespace vyk::driver {

class CamUK;

struct UsbMultiShotRun {
    // Empties the camera's image list, allocates n records of what the parameters deliver and
    // makes them the list the shots go into.
    static bool PrepareList(CamUK& camera, uint32_t n, const puxAcquisParams& params);
    // Writes the list {u16 count, u16 40} with its 40-byte entries {8, 0, exposure}, runs the
    // multi-shot into the list from record `start` on and waits for it. True when every image
    // came; the records then carry their exposures.
    static bool Run(CamUK& camera, std::span<const uint32_t> exposures, uint32_t start);
};

}  // namespace vyk::driver
