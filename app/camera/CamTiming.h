#pragma once

// The application's own copy of the driver library's exposure timing: microseconds to sensor
// ticks and back, for the timing models of the FireWire cameras. It keeps the driver's integer
// widths (64 bits only where the driver's model computes in 64 bits, unsigned 32 bits with
// wrap-around otherwise), so both give the same ticks. An unsupported model, speed or mode
// gives 0.

#include <cstdint>

namespace vyk::camera {

struct TimingParams {
    int32_t model = 0;       // the driver's camera type number (0..5 for the FireWire models)
    int32_t mode = 0;        // the driver's mode index
    int32_t speed = 0;       // readout speed 0 or 1 (the slow-clock flag)
    uint32_t lineParam = 0;  // model 4: the line parameter (the clock setting)
    uint32_t p = 0;          // model 5: timing parameter A
    uint32_t q = 0;          // model 5: timing parameter B
};

uint32_t MicroSecondsToTicks(uint32_t us, const TimingParams& params);
uint32_t TicksToMicroSeconds(uint32_t ticks, const TimingParams& params);

}  // namespace vyk::camera
