/*
 * Runs the shading stage by passing both images, the step record and the stored step code to
 * ShadingCorrect.
 */
#include "camaccess/processing/Shading.h"

#include "camaccess/processing/CorrectionRoutines.h"

namespace vyk::lumbrix {

std::int32_t Shading::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    return ShadingCorrect(input, steps, m_nStepCode, output, {}, kOffsets);
}

}  // namespace vyk::lumbrix
