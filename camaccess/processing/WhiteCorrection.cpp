/*
 * Applies the white correction stage by passing its images and step record to WhiteCorrect.
 */
#include "camaccess/processing/WhiteCorrection.h"

#include "camaccess/processing/CorrectionRoutines.h"

namespace vyk::lumbrix {

std::int32_t WhiteCorrection::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    return WhiteCorrect(input, steps, output);
}

}  // namespace vyk::lumbrix
