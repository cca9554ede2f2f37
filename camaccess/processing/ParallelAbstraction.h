#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/StepRecord.h"

#include <cstdint>
#include <memory>

namespace vyk::lumbrix {

class TiledImage;
class WorkerPool;

// Base of the pipeline's image-to-image stages: runs a stage over one input and one output
// image either in one piece on the calling thread or split into T horizontal tiles, one job per
// worker of the processing context's pool, and for stages that need neighbouring rows repairs
// the seams from a second round of jobs over border tiles cut around each seam. The job tables
// behind the runs are shared by every stage of the process; each entry point holds their run
// lock, so runs of several processing contexts follow one another.
class ParallelAbstraction {
public:
    explicit ParallelAbstraction(WorkerPool* pool);
    ParallelAbstraction(const ParallelAbstraction&) = delete;
    ParallelAbstraction& operator=(const ParallelAbstraction&) = delete;

    virtual ~ParallelAbstraction();
    // The stage's routine over the whole input into the output; the stage's result code.
    virtual std::int32_t ProcessWhole() = 0;
    // The same routine over job's images (JobImages) with job's step record.
    virtual std::int32_t WorkTileVirtual(std::int32_t job) = 0;
    virtual void AfterTiles() {}
    virtual const char* Name() const = 0;
    virtual void Prepare() = 0;
    virtual void ThreadsChanged() = 0;

    // Runs the stage on the views with the caller's step record (copied in; the output geometry
    // or the stage's whole updated copy back out when given). 0 on success, else the first
    // failing job's code, or 2 when the image cannot be tiled.
    std::int32_t Run(TiledImage* in, TiledImage* out, std::int32_t code, StepRecord* record, bool whole);
    // 0 becomes 1 without tiling, above 8 becomes 8, 1 switches tiling off for this stage.
    void SetThreadCount(std::uint8_t n);
    // Builds the job tables when missing, adopts the shared thread count and, when asked,
    // prepares the stage.
    void SyncThreads(bool prepare);
    // The job entry of a worker: runs tile or border-tile job and posts its worker's semaphore.
    // The queue's control values and jobs out of range are ignored.
    void WorkTile(std::uint32_t job);
    // Cuts both images into T tiles and sets the border-tile heights (entry T of each list);
    // step is the record's sampling factor, checked against the height ratio. Returns 0.
    std::int32_t GenerateImgSplitLists(std::int32_t step);

    std::uint8_t TileCount() const { return m_nTiles; }
    std::uint8_t LargestThreadCount() const { return m_nLargestThreads; }
    bool Parallel() const { return m_bParallel; }
    bool Prepared() const { return m_bPrepared; }
    std::uint16_t BorderLines() const { return m_nBorderLines; }
    std::int32_t StepCode() const { return m_nStepCode; }

protected:
    // The body that six stages share for Prepare: the stage becomes the handler of every worker.
    void RegisterWithPool();
    // Job k < T: input and output tile k; job T + m: the border tiles of seam m.
    struct JobView {
        LUMX_IMAGE* in;
        LUMX_IMAGE* out;
        StepRecord* steps;
    };
    JobView JobImages(std::int32_t job) const;
    // The images of a whole-image run (null without a view).
    LUMX_IMAGE* InputRecord() const;
    LUMX_IMAGE* OutputRecord() const;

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

private:
    // Adopts the shared thread count (Run step 3).
    void AdoptThreadCount();
    // Gives the pool at least the shared thread count of workers; false when it cannot.
    bool EnsureWorkers();
    std::int32_t RunTiled(StepRecord* record);
    void PrepareJobRecords();
};

// The handler of the pool's workers: runs message as a job of the stage (user data); a null
// stage does nothing.
std::int32_t ParallelAbstractionWorkerHandler(std::int32_t message, void* stage);

}  // namespace vyk::lumbrix
