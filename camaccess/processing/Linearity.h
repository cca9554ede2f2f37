#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CopyingStage.h"

#include <cstdint>

namespace vyk::lumbrix {

// The linearity stage: keeps the table descriptor that its runs use.
class Linearity final : public CopyingStage {
public:
    explicit Linearity(WorkerPool* pool) : CopyingStage(pool, 0) {}
    const char* Name() const override { return "Linearity"; }

    void SetTables(const LumxLinearity* tables, std::int32_t variant)
    {
        m_pTables = tables;
        m_nVariant = variant;
    }
    const LumxLinearity* Tables() const { return m_pTables; }
    std::int32_t Variant() const { return m_nVariant; }

private:
    const LumxLinearity* m_pTables = nullptr;
    std::int32_t m_nVariant = 0;
};

}  // namespace vyk::lumbrix
