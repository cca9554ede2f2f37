#include "app/shell/FrameTimingRecord.h"

#include "app/util/PerfTimer.h"

void FrameTimingRecord::Reset()
{
    entries.fill(0);
    statistics.fill(0);
    count = 0;
    if (!ReadPerfCounter(stamp))
        stamp = 0;
}
