/*
 * Collects call texts in one process-wide list; a mutex guards each access.
 */
#include "app/shell/StandInRecord.h"

#include "platform/debug/DebugOutput.h"

#include <mutex>

namespace {

struct Record {
    std::mutex guard;
    std::vector<std::string> calls;
};

Record& record()
{
    // Built on first use, so recording also works during static initialisation.
    static Record r;
    return r;
}

} // namespace

void RecordStandIn(const std::string& call)
{
    {
        std::lock_guard lock(record().guard);
        record().calls.push_back(call);
    }
    // Traced after the lock is released, so slow output does not block other threads.
    vyk::platform::debugOutput("stand-in: " + call + "\n");
}

std::vector<std::string> StandInCalls()
{
    std::lock_guard lock(record().guard);
    return record().calls;
}

void ClearStandInCalls()
{
    std::lock_guard lock(record().guard);
    record().calls.clear();
}
