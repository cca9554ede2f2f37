#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/StepRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vyk::lumbrix {

// The job tables that all stages of all processing contexts share: the thread count, the
// per-job records and results, the split lists and the tile lists of the run in progress. Only
// one tiled run may use them at a time, so every entry point of the framework holds RunLock()
// while it touches them; workers only touch the rows of their own job, between taking it from
// the running stage's queue and counting it done.
struct ParallelJobTables {
    static constexpr std::uint8_t kMaxThreads = 8;

    static ParallelJobTables& Instance();
    // Held for a whole run and by every operation that changes the tables. Recursive, so that
    // a stage's Prepare may reach SyncThreads. Taken after a context's own lock, never before.
    static std::recursive_mutex& RunLock();

    // Builds the tables for the current thread count when they are missing or were built for
    // fewer threads; the split lists are zeroed when built.
    void Ensure();
    // Frees every table; the thread count stays.
    void Free();
    // Sets the thread count (1..8) and the job count 2n − 1.
    void SetThreads(std::uint8_t n);

    std::uint8_t threads = 1;
    std::uint8_t jobs = 1;
    bool built = false;
    std::uint8_t builtFor = 0;
    std::vector<std::int32_t> results;
    std::vector<StepRecord> jobSteps;
    std::vector<LumxShadingData> jobShading;
    LumxShadingData sharedShading{};
    std::array<std::int32_t, 2> sharedDefects{};
    std::array<std::uint8_t, 152> sharedStep14{};
    std::array<double, 9> sharedMatrix{};
    std::vector<std::int32_t> splitIn;
    std::vector<std::int32_t> splitOut;
    LUMX_IMAGE* tilesIn = nullptr;
    LUMX_IMAGE* tilesOut = nullptr;
    LUMX_IMAGE* bordersIn = nullptr;
    LUMX_IMAGE* bordersOut = nullptr;
    // Input border tiles that view the input's own rows (bordersIn points here when in use).
    std::array<LUMX_IMAGE, kMaxThreads - 1> borderViews{};
};

// Formats a diagnostic of the framework and hands it to the debugger output.
[[gnu::format(printf, 1, 2)]] void ParallelMessage(const char* format, ...);

}  // namespace vyk::lumbrix
