#pragma once

// The application's acquisition modes (1..135) as the driver's mode codes, the mode index of the
// driver's timing tables and of the mode records of a camera type.

namespace vyk::camera {

inline constexpr int kAppModeCount = 135;

// The driver mode code of application mode `appMode` for a camera of type `camType`; -1 for a
// mode outside 1..135 and for mode 2 on camera types 0 and 2.
int DriverModeCode(int appMode, int camType);
// The ci code of an acquisition: 1 for camera types 3..14 in a single acquisition of mode 3, 12
// or 23, and for camera types 24..27 in any single acquisition; else 0.
int CiCode(int camType, int runAs, int appMode);

}  // namespace vyk::camera

// The driver mode index of an application mode, the argument the exposure conversions and the
// mode records take; -1 when the mode is invalid for the camera type.
int GetChannelLimit(int appMode, int camType);
