#pragma once

#include "camaccess/api/ImageGeometry.h"
#include "camaccess/processing/StepRecord.h"

#include <cstdint>

namespace vyk::lumbrix {

// Whether the step list holds a code in [low, high] before its end.
inline bool HasStep(const StepRecord& steps, std::int32_t low, std::int32_t high)
{
    for (std::int32_t code : steps.Steps) {
        if (code == 0) {
            break;
        }
        if (code >= low && code <= high) {
            return true;
        }
    }
    return false;
}

// A bitmap output step: code 34 or 512 to 515.
inline bool HasDibStep(const StepRecord& steps) { return HasStep(steps, 34, 34) || HasStep(steps, 512, 515); }

inline Window StepWindow(const StepRecord& steps)
{
    return {steps.WindowX, steps.WindowY, steps.WindowWidth, steps.WindowHeight};
}

inline void SetStepWindow(StepRecord& steps, const Window& window)
{
    steps.WindowX = window.x;
    steps.WindowY = window.y;
    steps.WindowWidth = window.width;
    steps.WindowHeight = window.height;
}

}  // namespace vyk::lumbrix
