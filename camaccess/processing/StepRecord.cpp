#include "camaccess/processing/StepRecord.h"

#include <algorithm>

namespace vyk::lumbrix {

void CopyProcessingParameters(const LumxProcessingParameters* source, StepRecord* target)
{
    if (!source || !target) {
        return;
    }
    std::copy_n(source->LumxStepList, LUMX_MAX_STEPS, target->Steps);
    target->ShadingData = source->ShadingData;
    target->DefectData = source->DefectData;
    target->Step14Data = source->Step14Data;
    target->MatrixData = source->MatrixData;
    target->Step11Data = source->Step11Data;
    target->Step12Data = source->Step12Data;
    target->Step13Data = source->Step13Data;
    target->WindowX = source->WindowX;
    target->WindowY = source->WindowY;
    target->WindowWidth = source->WindowWidth;
    target->WindowHeight = source->WindowHeight;
    target->Binning = source->Binning;
    std::copy_n(source->PipelineWords, 5, target->PipelineWords);
    std::copy_n(source->BayerFactors, 4, target->BayerFactors);
    std::copy_n(source->ColorFactors, 3, target->ColorFactors);
}

DibOutputStep FindDibOutputStep(const StepRecord& record)
{
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS; ++i) {
        const std::int32_t code = record.Steps[i];
        if (code == 0) {
            return {0, i};
        }
        if (code == 34) {
            return {1, i};
        }
        if (code >= 512 && code <= 515) {
            return {code - 510, i};
        }
    }
    return {0, LUMX_MAX_STEPS};
}

}  // namespace vyk::lumbrix
