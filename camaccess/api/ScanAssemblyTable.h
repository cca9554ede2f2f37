#pragma once

// Scan assemblies that clients run on shots they already hold: up to twelve at a time in the
// manager's slots, each keyed by the address of its target image, so that one target names one
// assembly. The slot search and the release run under the manager's assembly lock; the shots
// are added and the assembly finished outside it (one thread per target at a time).

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::lumbrix {

class CKameraManager;

// Adds the record's shot to the assembly of `target` (set up first unless the record says it
// is): 0, 1 when all twelve slots are busy, 2 for a shot, set-up or target that does not fit.
// After the last shot the target holds the image and the slot is free again.
std::int32_t ScanAssembleStep(CKameraManager& manager, const LumxScanAssembleParameters& parameters,
                              LUMX_IMAGE& target);
// Ends the unfinished assembly of `target`, if there is one: 0.
std::int32_t ScanAssembleEnd(CKameraManager& manager, const LUMX_IMAGE& target);
// The assembled geometry of the record's set-up: 0, or 2 for a shot without exactly one
// channel or a set-up that fails.
std::int32_t GetImageInfoScanAssemble(const LumxScanAssembleParameters& parameters, LumxImageInfo& info);

}  // namespace vyk::lumbrix
