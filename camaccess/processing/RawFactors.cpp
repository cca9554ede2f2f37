#include "camaccess/processing/RawFactors.h"

#include "camaccess/processing/CorrectionRoutines.h"

namespace vyk::lumbrix {

std::int32_t RawFactors::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    return RawFactorsCorrect(input, steps, m_nStepCode, output, {}, kOffsets);
}

}  // namespace vyk::lumbrix
