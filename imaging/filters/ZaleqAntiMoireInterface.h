#pragma once
// The anti-moire facade: the sigma and the mask moire filter behind numbered parameter sets, one
// progress monitor (abort code 5) and a version. Made by CreateZaleqAntiMoireInterface and
// deleted through the virtual destructor. The filter operations never let an exception out:
// they return the filter's result or the integer raised during the run.
// Pointer parameters travel at pointer width: SetZeigerParameter/GetZeigerParameter take
// pointer arrays, and SetParameter/GetParameter 1002 carry the callback as one intptr_t in
// ints[0..1] with the report step in ints[2].
#include "gravimund_export.h"

class CI1Matrix;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API ZaleqAntiMoireInterface {
public:
    ZaleqAntiMoireInterface() = default;
    ZaleqAntiMoireInterface(const ZaleqAntiMoireInterface&) = default;
    ZaleqAntiMoireInterface& operator=(const ZaleqAntiMoireInterface&) = default;
    virtual ~ZaleqAntiMoireInterface();

    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    // 1002 the plain callback, 1004 the callback with user value, 1005 that user value, 1006 the
    // second callback with user value and its value.
    virtual int SetZeigerParameter(int id, void** values) = 0;
    // 1002 callback and report step, 1003 report step, 1005 user value, 1999 largest grey value,
    // 8001 the sigma set, 10001 the mask set; other ids are ignored. Both return 0.
    virtual int SetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetZeigerParameter(int id, void** values) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int* intCount, int* doubleCount) = 0;
    // 8004 the 003 variant, every other id the 004 variant.
    virtual int SigmaMoireFilter(int id, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                                 CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    // The masked mask-moire forms: interleaved, 8-bit planes, 16-bit planes with an 8-bit mask.
    virtual int MaskMoireFilterRGB(int id, int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out) = 0;
    virtual int MaskMoireFilter8(int id, CI1Matrix* mask, CI1Matrix* redIn, CI1Matrix* greenIn, CI1Matrix* blueIn,
                                 CI1Matrix* redOut, CI1Matrix* greenOut, CI1Matrix* blueOut) = 0;
    virtual int MaskMoireFilter16(int id, CI1Matrix* mask, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                  CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    // 8004, 8005 and 10002 the filters' tables, any other id the facade's own empty one.
    virtual CTimeTable* GetZeitTabelle(int id) = 0;
};

// The facade with maxGrey as its and its three filters' largest grey value.
GRAVIMUND_API ZaleqAntiMoireInterface* CreateZaleqAntiMoireInterface(int maxGrey);
