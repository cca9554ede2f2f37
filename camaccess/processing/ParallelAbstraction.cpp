#include "camaccess/processing/ParallelAbstraction.h"

#include "camaccess/processing/ParallelJobTables.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WorkerPool.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace vyk::lumbrix {

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

ParallelJobTables& tables() { return ParallelJobTables::Instance(); }

// A tile's byte offset into a reference of the input's width and sample size.
std::size_t rowOffset(const LUMX_IMAGE& image, std::uint32_t rows)
{
    return std::size_t{(image.BitsPerSample + 7) / 8} * image.Width * rows;
}

// The first row below seam m (the rows of tiles 0..m).
std::uint32_t seamRow(const std::vector<std::int32_t>& split, std::uint32_t m)
{
    std::int64_t rows = 0;
    for (std::uint32_t i = 0; i <= m; ++i) {
        rows += split[i];
    }
    return static_cast<std::uint32_t>(rows);
}

void* advance(void* plane, std::size_t bytes) { return plane ? static_cast<std::uint8_t*>(plane) + bytes : nullptr; }

// The tiled run in progress, process-wide like the job tables: one run at a time.
struct RunQueue {
    // The run's number from bit 48, its tile count in bits 40..47, its job count in bits 32..39
    // (0 outside a run), one bit per job taken in bits 0..31. One word, so that a job is only
    // ever taken from a run that is set up and never from a later run by a worker that looked at
    // an earlier one.
    std::atomic<std::uint64_t> word{0};
    // The stage of the run; written before the word publishes the run, read only by a thread
    // that holds one of its jobs (so the stage outlives the read).
    std::atomic<ParallelAbstraction*> stage{nullptr};
    // The jobs of the run that are done; the calling thread waits on it.
    alignas(64) std::atomic<std::uint32_t> done{0};
};

constinit RunQueue g_run;

constexpr int kCountShift = 32;
constexpr int kTilesShift = 40;
constexpr int kRunShift = 48;

std::uint32_t jobCount(std::uint64_t word) { return static_cast<std::uint32_t>((word >> kCountShift) & 0xFF); }

// The bits of the run's jobs that no thread has taken yet.
std::uint32_t jobsFree(std::uint64_t word)
{
    const std::uint32_t count = jobCount(word);
    const std::uint32_t all = count >= 32 ? ~0U : (1U << count) - 1;
    return all & ~static_cast<std::uint32_t>(word);
}

bool jobsLeft(std::uint64_t word) { return jobsFree(word) != 0; }

// The job that thread `slot` (0 the calling thread, w + 1 worker w) takes next: the tile of its
// own index, so that the rows it worked on in the stage or frame before are still in its caches;
// then the border tile below that tile; then the first job left.
std::uint32_t pickJob(std::uint64_t word, std::uint32_t slot)
{
    const std::uint32_t free = jobsFree(word);
    const auto tiles = static_cast<std::uint32_t>((word >> kTilesShift) & 0xFF);
    if (slot < tiles && (free >> slot & 1U) != 0) {
        return slot;
    }
    if (slot + 1 < tiles && tiles + slot < 32 && (free >> (tiles + slot) & 1U) != 0) {
        return tiles + slot;
    }
    return static_cast<std::uint32_t>(std::countr_zero(free));
}

// How long a worker that ran out of jobs looks for the next run before it sleeps on its queue:
// longer than the calling thread's work between two stages of a frame, short beside a frame.
constexpr auto kLookAhead = std::chrono::microseconds(500);

// Watches for up to kLookAhead until ready() holds; true when it did. It gives its processor
// to any other thread that is ready between looks, so that on a busy machine it only takes
// time nobody else wants.
template <typename Ready>
bool watch(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + kLookAhead;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::yield();
    }
}

// The states of a tile's rows that a job may take over, in the tile's band counter: kept by the
// tile's job (as every run starts), open to a taker, claimed by one, taken (the taker's rows are
// written).
constexpr std::uint32_t kRowsKept = 0;
constexpr std::uint32_t kRowsOpen = 1;
constexpr std::uint32_t kRowsClaimed = 2;
constexpr std::uint32_t kRowsTaken = 3;
// The fewest rows a job takes over, and at least as many as the rows around them that it computes
// too: fewer do not repay those, nor the error of the rates it splits the rows by.
constexpr std::int64_t kMinTakenRows = 16;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits up to kLookAhead for a run with jobs left; true when one came.
bool lookForJobs()
{
    return watch([] { return jobsLeft(g_run.word.load(std::memory_order_relaxed)); });
}

}  // namespace

ParallelAbstraction::ParallelAbstraction(WorkerPool* pool) : m_pSteps(std::make_unique<StepRecord>()), m_pPool(pool)
{
    Hold hold(ParallelJobTables::RunLock());
    tables().Ensure();
}

// The tables go with any stage; a remaining stage's next run builds them again for the
// thread count left here.
ParallelAbstraction::~ParallelAbstraction()
{
    Hold hold(ParallelJobTables::RunLock());
    m_nTiles = m_nLargestThreads;
    tables().SetThreads(m_nLargestThreads);
    tables().Free();
}

void ParallelAbstraction::SetThreadCount(std::uint8_t n)
{
    Hold hold(ParallelJobTables::RunLock());
    if (n == 0) {
        n = 1;
        m_bParallel = false;
    } else if (n > ParallelJobTables::kMaxThreads) {
        n = ParallelJobTables::kMaxThreads;
        m_bParallel = true;
    } else {
        m_bParallel = n != 1;
    }
    if (m_bParallel && m_pPool && m_pPool->Count() < n) {
        m_pPool->Resize(n);
    }
    if (!m_bParallel || n == tables().threads) {
        return;
    }
    if (n > m_nLargestThreads) {
        tables().Free();
    }
    tables().SetThreads(n);
    tables().Ensure();
}

void ParallelAbstraction::AdoptThreadCount()
{
    const std::uint8_t threads = tables().threads;
    if (m_nTiles == threads) {
        return;
    }
    m_nLargestThreads = std::max(m_nLargestThreads, threads);
    if (m_nTiles < threads) {
        ThreadsChanged();
    }
    m_nTiles = threads;
    m_nJobs = static_cast<std::uint8_t>(2 * threads - 1);
}

void ParallelAbstraction::SyncThreads(bool prepare)
{
    Hold hold(ParallelJobTables::RunLock());
    tables().Ensure();
    AdoptThreadCount();
    if (prepare) {
        Prepare();
    }
}

bool ParallelAbstraction::EnsureWorkers()
{
    if (!m_pPool) {
        return false;
    }
    if (m_pPool->Count() < m_nTiles) {
        m_pPool->Resize(m_nTiles);
    }
    return m_pPool->Capacity() >= m_nTiles;
}

std::int32_t ParallelAbstraction::Run(TiledImage* in, TiledImage* out, std::int32_t code, StepRecord* record,
                                      bool whole)
{
    Hold hold(ParallelJobTables::RunLock());
    m_pIn = in;
    m_pOut = out;
    m_nStepCode = code;
    if (record) {
        *m_pSteps = *record;
    }
    tables().Ensure();
    AdoptThreadCount();
    // Sized before the stage registers, so that every worker it posts to serves it.
    const bool workers = !whole && m_bParallel && m_nTiles > 1 && EnsureWorkers();
    Prepare();
    const LUMX_IMAGE* input = InputRecord();
    const std::uint64_t needed = std::uint64_t{std::max<std::uint16_t>(m_nBorderLines, 1)} * m_nTiles * 3;
    if (workers && input && OutputRecord() && input->Height >= needed) {
        return RunTiled(record);
    }
    if (workers && input && OutputRecord()) {
        const std::uint8_t jobs = std::min(SplitJobCount(), kMaxExtraJobs);
        if (jobs > 1) {
            return RunSplit(jobs, record);
        }
    }
    const std::int32_t result = ProcessWhole();
    if (record) {
        *record = *m_pSteps;
    }
    return result;
}

std::int32_t ParallelAbstraction::RunTiled(StepRecord* record)
{
    ParallelJobTables& t = tables();
    const std::uint32_t T = m_nTiles;
    GenerateImgSplitLists(m_pSteps->Binning);

    // Each view is cut by its own list; its border lines come from that list's border tiles.
    const auto cut = [&](TiledImage& view, std::vector<std::int32_t>& split, const char* side) -> LUMX_IMAGE* {
        const std::int32_t border = (split[T] + 1) / 3;
        if (view.setNumberOfTiles(T, static_cast<std::uint32_t>(border)) != 0) {
            ParallelMessage("ERROR setNumberOfTiles %s: Threads=%d, border=(%d,%d)\n", side, static_cast<int>(T),
                            static_cast<int>(m_nBorderLines), border);
            return nullptr;
        }
        LUMX_IMAGE* tiles = view.getTiles(split.data(), T + 1);
        if (!tiles) {
            ParallelMessage("ERROR getTiles %s: Threads=%d,\n", side, static_cast<int>(T));
        }
        return tiles;
    };
    t.tilesIn = cut(*m_pIn, t.splitIn, "In");
    t.tilesOut = t.tilesIn ? cut(*m_pOut, t.splitOut, "Out") : nullptr;
    if (!t.tilesOut) {
        return 2;
    }
    // A border tile copies its input rows in its own job unless a tile's output could overwrite
    // them before: when the output shares the input's memory. Then they are copied before the
    // run, unless the border-tile jobs read nothing (the tiles give every row).
    m_bFillInJobs = !m_pIn->SharesMemoryWith(*m_pOut);
    t.bordersIn = m_pIn->getBorderTiles(!m_bFillInJobs && !TilesGiveEveryRow());
    if (!t.bordersIn && t.splitIn[T] != 0) {
        ParallelMessage("ERROR getBorderTiles Input\n");
        return 2;
    }
    t.bordersOut = m_pOut->getBorderTiles(false);
    if (!t.bordersOut && t.splitOut[T] != 0) {
        ParallelMessage("ERROR getBorderTiles Output\n");
        return 2;
    }

    PrepareJobRecords();
    for (BandCount& count : m_bandsTaken) {
        count.taken.store(0, std::memory_order_relaxed);
    }
    const std::uint32_t jobs = m_nBorderLines != 0 ? m_nJobs : T;
    const std::int32_t B = (t.splitOut[T] + 1) / 3;
    std::int32_t merged = 0;
    if (B != 0) {
        merged = m_pOut->beginMerge(static_cast<std::uint32_t>(B));
    }
    // Each seam needs the tiles on both sides and its border tile; without border-tile jobs
    // the calling thread merges after the run.
    m_bMergeInJobs = B != 0 && merged == 0 && jobs == m_nJobs;
    m_nMergeLines = static_cast<std::uint32_t>(B);
    for (std::uint32_t m = 0; m + 1 < T; ++m) {
        m_seamsPending[m].store(3, std::memory_order_relaxed);
        m_seamResults[m] = 0;
    }
    // Border tiles read the input where it is when no job writes it and the stage only reads them.
    m_bBorderViews = m_bFillInJobs && jobs == m_nJobs && t.bordersIn && BorderTilesReadInputInPlace();
    for (std::uint32_t m = 0; m_bBorderViews && m + 1 < T; ++m) {
        m_bBorderViews = m_pIn->borderTileView(m, t.borderViews[m]);
    }
    if (m_bBorderViews) {
        t.bordersIn = t.borderViews.data();
    }
    m_bOutputViews = jobs == m_nJobs && B != 0 && merged == 0 && t.bordersOut && m_pIn != m_pOut &&
                     TilesGiveEveryRow() && m_pOut->placeBorderTilesOnImage(true);
    // Extra jobs read input rows while the tiles write, and their merge follows the seams': only
    // into separate memory and with the seams merged in the jobs.
    m_nRunJobs = jobs;
    m_nExtraJobs = m_bFillInJobs && (m_bMergeInJobs || B == 0) ? std::min(ExtraJobCount(), kMaxExtraJobs) : 0;
    m_extraResults = {};
    m_extraMergeResult = 0;
    const std::uint32_t allJobs = jobs + m_nExtraJobs;
    RunJobs(T, allJobs, std::min(T, allJobs) - 1);

    AfterTiles();
    LUMX_IMAGE* output = OutputRecord();
    m_pSteps->WindowHeight = static_cast<std::int32_t>(output->Height);
    if (record) {
        record->WindowWidth = static_cast<std::int32_t>(output->Width);
        record->WindowHeight = static_cast<std::int32_t>(output->Height);
        record->Binning = t.jobSteps[0].Binning;
    }
    if (B != 0 && merged == 0) {
        m_pOut->endMerge();
        for (std::uint32_t m = 0; m + 1 < T; ++m) {
            const std::int32_t seam = m_bMergeInJobs ? m_seamResults[m]
                                                     : m_pOut->mergeSeam(m, static_cast<std::uint32_t>(B));
            merged = merged != 0 ? merged : seam;
        }
    }
    if (record) {
        if (record->ShadingData && m_pSteps->ShadingData) {
            std::memcpy(record->ShadingData, &t.sharedShading, sizeof t.sharedShading);
        }
        if (record->DefectData && m_pSteps->DefectData) {
            std::memcpy(record->DefectData, t.sharedDefects.data(), sizeof t.sharedDefects);
        }
        if (record->Step14Data && m_pSteps->Step14Data) {
            std::memcpy(record->Step14Data, t.sharedStep14.data(), t.sharedStep14.size());
        }
        if (record->MatrixData && m_pSteps->MatrixData) {
            std::memcpy(record->MatrixData, t.sharedMatrix.data(), sizeof t.sharedMatrix);
        }
    }
    for (std::uint32_t k = 0; k < jobs; ++k) {
        if (t.results[k] != 0) {
            return t.results[k];
        }
    }
    const std::int32_t extra = ExtraResult();
    return extra != 0 ? extra : merged;
}

std::int32_t ParallelAbstraction::RunSplit(std::uint8_t jobs, StepRecord* record)
{
    m_bMergeInJobs = false;
    m_nRunJobs = 0;
    m_nExtraJobs = jobs;
    m_extraResults = {};
    m_extraMergeResult = 0;
    RunJobs(jobs, jobs, std::min<std::uint32_t>(m_nTiles, jobs) - 1);
    const std::int32_t result = ExtraResult();
    if (record) {
        *record = *m_pSteps;
    }
    return result;
}

void ParallelAbstraction::RunJobs(std::uint32_t own, std::uint32_t jobs, std::uint32_t helpers)
{
    m_jobsPending.store(jobs, std::memory_order_relaxed);
    g_run.stage.store(this, std::memory_order_relaxed);
    g_run.done.store(0, std::memory_order_relaxed);
    const std::uint64_t number = (g_run.word.load(std::memory_order_relaxed) >> kRunShift) + 1;
    g_run.word.store(number << kRunShift | std::uint64_t{own} << kTilesShift | std::uint64_t{jobs} << kCountShift,
                     std::memory_order_seq_cst);
    // A worker still looking for work takes the jobs without being woken.
    for (std::uint32_t w = 0; w < helpers; ++w) {
        if (!m_pPool->Awake(static_cast<std::int32_t>(w))) {
            m_pPool->Post(static_cast<std::int32_t>(w), w);
        }
    }
    DrainJobs(0);
    // The last jobs usually end within a short while: watching for them spares the calling
    // thread a wake-up at the end of every run.
    const auto finished = [jobs] { return g_run.done.load(std::memory_order_acquire) >= jobs; };
    if (!watch(finished)) {
        for (std::uint32_t done = g_run.done.load(std::memory_order_acquire); done < jobs;
             done = g_run.done.load(std::memory_order_acquire)) {
            g_run.done.wait(done, std::memory_order_acquire);
        }
    }
    g_run.stage.store(nullptr, std::memory_order_relaxed);
}

std::int32_t ParallelAbstraction::ExtraResult() const
{
    for (std::uint32_t k = 0; k < m_nExtraJobs; ++k) {
        if (m_extraResults[k] != 0) {
            return m_extraResults[k];
        }
    }
    return m_extraMergeResult;
}

// Every job gets the working record and its own copy of the shading record; the other blocks
// are shared copies, which go back to the caller's blocks after the run. Each job's reference
// pointers are moved to the rows under its own image.
void ParallelAbstraction::PrepareJobRecords()
{
    ParallelJobTables& t = tables();
    const StepRecord& working = *m_pSteps;
    if (working.ShadingData) {
        std::memcpy(&t.sharedShading, working.ShadingData, sizeof t.sharedShading);
    }
    if (working.DefectData) {
        std::memcpy(t.sharedDefects.data(), working.DefectData, sizeof t.sharedDefects);
    }
    if (working.Step14Data) {
        std::memcpy(t.sharedStep14.data(), working.Step14Data, t.sharedStep14.size());
    }
    if (working.MatrixData) {
        std::memcpy(t.sharedMatrix.data(), working.MatrixData, sizeof t.sharedMatrix);
    }
    const std::uint32_t T = m_nTiles;
    std::uint32_t rowsAbove = 0;
    for (std::uint32_t k = 0; k < m_nJobs; ++k) {
        StepRecord& steps = t.jobSteps[k];
        steps = working;
        steps.WindowX = steps.WindowY = 0;
        LumxShadingData* const shading = working.ShadingData ? &t.jobShading[k] : nullptr;
        steps.ShadingData = shading;
        steps.DefectData = working.DefectData ? t.sharedDefects.data() : nullptr;
        steps.Step14Data = working.Step14Data ? t.sharedStep14.data() : nullptr;
        steps.MatrixData = working.MatrixData ? t.sharedMatrix.data() : nullptr;
        if (shading) {
            *shading = t.sharedShading;
        }
        const LUMX_IMAGE* image = nullptr;
        std::uint32_t first = 0;
        if (k < T) {
            image = &t.tilesIn[k];
            first = rowsAbove;
            rowsAbove += image->Height;
        } else if (m_nBorderLines != 0 && t.bordersIn) {
            // A border tile starts half its height above its seam.
            image = &t.bordersIn[k - T];
            first = seamRow(t.splitIn, k - T) - image->Height / 2;
        }
        if (!image) {
            continue;
        }
        steps.WindowWidth = static_cast<std::int32_t>(image->Width);
        steps.WindowHeight = static_cast<std::int32_t>(image->Height);
        if (shading) {
            shading->DimY = static_cast<std::int32_t>(image->Height);
            shading->GainTable = advance(t.sharedShading.GainTable, rowOffset(*image, first));
            shading->DarkTable = advance(t.sharedShading.DarkTable, rowOffset(*image, first));
        }
    }
}

std::int32_t ParallelAbstraction::GenerateImgSplitLists(std::int32_t step)
{
    ParallelJobTables& t = tables();
    const std::uint32_t T = m_nTiles;
    const std::int64_t hIn = InputRecord() ? InputRecord()->Height : 0;
    const std::int64_t hOut = OutputRecord() ? OutputRecord()->Height : 0;
    const bool inputIsBase = hOut >= hIn;
    const std::int64_t small = std::min(hIn, hOut);
    const std::int64_t large = std::max(hIn, hOut);
    const std::int64_t r = small > 0 ? (large + small / 2) / small : 1;
    std::vector<std::int32_t>& base = inputIsBase ? t.splitIn : t.splitOut;
    std::vector<std::int32_t>& other = inputIsBase ? t.splitOut : t.splitIn;
    std::fill(base.begin(), base.end(), 0);
    std::fill(other.begin(), other.end(), 0);
    const std::int64_t h = small / T;
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i + 1 < T; ++i) {
        base[i] = static_cast<std::int32_t>(h % 2 == 0 ? h : (i % 2 == 0 ? h + 1 : h - 1));
        sum += base[i];
    }
    base[T - 1] = static_cast<std::int32_t>(small - sum);
    for (std::uint32_t i = 0; i < T; ++i) {
        other[i] = static_cast<std::int32_t>(r * base[i]);
    }
    const std::int64_t lines = m_nBorderLines;
    if (inputIsBase) {
        if (step != 1) {
            ParallelMessage("WARNING: step != 1: %d != %d \n", step, static_cast<int>(r));
        }
        base[T] = static_cast<std::int32_t>(3 * lines);
    } else {
        if (step != r) {
            ParallelMessage("WARNING: step != factor: %d != %d \n", step, static_cast<int>(r));
        }
        const std::int64_t f = ((lines + r / 2 + r) / (2 * r)) * 2;
        if (r * f != lines) {
            ParallelMessage("ERROR inputImgBorderLines: %d != %d \n", static_cast<int>(lines), static_cast<int>(r * f));
        }
        base[T] = static_cast<std::int32_t>(3 * f);
    }
    other[T] = static_cast<std::int32_t>(r * base[T]);
    if (base[T] % 4 != 0) {
        ParallelMessage("WARNING GenerateImgSplitLists: borders= %d, %d \n", base[T], other[T]);
    }
    return 0;
}

void ParallelAbstraction::TakeJobs(std::uint32_t worker, WorkerPool* pool)
{
    // The queue's control values lie above every worker index.
    if (worker >= ParallelJobTables::kMaxThreads || !pool) {
        return;
    }
    const auto index = static_cast<std::int32_t>(worker);
    // Marked awake while it takes jobs too, not only while it looks for them: a caller that
    // publishes a run while this worker is still ending a job of the run before posts nothing, so
    // no message is left over to call the worker back for a look that finds nothing.
    pool->SetAwake(index, true);
    for (;;) {
        DrainJobs(worker + 1);
        if (lookForJobs()) {
            continue;
        }
        pool->SetAwake(index, false);
        // A caller that saw the mark before it went posts nothing: look once more after it.
        if (!jobsLeft(g_run.word.load(std::memory_order_seq_cst))) {
            return;
        }
        pool->SetAwake(index, true);
    }
}

void ParallelAbstraction::DrainJobs(std::uint32_t slot)
{
    std::uint64_t word = g_run.word.load(std::memory_order_acquire);
    while (jobsLeft(word)) {
        const std::uint32_t job = pickJob(word, slot);
        if (!g_run.word.compare_exchange_weak(word, word | std::uint64_t{1} << job, std::memory_order_acq_rel,
                                              std::memory_order_acquire)) {
            continue;
        }
        // The job is held: the run cannot end, nor its stage go, before it is counted done.
        ParallelAbstraction* const stage = g_run.stage.load(std::memory_order_relaxed);
        const std::uint32_t jobs = jobCount(word);
        stage->RunJob(job);
        if (g_run.done.fetch_add(1, std::memory_order_acq_rel) + 1 == jobs) {
            g_run.done.notify_one();
        }
        word = g_run.word.load(std::memory_order_acquire);
    }
}

void ParallelAbstraction::RunJob(std::uint32_t job)
{
    const std::uint32_t T = m_nTiles;
    if (job >= m_nRunJobs) {
        m_extraResults[job - m_nRunJobs] = WorkExtraJob(job - m_nRunJobs);
        FinishJob();
        return;
    }
    const LUMX_IMAGE* output = OutputRecord();
    const bool idle = job >= T && (m_nBorderLines == 0 || !output || output->Height < 3u * m_nBorderLines);
    std::int32_t result = 0;
    if (job >= T && m_bFillInJobs && !m_bBorderViews) {
        result = m_pIn->fillBorderTile(job - T);
    }
    if (result == 0 && !idle) {
        result = WorkTileVirtual(static_cast<std::int32_t>(job));
    }
    tables().results[job] = result;
    if (m_bMergeInJobs) {
        FinishSeams(job);
    }
    FinishJob();
}

void ParallelAbstraction::FinishJob()
{
    if (m_nExtraJobs == 0 || m_jobsPending.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    for (std::uint32_t k = 0; k < m_nExtraJobs; ++k) {
        if (m_extraResults[k] != 0) {
            return;
        }
    }
    m_extraMergeResult = MergeExtraJobs();
}

std::int32_t ParallelAbstraction::WorkExtraJob(std::uint32_t) { return 2; }

std::int32_t ParallelAbstraction::WorkRows(std::uint32_t, std::uint32_t, std::uint32_t)
{
    return 2;
}

std::int32_t ParallelAbstraction::TakeBands(std::uint32_t job, std::uint32_t rows)
{
    const std::uint32_t T = m_nTiles;
    const std::vector<std::int32_t>& split = tables().splitOut;
    std::int32_t result = 0;
    for (std::uint32_t i = 0; rows != 0 && i < T && split.size() > T; ++i) {
        const std::uint32_t tile = (job + i) % T;
        const auto height = static_cast<std::uint32_t>(split[tile]);
        const std::uint32_t bands = std::max(height / rows, 1U);
        const std::uint32_t first = TileFirstRow(tile);
        std::atomic<std::uint32_t>& taken = m_bandsTaken[tile].taken;
        for (std::uint32_t b = taken.fetch_add(1, std::memory_order_relaxed); height != 0 && b < bands;
             b = taken.fetch_add(1, std::memory_order_relaxed)) {
            const std::uint32_t from = b * rows;
            const std::int32_t band = WorkRows(job, first + from, b + 1 == bands ? height - from : rows);
            result = result != 0 ? result : band;
        }
    }
    return result;
}

gravimund::demosaic::RowStop* ParallelAbstraction::OpenTileRows(std::uint32_t job, std::uint32_t first,
                                                                std::uint32_t end, std::uint32_t reach)
{
    if (job >= m_nTiles || m_nTiles < 2 || !TilesShareRows() || first >= end) {
        return nullptr;
    }
    TileRows& tile = m_tileRows[job];
    tile.stop.reached.store(0, std::memory_order_relaxed);
    tile.stop.front.store(0, std::memory_order_relaxed);
    tile.stop.stop.store(gravimund::demosaic::RowStop::kOpen, std::memory_order_relaxed);
    tile.base = static_cast<std::int32_t>(first) - static_cast<std::int32_t>(reach);
    tile.first = first;
    tile.end = end;
    tile.reach = reach;
    tile.opened = nowNs();
    tile.closed = 0;
    tile.computed = 0;
    tile.takenResult = 0;
    tile.given = false;
    m_bandsTaken[job].taken.store(kRowsOpen, std::memory_order_release);
    return &tile.stop;
}

std::uint32_t ParallelAbstraction::CloseTileRows(std::uint32_t job)
{
    if (job >= m_nTiles || m_bandsTaken[job].taken.load(std::memory_order_relaxed) == kRowsKept) {
        return TileEndRow(job);
    }
    TileRows& tile = m_tileRows[job];
    tile.closed = nowNs();
    // A taker sets the stop only while it is open: whichever of the two comes first decides.
    int stop = gravimund::demosaic::RowStop::kOpen;
    const auto end = static_cast<int>(static_cast<std::int64_t>(tile.end) - tile.base);
    tile.given =
        !tile.stop.stop.compare_exchange_strong(stop, end, std::memory_order_acq_rel, std::memory_order_acquire);
    tile.computed = std::int64_t{tile.given ? stop : end} + tile.reach;
    return tile.given ? static_cast<std::uint32_t>(tile.base + stop) : tile.end;
}

std::int32_t ParallelAbstraction::TakenRowsResult(std::uint32_t job)
{
    if (job >= m_nTiles) {
        return 0;
    }
    std::atomic<std::uint32_t>& state = m_bandsTaken[job].taken;
    if (state.load(std::memory_order_relaxed) == kRowsKept || !m_tileRows[job].given) {
        return 0;
    }
    for (std::uint32_t now = state.load(std::memory_order_acquire); now != kRowsTaken;
         now = state.load(std::memory_order_acquire)) {
        state.wait(now, std::memory_order_acquire);
    }
    return m_tileRows[job].takenResult;
}

void ParallelAbstraction::TakeRows(std::uint32_t job)
{
    const std::uint32_t T = m_nTiles;
    if (job >= T || m_bandsTaken[job].taken.load(std::memory_order_relaxed) == kRowsKept) {
        return;
    }
    // Rates in rows of a tile's computation (its reach included) per nanosecond.
    const TileRows& own = m_tileRows[job];
    const std::int64_t ownTime = own.closed - own.opened;
    if (ownTime <= 0) {
        return;
    }
    const double taker = static_cast<double>(own.computed) / static_cast<double>(ownTime);
    for (std::uint32_t i = 1; i < T; ++i) {
        const std::uint32_t k = (job + i) % T;
        std::atomic<std::uint32_t>& state = m_bandsTaken[k].taken;
        if (state.load(std::memory_order_acquire) != kRowsOpen) {
            continue;
        }
        TileRows& tile = m_tileRows[k];
        const std::int64_t reached = tile.stop.reached.load(std::memory_order_relaxed);
        const std::int64_t front = tile.stop.front.load(std::memory_order_relaxed);
        const std::int64_t elapsed = nowNs() - tile.opened;
        if (reached <= 0 || front <= 0 || elapsed <= 0) {
            continue;
        }
        // The split where the tile's job, going on at its pace (its front's rows so far), and
        // this one, computing the rows below with the reach around them, end together.
        const double tileRate = static_cast<double>(front) / static_cast<double>(elapsed);
        const auto end = static_cast<double>(std::int64_t{tile.end} - tile.base);
        const double split =
            (taker * static_cast<double>(reached) + tileRate * (end + 2.0 * tile.reach)) / (taker + tileRate);
        // Below the rows the tile's job has finished, on the tile's Bayer phase.
        std::int64_t row = std::max(tile.base + static_cast<std::int64_t>(split), tile.base + reached + 1);
        row = tile.first + ((row - tile.first + 1) & ~std::int64_t{1});
        if (row <= std::int64_t{tile.first} || row + std::max<std::int64_t>(kMinTakenRows, 2 * tile.reach) > tile.end) {
            continue;
        }
        std::uint32_t open = kRowsOpen;
        if (!state.compare_exchange_strong(open, kRowsClaimed, std::memory_order_acq_rel, std::memory_order_relaxed)) {
            continue;
        }
        int stop = gravimund::demosaic::RowStop::kOpen;
        if (!tile.stop.stop.compare_exchange_strong(stop, static_cast<int>(row - tile.base), std::memory_order_acq_rel,
                                                    std::memory_order_relaxed)) {
            // The tile's job closed its rows first.
            continue;
        }
        const auto from = static_cast<std::uint32_t>(row);
        tile.takenResult = WorkRows(job, from, tile.end - from);
        state.store(kRowsTaken, std::memory_order_release);
        state.notify_all();
    }
}

std::int32_t ParallelAbstraction::MergeExtraJobs() { return 0; }

void ParallelAbstraction::FinishSeams(std::uint32_t job)
{
    const std::uint32_t T = m_nTiles;
    // Tile k borders seams k − 1 and k, border tile T + m seam m.
    const std::uint32_t first = job < T ? (job == 0 ? 0 : job - 1) : job - T;
    const std::uint32_t last = job < T ? std::min(job, T - 2) : job - T;
    for (std::uint32_t m = first; m <= last && m + 1 < T; ++m) {
        if (m_seamsPending[m].fetch_sub(1, std::memory_order_acq_rel) == 1) {
            m_seamResults[m] = m_pOut->mergeSeam(m, m_nMergeLines);
        }
    }
}

ParallelAbstraction::JobView ParallelAbstraction::JobImages(std::int32_t job) const
{
    ParallelJobTables& t = tables();
    const auto k = static_cast<std::size_t>(job);
    StepRecord* const steps = &t.jobSteps[k];
    if (k < m_nTiles) {
        return {&t.tilesIn[k], &t.tilesOut[k], steps};
    }
    return {&t.bordersIn[k - m_nTiles], &t.bordersOut[k - m_nTiles], steps};
}

std::uint32_t ParallelAbstraction::TileFirstRow(std::uint32_t k) const
{
    const std::vector<std::int32_t>& split = tables().splitOut;
    return k == 0 || k > m_nTiles || split.size() < k ? 0 : seamRow(split, k - 1);
}

std::uint32_t ParallelAbstraction::TileEndRow(std::uint32_t k) const
{
    const std::vector<std::int32_t>& split = tables().splitOut;
    return k < m_nTiles && split.size() > k ? TileFirstRow(k) + static_cast<std::uint32_t>(split[k]) : 0;
}

std::int32_t ParallelAbstraction::TileRowsIntoBorderTiles(std::uint32_t k) const
{
    const ParallelJobTables& t = tables();
    const std::uint32_t T = m_nTiles;
    const std::uint32_t lines = m_nMergeLines;
    if (lines == 0 || T < 2 || m_bOutputViews) {
        return 0;
    }
    if (k >= T || !t.tilesOut || !t.bordersOut) {
        return 2;
    }
    const LUMX_IMAGE& tile = t.tilesOut[k];
    const std::uint32_t half = lines / 2;
    // Rows [from, from + rows) of the tile into rows from `to` of border tile m; a merge copies
    // rows [B, 2B) of it, which start half of B above its seam.
    const auto put = [&](std::uint32_t m, std::uint32_t to, std::uint32_t from, std::uint32_t rows) {
        const LUMX_IMAGE& border = t.bordersOut[m];
        if (border.Height < 2 * lines || border.Width != tile.Width || border.Channels != tile.Channels ||
            rowOffset(border, 1) != rowOffset(tile, 1) || tile.Height < from + rows ||
            tile.Channels == LUMX_CHANNELS_DIB) {
            return false;
        }
        const LUMX_IMAGE source = TiledImage::RowBand(tile, from, rows);
        const LUMX_IMAGE target = TiledImage::RowBand(border, to, rows);
        const std::size_t bytes = rowOffset(tile, rows);
        const std::array<std::pair<const void*, void*>, 4> planes{{{source.Plane, target.Plane},
                                                                   {source.Red, target.Red},
                                                                   {source.Green, target.Green},
                                                                   {source.Blue, target.Blue}}};
        for (const auto& [read, write] : planes) {
            if (read && write) {
                std::memcpy(write, read, bytes);
            }
        }
        return true;
    };
    const bool above = k == 0 || put(k - 1, lines + half, 0, lines - half);
    const bool below = k + 1 == T || (tile.Height >= half && put(k, lines, tile.Height - half, half));
    return above && below ? 0 : 2;
}

LUMX_IMAGE* ParallelAbstraction::InputRecord() const { return m_pIn ? m_pIn->Record() : nullptr; }

LUMX_IMAGE* ParallelAbstraction::OutputRecord() const { return m_pOut ? m_pOut->Record() : nullptr; }

void ParallelAbstraction::RegisterWithPool()
{
    if (m_pPool) {
        m_pPool->StartAll(&ParallelAbstractionWorkerHandler, m_pPool);
    }
    m_bPrepared = true;
}

std::int32_t ParallelAbstractionWorkerHandler(std::int32_t message, void* pool)
{
    ParallelAbstraction::TakeJobs(static_cast<std::uint32_t>(message), static_cast<WorkerPool*>(pool));
    return 0;
}

}  // namespace vyk::lumbrix
