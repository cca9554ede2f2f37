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
    // Border tiles compute nothing for code 1 and only read for code 2.
    bool BorderTilesReadInputInPlace() override { return true; }
    // Code 1 scales each sample by its Bayer position's factor; code 2 reads rows of two fields.
    bool RowsOnTheirOwn() const override { return m_nStepCode == 1; }
};

}  // namespace vyk::lumbrix
