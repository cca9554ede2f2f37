#pragma once

#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

// Step codes 1 and 2: the four raw factors of the step record on the raw mosaic.
class RawFactors final : public CorrectionStage {
public:
    explicit RawFactors(WorkerPool* pool) : CorrectionStage(pool, 16) {}
    const char* Name() const override { return "RawFactors"; }

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;
};

}  // namespace vyk::lumbrix
