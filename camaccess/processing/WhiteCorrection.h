#pragma once

#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

// Step code 10: the white factors of the step record on three colour planes.
class WhiteCorrection final : public CorrectionStage {
public:
    explicit WhiteCorrection(WorkerPool* pool) : CorrectionStage(pool, 0) {}
    const char* Name() const override { return "WhiteCorrection"; }

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;
};

}  // namespace vyk::lumbrix
