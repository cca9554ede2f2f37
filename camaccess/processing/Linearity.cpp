/*
 * Lays the linearity record out as four per-position tables, then hands the image to the shading
 * or the raw factor correction, whose mode number depends on the step code.
 */
#include "camaccess/processing/Linearity.h"

#include "camaccess/processing/CorrectionRoutines.h"

namespace vyk::lumbrix {

std::int32_t Linearity::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    BayerTables tables{};
    // Without a table record the four spans stay empty.
    if (m_pTables && m_pTables->Table) {
        const auto* doubles = static_cast<const double*>(m_pTables->Table);
        const std::size_t length = m_pTables->Count2;
        const bool perPosition = m_pTables->Count1 == 4;
        for (std::size_t p = 0; p < 4; ++p) {
            // With four tables of 4096 entries position 2 starts at entry 8192; otherwise all
            // positions share the first table.
            tables[p] = std::span<const double>(doubles + (perPosition ? p * length : 0), length);
        }
    }
    const bool fields = m_nStepCode == 29;
    if (m_nVariant == 2) {
        return ShadingCorrect(input, steps, fields ? 4 : 3, output, tables, kOffsets);
    }
    return RawFactorsCorrect(input, steps, fields ? 2 : 1, output, tables, kOffsets);
}

}  // namespace vyk::lumbrix
