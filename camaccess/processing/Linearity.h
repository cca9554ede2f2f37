#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CorrectionStage.h"

#include <cstdint>

namespace vyk::lumbrix {

// Step codes 28 and 29: the raw factors through the linearity tables, or with linearity mode
// 2 the shading correction through them.
class Linearity final : public CorrectionStage {
public:
    explicit Linearity(WorkerPool* pool) : CorrectionStage(pool, 0) {}
    const char* Name() const override { return "Linearity"; }

    // The table record (count 4: four tables back to back, else one for all positions; its
    // second count is the entries per table) and the linearity mode of the next runs.
    void SetTables(const LumxLinearity* tables, std::int32_t variant)
    {
        m_pTables = tables;
        m_nVariant = variant;
    }
    const LumxLinearity* Tables() const { return m_pTables; }
    std::int32_t Variant() const { return m_nVariant; }

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;

private:
    const LumxLinearity* m_pTables = nullptr;
    std::int32_t m_nVariant = 0;
};

}  // namespace vyk::lumbrix
