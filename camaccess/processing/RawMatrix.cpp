#include "camaccess/processing/RawMatrix.h"

#include "camaccess/processing/CorrectionRoutines.h"

namespace vyk::lumbrix {

std::int32_t RawMatrix::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    return RawMatrixCorrect(m_nStepCode, input, steps, output);
}

}  // namespace vyk::lumbrix
