#include "imaging/defects/SpaBlemish.h"

#include "imaging/facade/StandInLog.h"

using gravimund::StandInLog;

int GetSpaBlemishAnz(int firstColumn, int firstRow, int columnCount, int rowCount, CBlemishPixel2* list)
{
    StandInLog::Record("GetSpaBlemishAnz", {firstColumn, firstRow, columnCount, rowCount, list != nullptr});
    return 0;
}

int GetSpaBlemish(int firstColumn, int firstRow, int columnCount, int rowCount, CBlemishPixel2* list, int capacity,
                  unsigned short*, unsigned short*, unsigned short*)
{
    StandInLog::Record("GetSpaBlemish", {firstColumn, firstRow, columnCount, rowCount, list != nullptr, capacity});
    return 0;
}

int SetSpaBlemish(int count, unsigned short*, unsigned short*, unsigned short*, CBlemishPixel2* list)
{
    StandInLog::Record("SetSpaBlemish", {count, list != nullptr});
    return 0;
}

int SetSpaBlemish2(CBlemishPixel2* source, CBlemishPixel2* target)
{
    StandInLog::Record("SetSpaBlemish2", {source != nullptr, target != nullptr});
    return 0;
}
