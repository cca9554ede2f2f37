#include "camaccess/processing/ParallelAbstraction.h"

#include "camaccess/processing/WorkerPool.h"
#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include <algorithm>

namespace vyk::lumbrix {

ParallelAbstraction::ParallelAbstraction(WorkerPool* pool) : m_pSteps(std::make_unique<StepRecord>()), m_pPool(pool)
{
}

ParallelAbstraction::~ParallelAbstraction() = default;

void ParallelAbstraction::SetThreadCount(std::uint8_t n)
{
    if (n == 0) {
        n = 1;
        m_bParallel = false;
    } else if (n > 8) {
        n = 8;
        m_bParallel = true;
    } else {
        m_bParallel = n != 1;
    }
    if (!m_bParallel) {
        return;
    }
    m_nTiles = n;
    m_nJobs = static_cast<std::uint8_t>(2 * n - 1);
    m_nLargestThreads = std::max(m_nLargestThreads, n);
    if (m_pPool) {
        m_pPool->Resize(n);
    }
}

void ParallelAbstraction::SyncThreads(bool prepare)
{
    if (prepare) {
        Prepare();
    }
}

std::int32_t ParallelAbstraction::Run(TiledImage* in, TiledImage* out, std::int32_t code, StepRecord* record, bool)
{
    m_pIn = in;
    m_pOut = out;
    m_nStepCode = code;
    if (record) {
        *m_pSteps = *record;
    }
    Prepare();
    const std::int32_t result = ProcessWhole();
    if (record) {
        *record = *m_pSteps;
    }
    return result;
}

void ParallelAbstraction::WorkTile(std::uint32_t job)
{
    if (job == TKThreadedMessageQueue::TK_QUEUE_STOPPING || job == TKThreadedMessageQueue::TK_QUEUE_STARTED ||
        job == TKThreadedMessageQueue::TK_QUEUE_REPLY || job >= m_nJobs) {
        return;
    }
    WorkTileVirtual(static_cast<std::int32_t>(job));
}

void ParallelAbstraction::RegisterWithPool()
{
    if (m_pPool) {
        m_pPool->StartAll(&ParallelAbstraction::WorkerEntry, this);
    }
    m_bPrepared = true;
}

std::int32_t ParallelAbstraction::WorkerEntry(std::int32_t message, void* stage)
{
    static_cast<ParallelAbstraction*>(stage)->WorkTile(static_cast<std::uint32_t>(message));
    return 0;
}

}  // namespace vyk::lumbrix
