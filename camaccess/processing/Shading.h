#pragma once

#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

// Step codes 3 and 4: the shading data of the step record on the raw mosaic.
class Shading final : public CorrectionStage {
public:
    explicit Shading(WorkerPool* pool) : CorrectionStage(pool, 0) {}
    const char* Name() const override { return "Shading"; }

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;
};

}  // namespace vyk::lumbrix
