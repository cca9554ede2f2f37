#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

class DibLuts;

// The display conversion stage: keeps the display tables that its runs use.
class DibFilters final : public CopyingStage {
public:
    explicit DibFilters(WorkerPool* pool) : CopyingStage(pool, 0) {}
    const char* Name() const override { return "DibFilters"; }

    void SetLuts(const DibLuts* luts) { m_pLuts = luts; }
    const DibLuts* Luts() const { return m_pLuts; }

private:
    const DibLuts* m_pLuts = nullptr;
};

}  // namespace vyk::lumbrix
