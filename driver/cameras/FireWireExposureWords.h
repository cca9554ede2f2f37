#pragma once

// The exposure words of a FireWire acquisition record: the lower limit of 500 microseconds that
// the newer cameras keep in their fast live modes, and the tick pair (or tick count) that goes
// into the camera access library's acquisition parameters.

#include "driver/api/pux.h"
#include "driver/cameras/ExposureTiming.h"

#include <cstdint>

namespace vyk::driver {

inline constexpr uint32_t kExposureFloorMicroSeconds = 500;

// Types 2, 3 and 20 of the newer generation (bit 15 of the low GUID half) and type 19: these
// take exposures as Tt pairs.
bool IsPairExposureCamera(int32_t type, uint32_t guidLow);

// The readout speed index of a record: 1 for types 1 and 4, and for a non-zero transfer code
// on types other than 0.
int32_t RecordReadoutSpeed(int32_t type, const puxAcquisParams& record);

// For the pair cameras in runas 5-10: a stored time below the floor is raised to it (0); without
// a stored time a record pair below the floor gives 8. Otherwise 0.
int32_t CheckExposureFloor(ExposureTiming& timing, int32_t type, uint32_t guidLow, const puxAcquisParams& record);
// Ticks raised to the floor in the same cases, otherwise unchanged.
uint32_t ClampExposureFloor(uint32_t ticks, int32_t type, uint32_t guidLow, const puxAcquisParams& record);

struct ExposureWords {
    uint32_t stdTicks;
    uint32_t addTicks;
};

// The words for the mode row and image width: the pair cameras send the register form of the
// pair (of the stored time when there is one), the other cameras the stored time's ticks with
// 0, or the record's own pair without a stored time. The width becomes the timing's line
// parameter.
ExposureWords ComputeExposureWords(ExposureTiming& timing, int32_t type, uint32_t guidLow, int32_t modeRow,
                                   const puxAcquisParams& record, uint32_t imageWidth);

}  // namespace vyk::driver
