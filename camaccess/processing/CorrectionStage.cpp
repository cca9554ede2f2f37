#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

CorrectionStage::CorrectionStage(WorkerPool* pool, std::uint16_t borderLines) : ParallelAbstraction(pool)
{
    m_nBorderLines = borderLines;
    RegisterWithPool();
    m_bPrepared = true;
}

std::int32_t CorrectionStage::ProcessWhole()
{
    LUMX_IMAGE* in = InputRecord();
    LUMX_IMAGE* out = OutputRecord();
    if (!in || !out || !m_pSteps) {
        return 2;
    }
    return Correct(*in, *m_pSteps, *out);
}

// The shading and linearity passes over a two-field frame read each output row from the
// field half its parity belongs to, which a tile of stored rows does not hold: the first job
// runs them over the whole images, so that tiled runs give the whole run's bytes.
std::int32_t CorrectionStage::WorkTileVirtual(std::int32_t job)
{
    if ((m_nStepCode == 4 || m_nStepCode == 29) && m_nBorderLines == 0) {
        return job == 0 ? ProcessWhole() : 0;
    }
    const JobView view = JobImages(job);
    if (!view.in || !view.out || !view.steps) {
        return 2;
    }
    // Rows that stand on their own come out of a tile as they come out of the whole image: the
    // tiles give the merges their rows, and the border tiles compute nothing.
    const bool seamsFromTiles = RowsOnTheirOwn() && MergeLines() != 0;
    if (seamsFromTiles && job >= m_nTiles) {
        return 0;
    }
    const std::int32_t result = Correct(*view.in, *view.steps, *view.out);
    return result == 0 && seamsFromTiles ? TileRowsIntoBorderTiles(static_cast<std::uint32_t>(job)) : result;
}

}  // namespace vyk::lumbrix
