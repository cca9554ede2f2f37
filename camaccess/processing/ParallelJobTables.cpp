/*
 * Holds the one process-wide set of job tables and its lock, both created on first use. SetThreads
 * only records the counts; Ensure then sizes the tables to match, going through Free first, so a
 * rebuild also resets the four tile pointers to null.
 */
#include "camaccess/processing/ParallelJobTables.h"

#include "platform/debug/DebugOutput.h"

#include <cstdarg>

namespace vyk::lumbrix {

ParallelJobTables& ParallelJobTables::Instance()
{
    static ParallelJobTables tables;
    return tables;
}

std::recursive_mutex& ParallelJobTables::RunLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void ParallelJobTables::SetThreads(std::uint8_t n)
{
    threads = n;
    // 8 threads give 15 jobs.
    jobs = static_cast<std::uint8_t>(2 * n - 1);
}

void ParallelJobTables::Ensure()
{
    if (built && builtFor >= threads) {
        return;
    }
    Free();
    const std::size_t count = threads;
    const std::size_t jobCount = 2 * count - 1;
    results.assign(jobCount, 0);
    jobSteps.assign(jobCount, StepRecord{});
    jobShading.assign(jobCount, LumxShadingData{});
    for (std::size_t k = 0; k < jobCount; ++k) {
        // Each step record points into jobShading, so both vectors get their full size first;
        // growing jobShading later would leave these pointers dangling.
        jobSteps[k].ShadingData = &jobShading[k];
    }
    splitIn.assign(count + 1, 0);
    splitOut.assign(count + 1, 0);
    builtFor = threads;
    built = true;
}

void ParallelJobTables::Free()
{
    results.clear();
    jobSteps.clear();
    jobShading.clear();
    splitIn.clear();
    splitOut.clear();
    tilesIn = tilesOut = bordersIn = bordersOut = nullptr;
    builtFor = 0;
    built = false;
}

void ParallelMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    platform::debugOutputFormatted(256, format, arguments);
    va_end(arguments);
}

}  // namespace vyk::lumbrix
