#include "camaccess/processing/ParallelAbstraction.h"

#include "camaccess/processing/ParallelJobTables.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WorkerPool.h"

#include <algorithm>
#include <cstring>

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
    t.bordersIn = m_pIn->getBorderTiles(true);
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
    const std::uint32_t jobs = m_nBorderLines != 0 ? m_nJobs : T;
    const std::uint32_t helpers = std::min(T, jobs) - 1;
    m_nJobsDone.store(0, std::memory_order_relaxed);
    m_jobQueue.store(std::uint64_t{jobs} << 32, std::memory_order_release);
    for (std::uint32_t w = 0; w < helpers; ++w) {
        m_pPool->Post(static_cast<std::int32_t>(w), w);
    }
    DrainJobs();
    for (std::uint32_t done = m_nJobsDone.load(std::memory_order_acquire); done < jobs;
         done = m_nJobsDone.load(std::memory_order_acquire)) {
        m_nJobsDone.wait(done, std::memory_order_acquire);
    }
    m_jobQueue.store(0, std::memory_order_relaxed);

    AfterTiles();
    LUMX_IMAGE* output = OutputRecord();
    m_pSteps->WindowHeight = static_cast<std::int32_t>(output->Height);
    if (record) {
        record->WindowWidth = static_cast<std::int32_t>(output->Width);
        record->WindowHeight = static_cast<std::int32_t>(output->Height);
        record->Binning = t.jobSteps[0].Binning;
    }
    std::int32_t merged = 0;
    const std::int32_t B = (t.splitOut[T] + 1) / 3;
    if (B != 0) {
        merged = m_pOut->mergeTilesToImage(static_cast<std::uint32_t>(B));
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
    return merged;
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

void ParallelAbstraction::TakeJobs(std::uint32_t worker)
{
    // The queue's control values lie above every worker index.
    if (worker < ParallelJobTables::kMaxThreads) {
        DrainJobs();
    }
}

void ParallelAbstraction::DrainJobs()
{
    std::uint32_t job = 0;
    std::uint32_t jobs = 0;
    while (TakeJob(job, jobs)) {
        RunJob(job);
        if (m_nJobsDone.fetch_add(1, std::memory_order_acq_rel) + 1 == jobs) {
            m_nJobsDone.notify_one();
        }
    }
}

bool ParallelAbstraction::TakeJob(std::uint32_t& job, std::uint32_t& jobs)
{
    std::uint64_t queue = m_jobQueue.load(std::memory_order_acquire);
    while (static_cast<std::uint32_t>(queue) < static_cast<std::uint32_t>(queue >> 32)) {
        if (m_jobQueue.compare_exchange_weak(queue, queue + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            job = static_cast<std::uint32_t>(queue);
            jobs = static_cast<std::uint32_t>(queue >> 32);
            return true;
        }
    }
    return false;
}

void ParallelAbstraction::RunJob(std::uint32_t job)
{
    const std::uint32_t T = m_nTiles;
    const LUMX_IMAGE* output = OutputRecord();
    const bool idle = job >= T && (m_nBorderLines == 0 || !output || output->Height < 3u * m_nBorderLines);
    tables().results[job] = idle ? 0 : WorkTileVirtual(static_cast<std::int32_t>(job));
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

LUMX_IMAGE* ParallelAbstraction::InputRecord() const { return m_pIn ? m_pIn->Record() : nullptr; }

LUMX_IMAGE* ParallelAbstraction::OutputRecord() const { return m_pOut ? m_pOut->Record() : nullptr; }

void ParallelAbstraction::RegisterWithPool()
{
    if (m_pPool) {
        m_pPool->StartAll(&ParallelAbstractionWorkerHandler, this);
    }
    m_bPrepared = true;
}

std::int32_t ParallelAbstractionWorkerHandler(std::int32_t message, void* stage)
{
    if (stage) {
        static_cast<ParallelAbstraction*>(stage)->TakeJobs(static_cast<std::uint32_t>(message));
    }
    return 0;
}

}  // namespace vyk::lumbrix
