#pragma once

#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

// Step codes 32 and 33: the colour matrix of the step record on the raw mosaic.
class RawMatrix final : public CorrectionStage {
public:
    explicit RawMatrix(WorkerPool* pool) : CorrectionStage(pool, 0) {}
    const char* Name() const override { return "RawMatrix"; }

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;
};

}  // namespace vyk::lumbrix
