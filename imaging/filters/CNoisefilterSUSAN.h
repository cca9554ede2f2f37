#pragma once
// Stand-in for the SUSAN noise filter the facade holds, replaced by the filter subsystem. Its
// settings are those of parameter set 6001 (int[2], dbl[2], int[3]); GetParameter reports 0.
#include "imaging/facade/StandInObject.h"

class CBereich_Offset;
class CI2Matrix;

class CNoisefilterSUSAN : public gravimund::StandInObject {
public:
    CNoisefilterSUSAN() : StandInObject("CNoisefilterSUSAN", 16383) {}

    int SetParameter(int maximumGrey, int value, double threshold, int type)
    {
        Log("SetParameter", {maximumGrey, value, static_cast<long long>(threshold), type});
        return 0;
    }
    int GetParameter(int* maximumGrey, int* value, double* threshold, int* type)
    {
        gravimund::ReportZeros(maximumGrey, 1, threshold, 1);
        gravimund::ReportZeros(value, 1, nullptr, 0);
        gravimund::ReportZeros(type, 1, nullptr, 0);
        return 0;
    }
    int WorkCI(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
    {
        Log("WorkCI", {region != nullptr, input != nullptr, output != nullptr});
        return 0;
    }
    int WorkBM(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
    {
        Log("WorkBM", {region != nullptr, input != nullptr, output != nullptr});
        return 0;
    }
};
