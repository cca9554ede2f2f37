#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/StepRecord.h"
#include "imaging/demosaic/RowStop.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace vyk::lumbrix {

class TiledImage;
class WorkerPool;

// Base of the pipeline's image-to-image stages: runs a stage over one input and one output image
// either in one piece on the calling thread or split into T horizontal tiles, and for stages that
// need neighbouring rows repairs the seams from jobs over border tiles cut around each seam. Tile
// and border-tile jobs are independent (border tiles read copies of the input and write memory of
// their own), so they form one round: the calling thread and T − 1 workers of the processing
// context's pool take the jobs from one process-wide queue until none is left, each first the tile
// of its own index (the rows it worked on in the stage or frame before are still in its caches),
// then the border tile below it, then the first job left. A border tile copies its input rows in
// its own job when the output does not share the input's memory, and a seam is merged by whichever
// of its three jobs (the tiles on either side and the border tile) ends last, so neither runs alone
// on the calling thread. The run ends when its jobs are done, not when every worker has answered: a
// worker woken late finds no job and goes back to sleep, or helps whichever run is in progress
// then. A worker that ran out of jobs looks for the next run for a short while before it sleeps, so
// that stages and frames that follow each other closely need no wake-up. Where any job may write
// any tile's rows, a tile job may hand its rows out in bands, and one that has done its own takes
// the bands that the other tiles' jobs have not reached, so that a thread that starts late or runs
// slowly does not hold up the run; or, where a tile's rows are computed top to bottom, one job out
// of work may take over the lower rows of a tile still running, where enough of them are left
// that it ends before the tile's own job would. A stage may add jobs of its own (work over the
// whole frame's edges, which the edge tiles would otherwise do alone and each piece again over its
// own rows); their results are written by the run's last job. A run the tiles cannot take may
// instead be split into jobs of the stage's own alone. The job tables behind the runs are shared by
// every stage of the process; each entry point holds their run lock, so runs of several processing
// contexts follow one another.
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
    // The entry of worker `worker` of pool: takes jobs of the tiled run in progress until none
    // is left, and of runs that follow within a short while. The queue's control values (any
    // value from kMaxThreads up) and a null pool are ignored.
    static void TakeJobs(std::uint32_t worker, WorkerPool* pool);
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
    // The body that six stages share for Prepare: every worker of the pool serves the tiled runs.
    void RegisterWithPool();
    // Whether the stage's border-tile jobs leave the rows of their input record as they are:
    // then, when the output has memory of its own (nothing writes the input during the run), a
    // border-tile job reads the input's own rows around its seam instead of a copy made in the
    // job. Asked once per run, after the tiles are cut.
    virtual bool BorderTilesReadInputInPlace() { return false; }
    // Whether the stage's tiles compute every row as the whole image has it and its border-tile
    // jobs read and write nothing: then, when the input and output views differ, the output's
    // border tiles are its own rows around their seams, so that nothing is copied into them and the
    // merges find their rows in place, and in place the input's border tiles are not filled. Asked
    // after the tiles are cut.
    virtual bool TilesGiveEveryRow() { return false; }
    // Whether the run in progress has such output border tiles.
    bool BorderTilesOnOutput() const { return m_bOutputViews; }
    // Jobs a stage adds to a tiled run (at most kMaxExtraJobs), taken after the tiles and border
    // tiles; asked once per run, after the tiles are cut, and only when the output does not share
    // the input's memory and the seams are merged inside the jobs.
    static constexpr std::uint8_t kMaxExtraJobs = 16;
    virtual std::uint8_t ExtraJobCount() { return 0; }
    // Extra job `index`: its result code.
    virtual std::int32_t WorkExtraJob(std::uint32_t index);
    // Writes the extra jobs' results into the output, once every job of the run is done and its
    // seams are merged, and only when every extra job returned 0.
    virtual std::int32_t MergeExtraJobs();
    // Jobs that split a run the tiles cannot take (its output rows do not follow the tiles' rows):
    // asked when a run would go in one piece on the calling thread although workers serve it. With
    // two or more (at most kMaxExtraJobs) the run is only these jobs, as extra jobs without tiles:
    // each writes its own part of the output, and MergeExtraJobs finishes the run; the stage's
    // record goes back to the caller as after a whole run.
    virtual std::uint8_t SplitJobCount() { return 0; }
    // The extra jobs of the run in progress.
    std::uint8_t RunExtraJobs() const { return m_nExtraJobs; }
    // Whether the run in progress is a split run (its extra jobs are all its jobs).
    bool SplitRun() const { return m_nRunJobs == 0; }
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
    // Whether the tiled run in progress copies its border tiles' input in their jobs (the output
    // has memory of its own) and merges each seam once both tiles and the border tile are done:
    // then a tile job may read the input's rows beyond its tile and write the merged rows of the
    // border tiles beside it.
    bool SeamsMergedAfterTiles() const { return m_bFillInJobs && m_bMergeInJobs; }
    // The first output row of tile k of the run in progress, the row after its last, and the rows
    // its seams' merges copy.
    std::uint32_t TileFirstRow(std::uint32_t k) const;
    std::uint32_t TileEndRow(std::uint32_t k) const;
    std::uint32_t MergeLines() const { return m_nMergeLines; }
    // Copies the rows of tile k's output that its seams' merges copy into the output border tiles
    // beside it (for stages whose tiles compute those rows as the whole image has them): 0, or 2
    // when a border tile cannot take them.
    std::int32_t TileRowsIntoBorderTiles(std::uint32_t k) const;
    // Whether any job of the run in progress may write any tile's output rows: nothing writes the
    // input, and no merge copies rows between the tiles and the border tiles (the output's border
    // tiles are its own rows, or there are no seams).
    bool TilesShareRows() const { return m_bFillInJobs && (m_bOutputViews || m_nMergeLines == 0); }
    // Per tile of the run in progress: how many of its bands jobs have taken (0 when it starts).
    std::atomic<std::uint32_t>& BandsTaken(std::uint32_t tile) { return m_bandsTaken[tile].taken; }
    // Runs WorkRows over tile `job`'s output rows in bands of `rows` (the last band takes the rows
    // left over), then over the bands of the other tiles that no job has taken yet, so that a thread
    // that starts late or runs slowly leaves its rows to the others; each band runs once a run.
    // For runs whose tiles share their rows. 0, or the first failing band's code.
    std::int32_t TakeBands(std::uint32_t job, std::uint32_t rows);
    // Output rows [first, first + rows) of the whole image, computed for job `job` (a tile job of a
    // run whose tiles share their rows): the stage's result code.
    virtual std::int32_t WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows);
    // A tile job that computes output rows [first, end) top to bottom with `reach` rows around
    // them, in a run whose tiles share their rows, may leave the lower ones to a job out of work
    // (TakeRows): it opens them before it computes them, through the stop that its computation
    // reads and tells its progress through, in rows from `reach` rows above `first`; null where
    // the job keeps its rows (a run of one tile, or tiles that do not share their rows).
    // CloseTileRows, once the computation through a stop returned, gives the first row the job
    // does not write (`end` when no job took its rows), and TakenRowsResult waits for the rows a
    // job took: its code.
    gravimund::demosaic::RowStop* OpenTileRows(std::uint32_t job, std::uint32_t first, std::uint32_t end,
                                               std::uint32_t reach);
    std::uint32_t CloseTileRows(std::uint32_t job);
    std::int32_t TakenRowsResult(std::uint32_t job);
    // For a tile job that has closed its own tile's rows: takes the lower rows of the tiles still
    // running where it pays (rates from the tiles' progress and its own tile's), each taken part
    // through WorkRows, whose code goes to the tile's TakenRowsResult.
    void TakeRows(std::uint32_t job);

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
    std::int32_t RunSplit(std::uint8_t jobs, StepRecord* record);
    // Publishes the run's jobs (the first `own` taken first by the thread of their index), wakes
    // `helpers` workers, takes jobs on the calling thread and waits until every job is done.
    void RunJobs(std::uint32_t own, std::uint32_t jobs, std::uint32_t helpers);
    void PrepareJobRecords();
    // Runs jobs of the run in progress, whichever stage it belongs to, until none is left; slot
    // is the thread's index (0 the calling thread, w + 1 worker w), whose own tile it takes first.
    static void DrainJobs(std::uint32_t slot);
    // Runs one tile or border-tile job into its result, with the border tile's input copy
    // before and the merges of the seams it ends after.
    void RunJob(std::uint32_t job);
    // Counts job's part of the seams it borders; merges each seam whose three jobs are done.
    void FinishSeams(std::uint32_t job);
    // Counts one job of the run done; the last one merges the extra jobs' results.
    void FinishJob();
    // The first failing code of the extra jobs and their merge, else 0.
    std::int32_t ExtraResult() const;

    // A run of at most eight tiles has seven seams.
    static constexpr std::size_t kMaxSeams = 7;
    // One cache line per tile, so that jobs taking the bands of neighbouring tiles do not share one.
    struct alignas(64) BandCount {
        std::atomic<std::uint32_t> taken{0};
    };
    std::array<BandCount, kMaxSeams + 1> m_bandsTaken{};
    // Per tile whose rows a job may take over (its band counter tells their state): the stop its
    // computation reads, its rows, when its job opened and closed them and the rows it computed
    // (with their reach), and the taken rows' code.
    struct alignas(64) TileRows {
        gravimund::demosaic::RowStop stop;
        std::int32_t base = 0;
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        std::uint32_t reach = 0;
        std::int64_t opened = 0;
        std::int64_t closed = 0;
        std::int64_t computed = 0;
        std::int32_t takenResult = 0;
        bool given = false;
    };
    std::array<TileRows, kMaxSeams + 1> m_tileRows{};

    // Set up by the calling thread before the run's jobs are published.
    bool m_bFillInJobs = false;
    bool m_bBorderViews = false;
    bool m_bOutputViews = false;
    bool m_bMergeInJobs = false;
    std::uint32_t m_nMergeLines = 0;
    // Per seam: the jobs still running that it needs, and its merge's result.
    std::array<std::atomic<std::uint8_t>, kMaxSeams> m_seamsPending{};
    std::array<std::int32_t, kMaxSeams> m_seamResults{};
    // The run's tile and border-tile jobs; the extra jobs follow them.
    std::uint32_t m_nRunJobs = 0;
    std::uint8_t m_nExtraJobs = 0;
    // The run's jobs still running, the extra jobs' results and their merge's.
    std::atomic<std::uint32_t> m_jobsPending{0};
    std::array<std::int32_t, kMaxExtraJobs> m_extraResults{};
    std::int32_t m_extraMergeResult = 0;
};

// The handler of the pool's workers: takes jobs of the tiled runs (user data: the worker's
// pool); a null pool does nothing.
std::int32_t ParallelAbstractionWorkerHandler(std::int32_t message, void* stage);

}  // namespace vyk::lumbrix
