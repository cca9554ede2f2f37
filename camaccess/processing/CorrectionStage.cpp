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

std::int32_t CorrectionStage::WorkTileVirtual(std::int32_t job)
{
    const JobView view = JobImages(job);
    if (!view.in || !view.out || !view.steps) {
        return 2;
    }
    return Correct(*view.in, *view.steps, *view.out);
}

}  // namespace vyk::lumbrix
