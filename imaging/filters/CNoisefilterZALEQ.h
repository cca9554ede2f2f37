#pragma once
// Stand-in for the edge-preserving noise filter the facade holds, replaced by the filter
// subsystem. Its settings are those of parameter set 6001 (dbl[0], int[0], int[1] as a switch,
// dbl[1]); GetParameter reports them as 0.
#include "imaging/base/CBereich.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

class CNoisefilterZALEQ : public gravimund::StandInObject {
public:
    CNoisefilterZALEQ() : StandInObject("CNoisefilterZALEQ", 16383) {}

    int SetParameter(int maximumGrey, double edge, int span, bool darkRamp, double knee)
    {
        Log("SetParameter", {maximumGrey, static_cast<long long>(edge), span, darkRamp, static_cast<long long>(knee)});
        return 0;
    }
    int GetParameter(int* maximumGrey, double* edge, int* span, bool* darkRamp, double* knee)
    {
        gravimund::ReportZeros(maximumGrey, 1, edge, 1);
        gravimund::ReportZeros(span, 1, knee, 1);
        if (darkRamp != nullptr)
            *darkRamp = false;
        return 0;
    }
    int SetFilterSpan(int span)
    {
        Log("SetFilterSpan", {span});
        return 0;
    }
    int SetFilterWindow(CBereich window)
    {
        Log("SetFilterWindow", {window.firstRow, window.firstCol, window.lastRow, window.lastCol});
        return 0;
    }
    int SetModeSobel(bool sobel)
    {
        Log("SetModeSobel", {sobel});
        return 0;
    }
    int SetModeMask(int mask)
    {
        Log("SetModeMask", {mask});
        return 0;
    }
    int Work(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
    {
        Log("Work", {region != nullptr, input != nullptr, output != nullptr});
        return 0;
    }
    int WorkBM(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
    {
        Log("WorkBM", {region != nullptr, input != nullptr, output != nullptr});
        return 0;
    }
};
