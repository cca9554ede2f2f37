#pragma once

#include "camaccess/processing/StepRecord.h"

#include <cstdint>
#include <memory>

namespace vyk::lumbrix {

class TiledImage;
class WorkerPool;

// Base of the pipeline's image-to-image stages: runs a stage over one input and one output
// image, in one piece or split into tiles on the worker pool. This stand-in holds the stage's
// thread count (0 becomes 1 without tiling, above 8 becomes 8) and sizes the pool for it; its
// runs process the whole image on the calling thread until the tiled path comes with the
// parallel stage framework.
class ParallelAbstraction {
public:
    explicit ParallelAbstraction(WorkerPool* pool);
    ParallelAbstraction(const ParallelAbstraction&) = delete;
    ParallelAbstraction& operator=(const ParallelAbstraction&) = delete;

    virtual ~ParallelAbstraction();
    // The stage's routine over the whole input into the output; the stage's result code.
    virtual std::int32_t ProcessWhole() = 0;
    virtual std::int32_t WorkTileVirtual(std::int32_t job) = 0;
    virtual void AfterTiles() {}
    virtual const char* Name() const = 0;
    virtual void Prepare() = 0;
    virtual void ThreadsChanged() = 0;

    // Runs the stage on the views with the caller's step record (copied in, and the stage's
    // updated copy back out when given). 0 on success.
    std::int32_t Run(TiledImage* in, TiledImage* out, std::int32_t code, StepRecord* record, bool whole);
    void SetThreadCount(std::uint8_t n);
    void SyncThreads(bool prepare);
    // The job entry of a worker; the queue's control values are ignored.
    void WorkTile(std::uint32_t job);

    std::uint8_t TileCount() const { return m_nTiles; }
    bool Parallel() const { return m_bParallel; }
    std::uint16_t BorderLines() const { return m_nBorderLines; }

protected:
    // The body that six stages share: the stage becomes the handler of every worker.
    void RegisterWithPool();
    static std::int32_t WorkerEntry(std::int32_t message, void* stage);

    std::unique_ptr<StepRecord> m_pSteps;
    void* m_pStageData = nullptr;
    bool m_bParallel = true;
    TiledImage* m_pOut = nullptr;
    TiledImage* m_pIn = nullptr;
    std::int32_t m_nStepCode = 0;
    std::uint16_t m_nBorderLines = 16;
    std::uint8_t m_nLargestThreads = 1;
    std::uint8_t m_nTiles = 1;
    std::uint8_t m_nJobs = 1;
    bool m_bPrepared = false;
    WorkerPool* m_pPool;
};

}  // namespace vyk::lumbrix
