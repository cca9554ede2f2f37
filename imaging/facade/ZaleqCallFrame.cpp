#include "imaging/facade/ZaleqCallFrame.h"

#include <cstdio>

bool& ZaleqCallFrame::Flag() const
{
    return run_.kind == Kind::Interpolation ? facade_.interpolationRunning : facade_.operationRunning;
}

void ZaleqCallFrame::Begin()
{
    nested_ = Flag();
    Flag() = true;
    planesHeldBefore_ = facade_.workPlane2.data != nullptr;
}

void ZaleqCallFrame::Prepare()
{
    facade_.stepTable->Reset();
    if (run_.entry)
        facade_.collectingTable->Reset();
    if (run_.region != nullptr) {
        char text[CTimeTable::kNameLength];
        const long long rows = static_cast<long long>(run_.region->lastRow) - run_.region->firstRow + 1;
        const long long cols = static_cast<long long>(run_.region->lastCol) - run_.region->firstCol + 1;
        std::snprintf(text, sizeof text, "Start : %lld %lld %d %d", rows, cols, 0, 0);
        facade_.stepTable->AddEintrag(0, text);
    } else {
        facade_.stepTable->AddEintrag(0, "Start");
    }
    if (nested_)
        return;
    int total = run_.extraSteps;
    if (run_.region != nullptr && run_.plane != nullptr)
        total += facade_.GetMaxSendCountMitRand(run_.code, run_.region, run_.plane);
    total_ = total;
    const int prepared = facade_.SetSendCounter(run_.code, 0, 0, 0, total);
    if (prepared != 0)
        throw prepared;
}

void ZaleqCallFrame::Complete()
{
    if (run_.completion == Completion::CountTotalAsPixels)
        facade_.monitor.UpdatePixelCounter(total_);
    else
        facade_.monitor.CompleteMonitoring();
}

void ZaleqCallFrame::ReleaseRunPlanes()
{
    if (!planesHeldBefore_)
        facade_.ClearArbeitsMatrizen();
}

// A nested run leaves the flag set for the operation that encloses it.
void ZaleqCallFrame::End()
{
    Flag() = nested_;
    if (run_.clearsInterpolationSet)
        facade_.satz2000.changed = false;
}
