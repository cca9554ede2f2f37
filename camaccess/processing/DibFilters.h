#pragma once

#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

class DibLuts;

// Step codes 512 to 515: the processed image into the 24-bit bottom-up bitmap through the
// display tables (512, 513), after an in-place white correction (514), or after the step
// record's colour matrix (515).
class DibFilters final : public CorrectionStage {
public:
    explicit DibFilters(WorkerPool* pool) : CorrectionStage(pool, 0) {}
    const char* Name() const override { return "DibFilters"; }

    void SetLuts(const DibLuts* luts) { m_pLuts = luts; }
    const DibLuts* Luts() const { return m_pLuts; }

    // The bitmap conversion kind of the input (CheckDibConversion); 0 when convertible.
    static std::int32_t CheckConversion(const LUMX_IMAGE& input, std::int32_t* kind, std::int32_t* size);
    // ConvertImageToDib, but the output keeps its additional ticks and valid-bit mask.
    std::int32_t Convert(const LUMX_IMAGE& input, std::int32_t kind, std::int32_t size, LUMX_IMAGE& output) const;
    std::int32_t ConvertLuts(const LUMX_IMAGE& input, LUMX_IMAGE& output) const;
    std::int32_t WhiteAndConvert(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const;
    std::int32_t MatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const;

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;

private:
    const DibLuts* m_pLuts = nullptr;
};

}  // namespace vyk::lumbrix
