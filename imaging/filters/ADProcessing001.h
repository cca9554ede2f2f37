#pragma once
// Stand-in for the anisotropic-diffusion denoiser the facade makes for one call, replaced by
// the filter subsystem. Parameters are those of parameter set 6001 (40 integers, 6 doubles); the
// runs log their call and leave the planes as they are.
#include "imaging/facade/StandInObject.h"

class CBereich_Offset;
class CI2Matrix;

class ADProcessing001 : public gravimund::ParameterStandIn<40, 6> {
public:
    using Progress = int (*)(int done, int total);

    ADProcessing001() : ParameterStandIn("ADProcessing001", 16383) {}

    virtual int GetMaxSendCount(int, CI2Matrix* plane)
    {
        Log("GetMaxSendCount", {plane != nullptr});
        return 0;
    }
    virtual int SetBayerMode(CBereich_Offset* region, int maximum)
    {
        Log("SetBayerMode", {region != nullptr, maximum});
        return 0;
    }
    // Its own integers 21-26 and doubles 3-4 only, beside the other filters of set 6001.
    int GetParameter(int* ints, double* doubles)
    {
        gravimund::ReportZeros(ints != nullptr ? ints + 21 : nullptr, 6, doubles != nullptr ? doubles + 3 : nullptr, 2);
        return 0;
    }
    int ProcessRGB(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, Progress progress)
    {
        Log("ProcessRGB", {red != nullptr, green != nullptr, blue != nullptr, progress != nullptr});
        return 0;
    }
    int ProcessBayer(CI2Matrix* mosaic, Progress progress)
    {
        Log("ProcessBayer", {mosaic != nullptr, progress != nullptr});
        return 0;
    }
};
