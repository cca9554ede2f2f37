#include "imaging/facade/CCSF_Interface.h"

#include "imaging/defects/SpaBlemish.h"

CCSF_Interface::~CCSF_Interface() = default;

int CCSF_Interface::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 1;
    build = 1;
    return 1;
}

int CCSF_Interface::GetLastError() { return 1; }

int CCSF_Interface::GetColumnBlemishCount(int firstColumn, int firstRow, int columnCount, int rowCount,
                                          CBlemishPixel2* list)
{
    return GetSpaBlemishAnz(firstColumn, firstRow, columnCount, rowCount, list);
}

int CCSF_Interface::GetColumnBlemish(int firstColumn, int firstRow, int columnCount, int rowCount,
                                     CBlemishPixel2* list, int capacity, unsigned short* columns,
                                     unsigned short* firstRows, unsigned short* rowCounts)
{
    return GetSpaBlemish(firstColumn, firstRow, columnCount, rowCount, list, capacity, columns, firstRows, rowCounts);
}

int CCSF_Interface::SetColumnBlemish(int count, unsigned short* columns, unsigned short* firstRows,
                                     unsigned short* rowCounts, CBlemishPixel2* list)
{
    return SetSpaBlemish(count, columns, firstRows, rowCounts, list);
}
